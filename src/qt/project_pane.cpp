/*
 * Builds the two halves of the main window's left splitter and keeps them in step with the
 * controller. The project half is a project bar and a QTreeView over a ProjectTreeModel copy; the
 * user's selection, folding and count edits go to the controller. The pane follows the controller
 * back through its Changes subscription and the model's treeReset and selectionMoved signals.
 * While the pane moves the view itself, following_ is set so that the expanded, collapsed and
 * currentChanged signals this raises are not sent back. The quota half has its own subscription,
 * which redraws the quota tree and the mode buttons.
 */
#include "qt/project_pane.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "qt/pane_parts.h"
#include "qt/project_tree_model.h"
#include "qt/qt_text.h"
#include "qt/quota_tree_view.h"
#include "tree/project_tree.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {

ProjectPane::ProjectPane(ui::MainController& controller, const std::function<QAction*(const std::string&)>& action,
                         QWidget* parent)
    : QSplitter(Qt::Vertical, parent), c_(controller) {
  setMinimumWidth(200);
  setHandleWidth(5);
  addWidget(BuildProjectSide(action));
  addWidget(BuildQuotaSide());
  setSizes({328, 300});
  // Subscribing comes after both halves are built, because Changed and FollowTree use tree_ and
  // countBox_. ShowCount(true) fills the count box even if it already has focus.
  subscription_ = ui::Subscription(c_.Changes(), [this](const ui::Change& c) { Changed(c); });
  FollowTree();
  ShowCount(true);
}

QWidget* ProjectPane::BuildProjectSide(const std::function<QAction*(const std::string&)>& action) {
  QVBoxLayout* column = nullptr;
  QHBoxLayout* bl = nullptr;
  // TitledPane hands back the pane's column and its bar layout through the two references. The
  // buttons and the count box are made children of the bar's widget.
  QWidget* top = TitledPane(this, QStringLiteral(" 工程结构  "), column, bl);
  QWidget* bar = bl->parentWidget();
  // Through setDefaultAction each button takes its command, text and enabled state from the action
  // that `action` finds by name.
  for (const char* name : {"ToolButton27", "ToolButton26"}) {
    auto* b = new QToolButton(bar);
    b->setDefaultAction(action(name));
    b->setAutoRaise(true);
    bl->addWidget(b);
  }
  countBox_ = new QLineEdit(bar);
  countBox_->setObjectName(QStringLiteral("EdNum"));
  countBox_->setFixedWidth(40);
  countBox_->setFont(SongTi(14, true));
  // textEdited fires only on the user's typing, never on setText, so ShowCount refilling the box
  // does not come back here. If a character has no CP936 form, the controller gets the first such
  // character, and nothing is typed into the count.
  connect(countBox_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (const std::optional<std::string> text = TryToCp936(t))
      c_.TypeCount(*text);
    else
      c_.RefuseCharacter(FirstOutsideCodePage(t));
  });
  connect(countBox_, &QLineEdit::returnPressed, this, [this] { c_.CountEnter(); });
  bl->addWidget(countBox_);
  // The up arrow steps the count by +1 and the down arrow by -1.
  for (int step : {+1, -1}) {
    auto* b = new QToolButton(bar);
    b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setAutoRaise(true);
    b->setFixedSize(14, 12);
    connect(b, &QToolButton::clicked, this, [this, step] { c_.StepCount(step); });
    bl->addWidget(b);
  }
  bl->addStretch(1);

  model_ = new ProjectTreeModel(c_, this);
  tree_ = new QTreeView(top);
  tree_->setObjectName(QStringLiteral("TV1"));
  tree_->setModel(model_);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  tree_->setFont(QFont(QStringLiteral("宋体"), 9));
  tree_->setMinimumHeight(150);
  tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  QPalette tp = tree_->palette();
  tp.setColor(QPalette::Base, kPaleYellow);
  tree_->setPalette(tp);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree_, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& at) { emit treeMenuRequested(tree_->viewport()->mapToGlobal(at)); });
  // Nothing is forwarded when the pane itself moved the view, when the index shows no node (key
  // -1), or when the node is already the controller's selection. Otherwise the node is found by
  // key and offered to the controller. FollowSelection then sets the view to the node the model
  // holds as selected, which puts it back when the choice was refused.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
    if (following_) return;
    const std::int32_t key = model_->Key(cur);
    const tree::TreeItem* selected = c_.Tree().Selected();
    if (key < 0 || (selected && selected->Key == key)) return;
    if (tree::TreeItem* item = c_.Tree().FindKey(key)) c_.SelectNode(item);
    FollowSelection();  // back, when the selection was refused
  });
  // Folding is stored in the controller by node key. FollowTree and FollowSelection fold nodes
  // under following_, and those are not stored.
  connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& i) {
    if (!following_) c_.SetExpanded(model_->Key(i), true);
  });
  connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
    if (!following_) c_.SetExpanded(model_->Key(i), false);
  });
  connect(model_, &ProjectTreeModel::treeReset, this, &ProjectPane::FollowTree);
  connect(model_, &ProjectTreeModel::selectionMoved, this, &ProjectPane::FollowSelection);
  column->addWidget(tree_, 1);
  return top;
}

