/*
 * Shows the print window's choices as a modal dialog over the controller's PrintWindow. It holds a
 * read-only copy of the project tree, the table and detail check boxes, the format and range
 * buttons, the line spacing, the font button, two exports and the preview, print and close
 * buttons. Each control hands the user's change straight to the controller. A BoxesChanged change
 * makes FollowBoxes set every control back from the controller's state, and WindowClosed ends the
 * dialog. While following_ is set, the dialog's own moves of the spin box and tree selection are
 * not sent back to the controller.
 */
#include "qt/print_dialog.h"

#include <functional>

#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "qt/icons.h"
#include "qt/pane_parts.h"
#include "qt/project_tree_model.h"
#include "qt/qt_text.h"
#include "tree/project_tree.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {

using Controller = ui::PrintWindow;
using ui::PrintCheck;

namespace {

// This order names the boxes: the three tables become CheckBox1 to CheckBox3, and the detail
// options, built later, become CheckBox4 to CheckBox6.
constexpr PrintCheck kTables[] = {PrintCheck::Summary, PrintCheck::Detail, PrintCheck::Variables};
constexpr PrintCheck kDetailOptions[] = {PrintCheck::Subtotals, PrintCheck::MathSigns, PrintCheck::ExpandValues};

}  // namespace

PrintDialog::PrintDialog(ui::MainController& controller, QWidget* parent) : QDialog(parent), c_(controller) {
  setObjectName(QString::fromLatin1(ui::ToolWindowClass(ui::ToolWindow::Print)));
  setWindowTitle(FromCp936(Controller::Caption()));
  Controller& p = c_.PrintWin();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(8);

  // --- The copy of the project tree: the main tree's icons and font, nothing to edit
  // or drag.
  model_ = new ProjectTreeModel(c_, this);
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  tree_->setFont(QFont(QStringLiteral("宋体"), 9));
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setDragEnabled(false);
  tree_->setFixedWidth(220);
  QPalette tp = tree_->palette();
  tp.setColor(QPalette::Base, kPaleYellow);
  tree_->setPalette(tp);
  row->addWidget(tree_);
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
    if (following_) return;
    // A key that matches no node sends nothing. When the controller refuses a node,
    // FollowSelection moves the view's current row back to the model's selection.
    if (tree::TreeItem* item = c_.Tree().FindKey(model_->Key(cur))) c_.PrintWin().SelectNode(item);
    FollowSelection();  // back, when the selection was refused
  });
  connect(model_, &ProjectTreeModel::treeReset, this, &PrintDialog::FollowTree);
  // The range shows whether the summed node, the main tree's selection, is the root.
  connect(model_, &ProjectTreeModel::selectionMoved, this, [this] {
    FollowSelection();
    FollowBoxes();
  });

  auto* column = new QVBoxLayout;
  column->setSpacing(6);
  row->addLayout(column);

  // --- "输出表格".
  auto* tables = new QGroupBox(QStringLiteral("输出表格"), this);
  auto* tl = new QHBoxLayout(tables);
  int n = 0;
  // Each box is stored in checks_ at its PrintCheck's value. FollowBoxes relies on that when it
  // casts the index i back to a PrintCheck.
  auto check = [&](PrintCheck which, QWidget* group, QBoxLayout* layout) {
    QCheckBox* box = checks_[static_cast<std::size_t>(which)] = new QCheckBox(FromCp936(Controller::CheckCaption(which)), group);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(++n));
    layout->addWidget(box);
    // QCheckBox::clicked fires on user clicks but not on setChecked, so FollowBoxes setting the
    // boxes sends nothing back.
    connect(box, &QCheckBox::clicked, this, [this, which](bool on) { c_.PrintWin().SetChecked(which, on); });
    return box;
  };
  for (PrintCheck which : kTables) check(which, tables, tl);
  tl->addStretch(1);
  column->addWidget(tables);

  // --- "输出格式" and below it the detail table's options, which only "打印明细表"
  // enables.
  auto* format = new QGroupBox(QStringLiteral("输出格式"), this);
  auto* fl = new QVBoxLayout(format);
  fl->setSpacing(4);
  // Formats are numbered from 1 and stored at f - 1, so format 2 is formats_[1]. FollowBoxes looks
  // them up with Format - 1 the same way.
  for (int f = 1; f <= 3; ++f) {
    QRadioButton* r = formats_[static_cast<std::size_t>(f - 1)] = new QRadioButton(FromCp936(Controller::FormatCaption(f)), format);
    r->setObjectName(QStringLiteral("Format%1").arg(f));
    fl->addWidget(r);
    connect(r, &QRadioButton::clicked, this, [this, f] { c_.PrintWin().SetFormat(f); });
  }
  column->addWidget(format);
  auto* detail = new QGroupBox(this);
  auto* dl = new QVBoxLayout(detail);
  dl->setSpacing(4);
  for (PrintCheck which : kDetailOptions) {
    QCheckBox* box = check(which, detail, dl);
    if (which != PrintCheck::Subtotals) box->setToolTip(FromCp936(Controller::ReplaceHint()));
  }
  column->addWidget(detail);

  // --- "输出范围": the second choice leaves the selection as it is, so a click on it
  // with the root selected goes back to the first.
  auto* range = new QGroupBox(QStringLiteral("输出范围"), this);
  auto* rl = new QHBoxLayout(range);
  for (bool whole : {true, false}) {
    // ranges_[0] is the whole-project choice, named Range1, and ranges_[1] is the other choice,
    // named Range2.
    QRadioButton* r = ranges_[whole ? 0 : 1] = new QRadioButton(FromCp936(Controller::RangeCaption(whole)), range);
    r->setObjectName(QStringLiteral("Range%1").arg(whole ? 1 : 2));
    rl->addWidget(r);
    connect(r, &QRadioButton::clicked, this, [this, whole] {
      c_.PrintWin().SetWholeProject(whole);
      // FollowBoxes runs after every range click, whether or not the controller changed anything,
      // so the buttons show the range the controller kept.
      FollowBoxes();
    });
  }
  rl->addStretch(1);
  column->addWidget(range);

  // --- "行距", the print font and the two exports.
  auto* options = new QHBoxLayout;
  options->setSpacing(4);
  auto* spacingLabel = new QLabel(QStringLiteral("行距"), this);
  spacingLabel->setToolTip(FromCp936(Controller::SpacingHint()));
  options->addWidget(spacingLabel);
  spacing_ = new QSpinBox(this);
  spacing_->setObjectName(QStringLiteral("SpinEdit1"));
  spacing_->setRange(0, Controller::kMaxSpacing);
  spacing_->setToolTip(FromCp936(Controller::SpacingHint()));
  spacingLabel->setBuddy(spacing_);
  options->addWidget(spacing_);
  // valueChanged fires on setValue as well, so the following_ check stops FollowBoxes' own update
  // from being sent back as a new spacing.
  connect(spacing_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!following_) c_.PrintWin().SetSpacing(v);
  });
  options->addSpacing(8);
  font_ = new QPushButton(this);
  font_->setObjectName(QStringLiteral("FontButton"));
  font_->setToolTip(FromCp936(Controller::FontHint()));
  font_->setAutoDefault(false);
  options->addWidget(font_);
  connect(font_, &QPushButton::clicked, this, &PrintDialog::ChooseFont);
  options->addStretch(1);
  // The member function `run` is called on the PrintWindow fetched at click time; the reference
  // taken at construction is not used.
  auto exportButton = [&](const char* name, const std::string& hint, void (Controller::*run)()) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(CommandIcon(name));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(FromCp936(hint));
    b->setAutoRaise(true);
    options->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, run] { (c_.PrintWin().*run)(); });
    return b;
  };
  workbook_ = exportButton("ExportWorkbook", Controller::WorkbookHint(), &Controller::ExportWorkbook);
  dataFile_ = exportButton("ExportDataFile", Controller::DataFileHint(), &Controller::ExportDataFile);
  column->addLayout(options);
  column->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto button = [&](const char* name, const QString& text, void (Controller::*run)()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, run] { (c_.PrintWin().*run)(); });
    return b;
  };
  preview_ = button("BitBtn1", QStringLiteral("预 览"), &Controller::Preview);
  print_ = button("BitBtn2", QStringLiteral("打 印"), &Controller::Print);
  close_ = button("BitBtn3", QStringLiteral("关 闭"), &Controller::Close);
  column->addLayout(buttons);

  // The subscription is made only after every control exists, since Changed reaches into them. The
  // two calls after it fill the controls from the current state once.
  subscription_ = ui::Subscription(p.Changes(), [this](const ui::Change& c) { Changed(c); });
  FollowTree();
  FollowBoxes();
  // The size is fixed to the layout's hint, taken after the controls are filled, so the font
  // button's text is already counted in it.
  setFixedSize(sizeHint());
  preview_->setFocus();
}

