#pragma once
// The quota browser Tfmsearch on screen: a modal dialog over the browser controller.
// It closes itself when the controller closes the browser.
#include <QDialog>

#include "ui/change_channel.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableView;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class QuotaBrowserModel;

class QuotaBrowserDialog : public QDialog {
  Q_OBJECT
public:
  QuotaBrowserDialog(ui::MainController& controller, QWidget* parent);
  QTableView* Grid() const { return grid_; }
  QLineEdit* SearchBox() const { return edit_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

private:
  void Changed(const ui::Change& change);
  void FollowBoxes();
  void FollowRow();

  ui::MainController& c_;
  QuotaBrowserModel* model_;
  QLineEdit* edit_;
  QButtonGroup* radio_;
  QTableView* grid_;
  QPushButton* add_;
  QPushButton* insert_;
  bool following_ = false;
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
