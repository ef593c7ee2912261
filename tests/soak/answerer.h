#pragma once
// Answers every modal window of the soak as a hurried user would: a random button of
// a message box, a random name or Cancel in the add-node dialog, a file of the soak's
// folder or Cancel in a file dialog, and now and then a hand-over from a second
// instance while the window is up.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <random>

class QTimer;
class QWidget;

namespace takeoff::soak {

class Answerer : public QObject {
public:
  // `files` lists the files a file dialog may choose; `handOver` hands one over.
  Answerer(std::mt19937& rng, QString folder, std::function<QStringList()> files,
           std::function<void()> handOver);

  // Notes of what was answered, for the report of a failure.
  std::function<void(const QString&)> Log;

private:
  void Tick();
  void Answer(QWidget* modal);
  bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng_) < percent; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng_)];
  }

  std::mt19937& rng_;
  QString folder_;
  std::function<QStringList()> files_;
  std::function<void()> handOver_;
  QTimer* timer_;
  QPointer<QWidget> seen_;
  int seenTicks_ = 0;
};

}  // namespace takeoff::soak