QWidget* ProjectPane::BuildQuotaSide() {
  QVBoxLayout* column = nullptr;
  QHBoxLayout* ql = nullptr;
  QWidget* bottom = TitledPane(this, QStringLiteral(" 定 额 库  "), column, ql);
  QWidget* qbar = ql->parentWidget();
  // Button i sets ui::AssignModeKind value i. ShowModes reads the mode back with the same mapping,
  // so these rows must keep that enum's order.
  const char* modes[][2] = {{"添加", "自动添加记录模式"}, {"插入", "自动插入记录模式"}, {"修改", "自动修改记录模式"}};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* b = new QToolButton(qbar);
    b->setObjectName(QString::fromUtf8(i == 0 ? "DApend" : i == 1 ? "DInsert" : "DEdit"));
    b->setText(QString::fromUtf8(modes[i][0]));
    b->setToolTip(QString::fromUtf8(modes[i][1]));
    b->setCheckable(true);
    b->setFixedWidth(30);
    connect(b, &QToolButton::clicked, this, [this, i] {
      c_.Quota().SetAssignMode(static_cast<ui::AssignModeKind>(i));
      ShowModes();  // a click on the pressed button changes nothing, and the button stays down
    });
    ql->addWidget(b);
    modes_[i] = b;
  }
  ql->addStretch(1);
  // The view gets a getter rather than the tree, so each read reaches the controller's current
  // quota tree.
  quotaTree_ = new QuotaTreeView([this]() -> const quota::QuotaTree& { return c_.Quota().Tree(); }, bottom);
  quotaTree_->setObjectName(QStringLiteral("TV2"));
  quotaTree_->setMinimumHeight(150);
  quotaTree_->setFont(QFont(QStringLiteral("宋体"), 9));
  QPalette tp = quotaTree_->palette();
  tp.setColor(QPalette::Base, kPaleYellow);
  quotaTree_->setPalette(tp);
  quotaTree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(quotaTree_, &QTreeView::customContextMenuRequested, this,
          [this](const QPoint& at) { emit quotaMenuRequested(quotaTree_->viewport()->mapToGlobal(at)); });
  connect(quotaTree_, &QuotaTreeView::nodeSelected, this, [this](int node) { c_.Quota().SelectNode(node); });
  connect(quotaTree_, &QuotaTreeView::nodeDoubleClicked, this,
          [this](int node) { c_.Quota().NodeDoubleClicked(node); });
  connect(quotaTree_, &QuotaTreeView::keyTyped, this, [this](char key) { c_.Quota().TreeKey(key); });
  quotaSubscription_ = ui::Subscription(c_.Quota().Changes(), [this](const ui::Change& c) { QuotaChanged(c); });
  ShowModes();
  column->addWidget(quotaTree_, 1);
  return bottom;
}

// Force lets the controller overwrite the count even while the user is in the box.
void ProjectPane::Changed(const ui::Change& change) {
  if (change.Kind == ui::ChangeKind::TreeChanged || change.Kind == ui::ChangeKind::TreeReset)
    ShowCount(change.Force);
}

void ProjectPane::QuotaChanged(const ui::Change& change) {
  switch (change.Kind) {
    // On a reset the view rebuilds around the selected node; on a change it only moves to it.
    case ui::ChangeKind::TreeReset: quotaTree_->Reset(c_.Quota().SelectedNode()); break;
    case ui::ChangeKind::TreeChanged: quotaTree_->Follow(c_.Quota().SelectedNode()); break;
    case ui::ChangeKind::CommandsChanged: ShowModes(); break;
    default: break;
  }
}

void ProjectPane::ShowModes() {
  // The pressed button is disabled, the other two enabled.
  const auto mode = static_cast<std::size_t>(c_.Quota().AssignMode());
  // Example: with mode 1, button 1 is checked and disabled, and buttons 0 and 2 are unchecked and
  // enabled.
  for (std::size_t i = 0; i < 3; ++i) {
    modes_[i]->setChecked(i == mode);
    modes_[i]->setEnabled(i != mode);
  }
}

void ProjectPane::FollowTree() {
  // Unfolded as the items were; the root always.
  following_ = true;
  // The lambda must be a std::function, captured by reference, so that it can call itself. It
  // walks the tree from the root and sets each row's folding to the flag the model copied.
  std::function<void(const QModelIndex&)> unfold = [&](const QModelIndex& i) {
    if (!i.isValid()) return;
    tree_->setExpanded(i, model_->Expanded(i));
    for (int r = 0; r < model_->rowCount(i); ++r) unfold(model_->index(r, 0, i));
  };
  unfold(model_->index(0, 0));
  following_ = false;
  FollowSelection();
}

void ProjectPane::FollowSelection() {
  const QModelIndex sel = model_->SelectedIndex();
  // Leaving early when nothing is selected, or when the view is already there, keeps an unneeded
  // setCurrentIndex from raising currentChanged again.
  if (!sel.isValid() || tree_->currentIndex() == sel) return;
  following_ = true;
  // The ancestors are unfolded so the row can be shown and scrolled to. The expanded signals this
  // raises are kept from the controller by following_.
  for (QModelIndex p = sel.parent(); p.isValid(); p = p.parent()) tree_->expand(p);
  tree_->selectionModel()->setCurrentIndex(sel, QItemSelectionModel::ClearAndSelect);
  tree_->scrollTo(sel);
  following_ = false;
}

void ProjectPane::ShowCount(bool force) {
  countBox_->setEnabled(c_.Tree().CountBoxEnabled());
  const QString count = FromCp936(c_.Tree().CountText());
  // The box is left alone while the user types in it, unless forced. It is also left alone when
  // its text already matches, so the caret and an equal edit are not reset.
  if ((force || !countBox_->hasFocus()) && countBox_->text() != count) countBox_->setText(count);
}

}  // namespace takeoff::qtui
