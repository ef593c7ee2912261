#pragma once
// The left column of the main window: the project bar (title, node-down and node-up
// buttons, the count box), the project tree, the quota bar with the record-mode
// buttons, and the quota tree. The tree shows the controller's tree and forwards the
// user's selection, renames and folding.
#include <QSplitter>

#include <array>
#include <functional>
#include <string>

#include "ui/change_channel.h"

class QAction;
class QLineEdit;
class QTreeView;
class QToolButton;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class ProjectTreeModel;
class QuotaTreeView;

class ProjectPane : public QSplitter {
  Q_OBJECT
public:
  // `action` finds a command's action by name.
  ProjectPane(ui::MainController& controller, const std::function<QAction*(const std::string&)>& action,
              QWidget* parent);

  QTreeView* Tree() const { return tree_; }
  QuotaTreeView* QuotaTree() const { return quotaTree_; }
  QLineEdit* CountBox() const { return countBox_; }

signals:
  // A right click in the project tree, at global `at`.
  void treeMenuRequested(const QPoint& at);
  // A right click in the quota tree.
  void quotaMenuRequested(const QPoint& at);

private:
  QWidget* BuildProjectSide(const std::function<QAction*(const std::string&)>& action);
  QWidget* BuildQuotaSide();
  void Changed(const ui::Change& change);
  void FollowTree();
  void FollowSelection();
  void ShowCount(bool force);
  void QuotaChanged(const ui::Change& change);
  void ShowModes();

  ui::MainController& c_;
  ProjectTreeModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QuotaTreeView* quotaTree_ = nullptr;
  std::array<QToolButton*, 3> modes_{};
  QLineEdit* countBox_ = nullptr;
  bool following_ = false;
  ui::Subscription subscription_, quotaSubscription_;
};

}  // namespace takeoff::qtui
