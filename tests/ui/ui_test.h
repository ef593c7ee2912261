#pragma once
// The frame of the Qt tests: every test class registers itself, every warning Qt
// prints fails the test that printed it, and modal dialogs are answered by code.
#include <functional>
#include <memory>

#include <QObject>
#include <QStringList>
#include <QWidget>

namespace takeoff::qtui::testing {

// Base of the test classes: its init() makes any warning fail the test, except the
// offscreen platform's notes on what it cannot do ("This plugin does not support
// raise()"), which are dropped.
class UiTestCase : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
};

using TestFactory = std::function<std::unique_ptr<QObject>()>;
bool RegisterTest(TestFactory factory);

#define TAKEOFF_UI_TEST(Class) \
  static const bool Class##Registered = ::takeoff::qtui::testing::RegisterTest([] { return std::make_unique<Class>(); })

// Runs `act` on the next modal window as soon as it is shown (fails the test when
// none shows within two seconds).
void OnModal(std::function<void(QWidget*)> act);

// Clicks the button of `window` whose text is `text`; fails the test when it has none.
void ClickButton(QWidget* window, const QString& text);

// While it lives, every modal window that comes up unasked is noted (a message box by
// its text, any other by its class) and dismissed, so a test can show that none came.
class ModalWatch : public QObject {
public:
  ModalWatch();
  ~ModalWatch() override;
  const QStringList& Seen() const { return seen_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QStringList seen_;
};

}  // namespace takeoff::qtui::testing
