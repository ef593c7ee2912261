/*
 * Shows the quota browser as a modal Qt dialog: a search line with two radio buttons, a read-only
 * grid and action buttons, each forwarding user actions to the controller's ui::QuotaBrowser. The
 * browser holds the state and the dialog mirrors it through the Changes subscription, whose
 * handler Changed re-reads rows, moves the current row or refreshes the search boxes.
 * QuotaBrowserModel reads cell text on demand and caches only the row count, which Reset
 * refreshes. The following_ flag breaks the loop between the browser moving the current row and
 * the grid reporting that move back.
 */
#include "qt/quota_browser_dialog.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "qt/pane_parts.h"
#include "qt/qt_text.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {

// The library's entries that pass the search, as the browser shows them.
class QuotaBrowserModel : public QAbstractTableModel {
public:
  QuotaBrowserModel(ui::MainController& c, QObject* parent) : QAbstractTableModel(parent), c_(c) {}

  // The row count is cached, so the view sees new rows only after a reset.
  void Reset() {
    beginResetModel();
    rows_ = c_.Browser().RowCount();
    endResetModel();
  }
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& p = {}) const override {
    return p.isValid() ? 0 : static_cast<int>(ui::QuotaBrowser::Columns().size());
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid()) return {};
    // The browser numbers rows from 1 while Qt counts from 0, hence row() + 1.
    if (role == Qt::DisplayRole) return FromCp936(c_.Browser().CellText(i.row() + 1, i.column()));
    if (role == Qt::TextAlignmentRole) {
      if (ui::QuotaBrowser::Columns()[static_cast<std::size_t>(i.column())].Centred) return int(Qt::AlignCenter);
      // A centred column is checked first, so column 3 is right-aligned only when the column list
      // does not mark it centred.
      if (i.column() == 3) return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    // Vertical headers, other roles and out-of-range sections fall back to the base class.
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(ui::QuotaBrowser::Columns().size()))
      return QAbstractTableModel::headerData(section, o, role);
    return FromCp936(ui::QuotaBrowser::Columns()[static_cast<std::size_t>(section)].Title);
  }

private:
  ui::MainController& c_;
  int rows_ = 0;
};

QuotaBrowserDialog::QuotaBrowserDialog(ui::MainController& controller, QWidget* parent)
    : QDialog(parent), c_(controller), model_(new QuotaBrowserModel(controller, this)) {
  setObjectName(QString::fromLatin1(ui::QuotaBrowser::ClassName()));
  setWindowTitle(FromCp936(ui::QuotaBrowser::Caption()));
  setMinimumSize(680, 460);
  auto* column = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("Edit1"));
  top->addWidget(edit_, 1);
  radio_ = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(i == 0 ? "搜编号" : "搜名称"), this);
    radio_->addButton(r, i);
    top->addWidget(r);
  }
  auto* search = new QPushButton(QString::fromUtf8("重新搜索"), this);
  search->setObjectName(QStringLiteral("SpeedButton1"));
  search->setToolTip(QString::fromUtf8("搜索定额"));
  // None of the buttons is auto-default, so in this dialog Return is not tied to a button press.
  search->setAutoDefault(false);
  top->addWidget(search);
  column->addLayout(top);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("DBGrid4"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->verticalHeader()->hide();
  grid_->setFont(QFont(QStringLiteral("宋体"), 9));
  grid_->horizontalHeader()->resizeSection(0, 90);
  grid_->horizontalHeader()->resizeSection(2, 60);
  grid_->horizontalHeader()->resizeSection(3, 80);
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  QPalette gp = grid_->palette();
  gp.setColor(QPalette::Base, kPaleYellow);
  grid_->setPalette(gp);
  // The dialog filters the grid's key presses, so Return and typed characters reach the browser;
  // see eventFilter.
  grid_->installEventFilter(this);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  column->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const char* text, const char* hint) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* refresh = button("SpeedButton5", "刷新", "调用定额刷新当前记录");
  add_ = button("SpeedButton2", "添加", "调用定额到新增记录");
  insert_ = button("SpeedButton3", "插入", "调用定额到插入记录");
  QPushButton* quit = button("SpeedButton4", "退出", nullptr);
  buttons->insertStretch(0, 1);
  column->addLayout(buttons);

  ui::QuotaBrowser& b = c_.Browser();
  // textEdited fires only for user edits, not for setText, so FollowBoxes writing the browser's
  // search text back does not re-enter TypeSearch. Text holding a character outside code page 936
  // is not passed on; RefuseCharacter gets the first such character instead.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (const std::optional<std::string> text = TryToCp936(t))
      c_.Browser().TypeSearch(*text);
    else
      c_.RefuseCharacter(FirstOutsideCodePage(t));
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] { c_.Browser().Search(); });
  connect(radio_, &QButtonGroup::idClicked, this, [this](int id) { c_.Browser().SetRadio(id); });
  connect(search, &QPushButton::clicked, this, [this] { c_.Browser().Search(); });
  connect(refresh, &QPushButton::clicked, this, [&b] { b.Refresh(); });
  connect(add_, &QPushButton::clicked, this, [&b] { b.Add(); });
  connect(insert_, &QPushButton::clicked, this, [&b] { b.Insert(); });
  connect(quit, &QPushButton::clicked, this, [&b] { b.Close(); });
  // The following_ guard drops row changes made by FollowRow itself, so only the user's moves
  // reach MoveTo; the +1 turns the view's row into the browser's 1-based row.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
    if (!following_ && cur.isValid()) c_.Browser().MoveTo(cur.row() + 1);
  });
  connect(grid_, &QTableView::doubleClicked, this, [this] { c_.Browser().Choose(); });
  connect(grid_, &QTableView::customContextMenuRequested, this, [this, &b](const QPoint& at) {
    QMenu menu(this);
    QAction* a = menu.addAction(QString::fromUtf8("添加子目"), [&b] { b.Add(); });
    QAction* i = menu.addAction(QString::fromUtf8("插入子目"), [&b] { b.Insert(); });
    // Add and Insert take their enabled state from the browser at the moment the menu opens.
    a->setEnabled(b.AddInsertEnabled());
    i->setEnabled(b.AddInsertEnabled());
    menu.addAction(QString::fromUtf8("改写子目"), [&b] { b.Refresh(); });
    menu.addAction(QString::fromUtf8("退  出"), [&b] { b.Close(); });
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });

  // subscription_ keeps Changed connected to the browser's changes. The three calls after it bring
  // the grid, the boxes and the current row in line with the browser's present state.
  subscription_ = ui::Subscription(b.Changes(), [this](const ui::Change& c) { Changed(c); });
  model_->Reset();
  FollowBoxes();
  FollowRow();
}

