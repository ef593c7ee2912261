/*
 * Lays out the batch quota window: a top row with the quota code box, the browse, search and
 * assign buttons and the two name radios, above a quota tree view that reads its tree from the
 * batch controller. Each user action is forwarded to ui::BatchQuota, and the dialog redraws from
 * the controller's change events. BoxesChanged refreshes the code, the radio and the height, the
 * two tree events rebuild or follow the tree, and WindowClosed ends the dialog.
 */
#include "qt/batch_quota_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "qt/pane_parts.h"
#include "qt/qt_text.h"
#include "qt/quota_tree_view.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {

BatchQuotaDialog::BatchQuotaDialog(ui::MainController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
  setObjectName(QString::fromLatin1(ui::BatchQuota::ClassName()));
  setWindowTitle(FromCp936(ui::BatchQuota::Caption()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(2);

  top_ = new QWidget(this);
  // Six pixels less than the controller's top panel height; FollowBoxes adds 8 to this for the
  // collapsed window height.
  top_->setFixedHeight(ui::BatchQuota::kTopPanelHeight - 6);
  auto* row = new QHBoxLayout(top_);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QString::fromUtf8("定额号"), top_));
  edit_ = new QLineEdit(top_);
  edit_->setObjectName(QStringLiteral("Edit1"));
  edit_->setFixedWidth(110);
  row->addWidget(edit_);
  auto button = [&](const char* name, const char* text, const char* hint) {
    auto* b = new QPushButton(QString::fromUtf8(text), top_);
    b->setObjectName(QString::fromLatin1(name));
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    // With autoDefault off, Enter in the code box is handled only by returnPressed, which assigns,
    // and does not also click a button.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
  };
  QPushButton* browse = button("SpeedButton1", "浏览定额", "浏览定额库");
  QPushButton* search = button("SpeedButton2", "搜索定额", "搜索定额库");
  QPushButton* assign = button("SpeedButton3", "调用定额", nullptr);
  radio_ = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(i == 0 ? "刷新名称" : "追加名称"), top_);
    // Ids 0 and 1 are what SetRadio receives and what FollowBoxes looks up with button(b.Radio()).
    radio_->addButton(r, i);
    row->addWidget(r);
  }
  column->addWidget(top_);

  // The tree comes through a callback, so the view reads whatever tree the controller holds when
  // it asks.
  tree_ = new QuotaTreeView([this]() -> const quota::QuotaTree& { return c_.Batch().Tree(); }, this);
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setFont(QFont(QStringLiteral("宋体"), 9));
  QPalette tp = tree_->palette();
  tp.setColor(QPalette::Base, kPaleYellow);
  tree_->setPalette(tp);
  column->addWidget(tree_, 1);

  ui::BatchQuota& b = c_.Batch();
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) {
    // Text that code page 936 cannot hold is not sent; the controller is told its first such
    // character instead.
    if (const std::optional<std::string> text = TryToCp936(t))
      c_.Batch().TypeCode(*text);
    else
      c_.RefuseCharacter(FirstOutsideCodePage(t));
  });
  connect(edit_, &QLineEdit::returnPressed, this, [&b] { b.Assign(); });
  connect(browse, &QPushButton::clicked, this, [&b] { b.Browse(); });
  connect(search, &QPushButton::clicked, this, [&b] { b.Search(); });
  connect(assign, &QPushButton::clicked, this, [&b] { b.Assign(); });
  connect(radio_, &QButtonGroup::idClicked, this, [&b](int id) { b.SetRadio(id); });
  connect(tree_, &QuotaTreeView::nodeSelected, this, [&b](int node) { b.SelectNode(node); });
  connect(tree_, &QuotaTreeView::nodeDoubleClicked, this, [&b](int node) { b.NodeDoubleClicked(node); });

  subscription_ = ui::Subscription(b.Changes(), [this](const ui::Change& c) { Changed(c); });
  setMinimumWidth(560);
  // The initial tree and boxes come from the controller's state before any change arrives.
  tree_->Reset(b.SelectedNode());
  FollowBoxes();
}

void BatchQuotaDialog::Changed(const ui::Change& change) {
  switch (change.Kind) {
    case ui::ChangeKind::BoxesChanged: FollowBoxes(); break;
    case ui::ChangeKind::TreeReset: tree_->Reset(c_.Batch().SelectedNode()); break;
    case ui::ChangeKind::TreeChanged: tree_->Follow(c_.Batch().SelectedNode()); break;
    case ui::ChangeKind::WindowClosed: done(QDialog::Accepted); break;
    default: break;
  }
}

void BatchQuotaDialog::FollowBoxes() {
  const ui::BatchQuota& b = c_.Batch();
  const QString code = FromCp936(b.Code());
  // Compared first so the text being typed is not rewritten with the same value, which would move
  // the cursor.
  if (edit_->text() != code) edit_->setText(code);
  // button() gives null for an id other than 0 or 1, which leaves the radios as they are.
  if (QAbstractButton* r = radio_->button(b.Radio())) r->setChecked(true);
  // Collapsed, only the top panel shows.
  tree_->setVisible(b.Expanded());
  // Unfolded, the controller's client height is used; collapsed, the top panel plus 8 pixels.
  const int height = b.Expanded() ? b.ClientHeight() : top_->height() + 8;
  setFixedHeight(height);
  // Unfolded, the window stays on the screen.
  if (const QScreen* s = screen()) {
    const QRect room = s->availableGeometry();
    const QRect frame = frameGeometry();
    // Moves up by the overflow but not above the available area's top; a bottom edge at 1100
    // against 1040 moves the window up 60 pixels.
    if (frame.bottom() > room.bottom()) move(x(), std::max(room.top(), y() - (frame.bottom() - room.bottom())));
  }
}

void BatchQuotaDialog::reject() {
  // While the batch is open, Escape or closing asks the controller to close it, and the dialog
  // ends when WindowClosed arrives; otherwise it is rejected directly.
  if (c_.Batch().Open()) c_.Batch().Close();
  else QDialog::reject();
}

}  // namespace takeoff::qtui