PrintDialog::~PrintDialog() {
  // The subscription goes first so no change reaches a dialog being torn down. Every child's
  // connections to this dialog are then cut, so signals children emit while being destroyed reach
  // none of its lambdas.
  subscription_.Reset();
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void PrintDialog::Changed(const ui::Change& change) {
  switch (change.Kind) {
    case ui::ChangeKind::BoxesChanged: FollowBoxes(); break;
    // done(Accepted) ends the modal loop, whichever control asked the controller to close.
    case ui::ChangeKind::WindowClosed: done(QDialog::Accepted); break;
    default: break;
  }
}

void PrintDialog::FollowBoxes() {
  const Controller& p = c_.PrintWin();
  const ui::PrintChoices& choices = p.Choices();
  // following_ stays set while the controls are updated, so the spin box's valueChanged is not
  // passed on.
  following_ = true;
  for (std::size_t i = 0; i < checks_.size(); ++i) {
    const auto which = static_cast<PrintCheck>(i);
    checks_[i]->setChecked(p.Checked(which));
    checks_[i]->setEnabled(p.CheckEnabled(which));
  }
  formats_[static_cast<std::size_t>(choices.Format - 1)]->setChecked(true);
  RangeButton(p.WholeProject())->setChecked(true);
  if (spacing_->value() != choices.Spacing) spacing_->setValue(choices.Spacing);
  // The button shows the family, then the points, for example "宋体 9".
  font_->setText(QStringLiteral("%1 %2").arg(FromCp936(choices.FontFamily)).arg(choices.FontPoints));
  following_ = false;
}

void PrintDialog::FollowTree() {
  following_ = true;
  // Any currentChanged the expansion emits is ignored. FollowSelection then moves the current row
  // to the model's selection.
  tree_->expandAll();
  following_ = false;
  FollowSelection();
}

void PrintDialog::FollowSelection() {
  const QModelIndex sel = model_->SelectedIndex();
  // It returns early when there is no selection or the view already shows it. That also ends the
  // chain of setCurrentIndex, currentChanged and FollowSelection.
  if (!sel.isValid() || tree_->currentIndex() == sel) return;
  following_ = true;
  tree_->selectionModel()->setCurrentIndex(sel, QItemSelectionModel::ClearAndSelect);
  tree_->scrollTo(sel);
  following_ = false;
}

void PrintDialog::ChooseFont() {
  const ui::PrintChoices& choices = c_.PrintWin().Choices();
  // 宋体 and the other Windows names stand for installed faces: the dialog shows the
  // face that draws the print font, and coming back with it keeps the name.
  const QString drawn = QFontInfo(QFont(FromCp936(choices.FontFamily))).family();
  bool ok = false;
  const QFont chosen =
      QFontDialog::getFont(&ok, QFont(drawn, choices.FontPoints), this, FromCp936(Controller::FontHint()));
  if (!ok) return;
  // A face whose name the code page lacks cannot be stored: its size alone is taken.
  const std::string family = chosen.family() == drawn ? std::string() : TryToCp936(chosen.family()).value_or(std::string());
  c_.PrintWin().SetFont(family, chosen.pointSize() > 0 ? chosen.pointSize() : choices.FontPoints);
}

void PrintDialog::reject() {
  // Esc and the close box: "关 闭"; the controller closes the dialog.
  if (c_.PrintWin().Open())
    c_.PrintWin().Close();
  else
    QDialog::reject();
}

}  // namespace takeoff::qtui
