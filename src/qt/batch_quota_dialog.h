#pragma once
// The batch window TfmMultDe on screen: a modal dialog over the batch controller,
// collapsed to its top panel until "浏览定额" unfolds the copy of the quota tree.
#include <QDialog>

#include "ui/change_channel.h"

class QButtonGroup;
class QLineEdit;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class QuotaTreeView;

class BatchQuotaDialog : public QDialog {
  Q_OBJECT
public:
  BatchQuotaDialog(ui::MainController& controller, QWidget* parent);
  QLineEdit* CodeBox() const { return edit_; }
  QuotaTreeView* Tree() const { return tree_; }

protected:
  void reject() override;

private:
  void Changed(const ui::Change& change);
  void FollowBoxes();

  ui::MainController& c_;
  QLineEdit* edit_;
  QButtonGroup* radio_;
  QuotaTreeView* tree_;
  QWidget* top_;
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
