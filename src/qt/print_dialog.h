#pragma once
// The print window TfmPrint ("成果打印预览") on screen: a modal dialog over the print
// controller. Left, a read-only copy of the project tree, unfolded, showing the main
// tree's selected node; choosing a node there chooses the summed node. Right, "输出表格"
// (summary, detail, variables), "输出格式", the detail table's options, "输出范围",
// "行距", the print font, the two export buttons, then "预 览", "打 印" and "关 闭".
// Each widget forwards one user action; the widgets show only what the controller
// publishes. It closes itself when the controller closes the window.
#include <array>

#include <QDialog>

#include "ui/change_channel.h"
#include "ui/print_window.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QTreeView;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class ProjectTreeModel;

class PrintDialog : public QDialog {
  Q_OBJECT
public:
  PrintDialog(ui::MainController& controller, QWidget* parent);
  ~PrintDialog() override;

  QTreeView* Tree() const { return tree_; }
  QCheckBox* Check(ui::PrintCheck check) const { return checks_[static_cast<std::size_t>(check)]; }
  QRadioButton* FormatButton(int format) const { return formats_[static_cast<std::size_t>(format - 1)]; }
  QRadioButton* RangeButton(bool wholeProject) const { return ranges_[wholeProject ? 0 : 1]; }
  QSpinBox* SpacingBox() const { return spacing_; }
  QPushButton* FontButton() const { return font_; }
  QToolButton* WorkbookButton() const { return workbook_; }
  QToolButton* DataFileButton() const { return dataFile_; }
  QPushButton* PreviewButton() const { return preview_; }
  QPushButton* PrintButton() const { return print_; }
  QPushButton* CloseButton() const { return close_; }

protected:
  void reject() override;

private:
  void Changed(const ui::Change& change);
  void FollowBoxes();
  void FollowTree();
  void FollowSelection();
  void ChooseFont();

  ui::MainController& c_;
  ProjectTreeModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  std::array<QCheckBox*, 6> checks_{};
  std::array<QRadioButton*, 3> formats_{};
  std::array<QRadioButton*, 2> ranges_{};  // whole project, the selected node
  QSpinBox* spacing_ = nullptr;
  QPushButton* font_ = nullptr;
  QToolButton* workbook_ = nullptr;
  QToolButton* dataFile_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* close_ = nullptr;
  bool following_ = false;  // the widgets are being set from the controller
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