void QuotaBrowserDialog::Changed(const ui::Change& change) {
  // Kinds not listed are ignored; WindowClosed ends the dialog as Accepted.
  switch (change.Kind) {
    case ui::ChangeKind::RowsReset:
      model_->Reset();
      FollowRow();
      break;
    case ui::ChangeKind::CurrentMoved: FollowRow(); break;
    case ui::ChangeKind::BoxesChanged: FollowBoxes(); break;
    case ui::ChangeKind::WindowClosed: done(QDialog::Accepted); break;
    default: break;
  }
}

void QuotaBrowserDialog::FollowBoxes() {
  const ui::QuotaBrowser& b = c_.Browser();
  const QString text = FromCp936(b.SearchText());
  // The text is set only when it differs, so the cursor and selection in the line survive while
  // the user types.
  if (edit_->text() != text) edit_->setText(text);
  // An id with no button leaves the radios as they are.
  if (QAbstractButton* r = radio_->button(b.Radio())) r->setChecked(true);
  add_->setEnabled(b.AddInsertEnabled());
  insert_->setEnabled(b.AddInsertEnabled());
}

void QuotaBrowserDialog::FollowRow() {
  const int row = c_.Browser().CurrentRow();
  // A current row of 0 or less gives an invalid index, which clears the grid's current row.
  // Example: CurrentRow 5 makes view row 4 current.
  const QModelIndex i = row > 0 ? model_->index(row - 1, 0) : QModelIndex();
  if (grid_->currentIndex().row() == i.row() && i.isValid()) return;
  // setCurrentIndex emits currentRowChanged, which without this flag would call MoveTo back into
  // the browser.
  following_ = true;
  grid_->setCurrentIndex(i);
  if (i.isValid()) grid_->scrollTo(i);
  following_ = false;
}

bool QuotaBrowserDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      c_.Browser().Choose();
      return true;
    }
    // Any other character typed in the grid closes the browser.
    const QString t = key->text();
    // Keys with Ctrl or Alt, and keys with no printable text such as arrows and Page Down, are
    // left to the grid for navigation and shortcuts.
    if (!t.isEmpty() && t[0].isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      c_.Browser().KeyTyped();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void QuotaBrowserDialog::reject() {
  // Escape and the close button reach reject; while the browser is open, it is asked to close
  // instead of the dialog rejecting itself.
  if (c_.Browser().Open()) c_.Browser().Close();  // the controller closes the dialog
  else QDialog::reject();
}

}  // namespace takeoff::qtui
