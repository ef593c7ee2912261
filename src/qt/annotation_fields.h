#pragma once
// The current record's annotation boxes (axes, drawing reference, note), the
// formula-count, coefficient and addition boxes, and the template panel's "清除数据" and
// "生成算式": shown below the grid and, the same, in the floating annotation panel.
// Typing goes to the controller, which decides which boxes are enabled and what
// emptying a "from" box clears; the boxes follow its change events, coefficient and
// addition also the template panel's (they apply to a single ticked sub-item).
#include <QPalette>
#include <QWidget>

#include <map>
#include <string>

#include "ui/change_channel.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class AnnotationFields : public QWidget {
  Q_OBJECT
public:
  // `prefix` keeps the object names of the panel's copy apart from the boxes below
  // the grid (the insertion target is found by name).
  AnnotationFields(ui::MainController& controller, const QString& prefix, QWidget* parent = nullptr);

  // Shows the current record's values and the enabled states; a box being typed
  // into keeps its text unless `force`.
  void Refresh(bool force = false);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Edited(const std::string& field, const QString& text);
  // Coefficient and addition: enabled, or disabled and grey, as the template panel says.
  void FollowAdjustBoxes();
  QComboBox* AddCombo(const char* field);

  ui::MainController& c_;
  std::map<std::string, QComboBox*> combos_;
  QLineEdit* coefficient_ = nullptr;
  QLineEdit* addition_ = nullptr;
  QSpinBox* copies_ = nullptr;
  bool loading_ = false;
  QPalette adjustOn_;
  ui::Subscription subscription_, templateSubscription_;
};

}  // namespace takeoff::qtui
