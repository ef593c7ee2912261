/*
 * Shows the variables window as a tool window with two tab pages, user variables and opening
 * parameters, each a table view over a model whose cells come from the controller's
 * VariablesWindow. Each model listens to that window's change events for its own page only, and
 * from them resets, repaints, or moves the view's current cell. The views send row moves, typed
 * cells and Enter back to the controller. Buttons and a context menu run the add, insert and
 * delete commands, and a double click or the 调用 command inserts a reference to the selected field.
 * Every command, page switch and close first commits an open editor on the variables page, so a
 * typed value reaches the table before the core acts.
 */
#include "qt/variables_window_widget.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

#include "data/data_module.h"
#include "data/table.h"
#include "ui/main_controller.h"
#include "qt/qt_text.h"

namespace takeoff::qtui {
namespace {

using ui::TableColumn;
using ui::VariablesPage;
using ui::VariablesWindow;

// One page's grid: the rows the controller shows for the page's table. Typing into a
// cell goes to the controller; the grid follows the window's change events.
class PageModel : public QAbstractTableModel {
public:
  PageModel(ui::MainController& c, VariablesPage page, std::vector<TableColumn> columns, QObject* parent)
      : QAbstractTableModel(parent), c_(c), page_(page), columns_(std::move(columns)) {
    // The count is read once here and then only on RowsReset, so rows_ always matches what the
    // view was last told.
    rows_ = c_.Read([&] { return c_.Variables().GridRowCount(page_); });
    subscription_ = ui::Subscription(c_.Variables().Changes(), [this](const ui::Change& ch) {
      // Events carry their page as an int; comparing with this model's page makes each model
      // ignore the other page's events.
      if (ch.Page == static_cast<int>(page_)) Changed(ch);
    });
  }

  // The controller's current row moved: the view's current cell follows.
  std::function<void()> CurrentMoved;

  VariablesPage Page() const { return page_; }
  const TableColumn& Column(int i) const { return columns_[static_cast<std::size_t>(i)]; }
  // The column showing `field`, -1 when none does.
  int ColumnOf(const std::string& field) const {
    // A linear search in which the first column showing the field wins.
    for (std::size_t i = 0; i < columns_.size(); ++i)
      if (columns_[i].Field == field) return static_cast<int>(i);
    return -1;
  }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // The controller counts rows from 1, so view row 0 reads grid row 1. Rows at or past rows_ get
    // an empty value, so the view never reads a row it was not told about.
    if (!index.isValid() || index.row() >= rows_) return {};
    switch (role) {
      case Qt::DisplayRole:
      // EditRole gives the same text as the display, so an editor opens holding the cell's current
      // value.
      case Qt::EditRole:
        return FromCp936(c_.Read([&] {
          return c_.Variables().GridCellText(page_, index.row() + 1, Column(index.column()).Field);
        }));
      case Qt::TextAlignmentRole:
        return Column(index.column()).Centred ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return FromCp936(Column(section).Title);
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the user variables page ever edits, and there only the columns not marked ReadOnly.
    if (page_ == VariablesPage::UserVariables && !Column(index.column()).ReadOnly) f |= Qt::ItemIsEditable;
    return f;
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid() || page_ != VariablesPage::UserVariables) return false;
    const QString text = value.toString();
    // Text the code page can hold goes to the controller as CP936 bytes; otherwise the controller
    // is only told the first character that does not fit. No dataChanged is emitted here;
    // repainting is left to the page's RowChanged event.
    if (const std::optional<std::string> cp = TryToCp936(text))
      c_.TypeVariable(index.row() + 1, Column(index.column()).Field, *cp);
    else
      c_.RefuseCharacter(FirstOutsideCodePage(text));
    return true;
  }

private:
  void Changed(const ui::Change& change) {
    switch (change.Kind) {
      case ui::ChangeKind::RowsReset:
        // The count is changed between begin and end, so the view never holds a count that differs
        // from the one data() checks against.
        beginResetModel();
        rows_ = c_.Read([&] { return c_.Variables().GridRowCount(page_); });
        endResetModel();
        break;
      case ui::ChangeKind::RowChanged:
        // Repaints the whole page, not one row: with 5 rows and 3 columns the range is index(0, 0)
        // to index(4, 2). With no rows, index(-1, …) would be invalid, hence the test.
        if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        break;
      case ui::ChangeKind::CurrentMoved:
        // The hook is empty until the page's view sets it in its constructor.
        if (CurrentMoved) CurrentMoved();
        break;
      default:
        break;
    }
  }

  ui::MainController& c_;
  VariablesPage page_;
  std::vector<TableColumn> columns_;
  int rows_ = 0;  // the row count the view was last told
  ui::Subscription subscription_;
};

// The selected cell is drawn on the highlight colour in yellow bold.
class PageDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected)) return;
    option->font.setBold(true);
    // The active highlight is copied into the inactive group too, so the selected cell keeps its
    // look after the window loses focus.
    const QColor highlight = option->palette.color(QPalette::Active, QPalette::Highlight);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
      option->palette.setColor(g, QPalette::Highlight, highlight);
      option->palette.setColor(g, QPalette::HighlightedText, Qt::yellow);
    }
  }
};

// A page's grid: moving to another row moves the table's cursor through the
// controller, and on the variables page Enter moves on as the controller says.
class PageView : public QTableView {
public:
  PageView(ui::MainController& c, PageModel& model, QWidget* parent)
      : QTableView(parent), c_(c), core_(c.Variables()), model_(model) {
    // The view keeps only a reference to the model; AddPage later makes the view the model's
    // parent.
    setModel(&model_);
    setItemDelegate(new PageDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A double click inserts the reference; editing starts by typing or F2.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setVisible(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    model_.CurrentMoved = [this] { FollowCore(); };
    // The starting current cell is put on the core's current row at once, before any change event
    // arrives.
    FollowCore();
  }

  // The field of the selected column, "" when no cell is selected.
  std::string SelectedField() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? model_.Column(i.column()).Field : std::string();
  }

  // An open cell editor hands its text to the table (before the window closes).
  void CommitEditor() {
    // When nothing is being edited there is nothing to commit.
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = QApplication::focusWidget();
    // The editor is found as the focus widget inside the viewport; with the focus elsewhere
    // nothing is committed.
    if (!editor || !viewport()->isAncestorOf(editor)) return;
    commitData(editor);
    // Called on the base class with NoHint, so the override below, which advances only on
    // SubmitModelCache, does not queue an Enter move from here.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  }

  // The current cell on the core's current row, in the column `column` (the
  // current column when -1).
  void FollowCore(int column = -1) {
    // With no current cell, currentIndex().column() is -1 and the column becomes 0.
    if (column < 0) column = std::max(0, currentIndex().column());
    const int row = c_.Read([&] { return core_.CurrentGridRow(model_.Page()); });
    // A core row outside 1..rowCount, such as 0 on an empty page, leaves the view unchanged.
    if (row < 1 || row > model_.rowCount()) return;
    const QModelIndex target = model_.index(row - 1, column);
    // Skipped when already current and selected, so no needless currentChanged is raised.
    if (target == currentIndex() && selectionModel()->isSelected(target)) return;
    // While following_ is set, currentChanged does not send the move back to the core, which would
    // loop.
    following_ = true;
    setCurrentIndex(target);
    following_ = false;
  }

protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    QTableView::currentChanged(current, previous);
    // Only row changes go to the core; moving between columns of the same row stays in the view.
    if (following_ || !current.isValid() || current.row() == previous.row()) return;
    bool moved = false;
    c_.Guarded([&] {
      core_.SelectGridRow(model_.Page(), current.row() + 1);
      // moved stays false when the guarded call does not run to its end.
      moved = true;
    });
    // A refused move (the pending edit could not be stored) puts the cell back.
    if (!moved)
      QMetaObject::invokeMethod(this, [this, column = current.column()] { FollowCore(column); }, Qt::QueuedConnection);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (model_.Page() == VariablesPage::UserVariables &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      // While a cell is edited its editor commits first and Enter moves on from
      // closeEditor.
      if (state() != QAbstractItemView::EditingState) Advance();
      // On the user variables page Return and Enter never reach QTableView, so its own Enter
      // handling does not run there.
      event->accept();
      return;
    }
    QTableView::keyPressEvent(event);
  }

  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    QTableView::closeEditor(editor, hint);
    // The editor's Enter: the cell was committed, now move on once the editor is gone.
    if (hint == QAbstractItemDelegate::SubmitModelCache && model_.Page() == VariablesPage::UserVariables)
      QMetaObject::invokeMethod(this, [this] { Advance(); }, Qt::QueuedConnection);
  }

private:
  void Advance() {
    const QModelIndex i = currentIndex();
    // Column 0's field stands in when there is no current cell.
    const std::string field = model_.Column(i.isValid() ? i.column() : 0).Field;
    std::string next = field;
    // If the guarded call does not complete, next keeps the current field and the cell stays in
    // its column.
    c_.Guarded([&] { next = core_.EnterKey(field); });
    // A field no column shows gives -1, which becomes column 0.
    FollowCore(std::max(0, model_.ColumnOf(next)));
  }

  ui::MainController& c_;
  VariablesWindow& core_;
  PageModel& model_;
  bool following_ = false;
};

// The cast holds because both page grids are made by AddPage as PageView.
PageView* AsPageView(QTableView* v) { return static_cast<PageView*>(v); }

}  // namespace

VariablesWindowWidget::VariablesWindowWidget(ui::MainController& controller, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      c_(controller) {
  setObjectName(QString::fromLatin1(VariablesWindow::ClassName()));
  setWindowTitle(FromCp936(VariablesWindow::Caption()));
  resize(560, 320);

  menu_ = new QMenu(this);
  // The menu's add, insert and delete actions call the same commands as the buttons, and are kept
  // enabled or disabled with them in PageChanged. The 调用 action is left enabled on both pages.
  addAction_ = menu_->addAction(QStringLiteral("添加变量"), this, [this] { Run(&VariablesWindow::AddVariable); });
  insertAction_ = menu_->addAction(QStringLiteral("插入变量"), this, [this] { Run(&VariablesWindow::InsertVariable); });
  deleteAction_ = menu_->addAction(QStringLiteral("删除变量"), this, [this] { Run(&VariablesWindow::DeleteVariable); });
  menu_->addAction(QStringLiteral("调用变量"), this, [this] { InsertReference(); });

  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setToolTip(FromCp936(VariablesWindow::PagesHint()));
  variables_ = AddPage(VariablesPage::UserVariables, VariablesWindow::VariableColumns());
  variables_->setToolTip(FromCp936(VariablesWindow::VariablesHint()));
  openings_ = AddPage(VariablesPage::OpeningParameters, VariablesWindow::OpeningColumns());
  // The hint's CRLF line ends are turned into plain newlines for the tool tip.
  openings_->setToolTip(FromCp936(VariablesWindow::OpeningsHint()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  layout->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  auto button = [&](const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, this);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  add_ = button(QStringLiteral("添加"), QStringLiteral("新增"));
  delete_ = button(QStringLiteral("删除"), {});
  insert_ = button(QStringLiteral("插入"), QStringLiteral("当前位置插入变量"));
  QPushButton* close = button(QStringLiteral("关闭"), {});
  call_ = button(QStringLiteral("调用"), QStringLiteral("调用变量"));
  layout->addLayout(buttons);
  connect(add_, &QPushButton::clicked, this, [this] { Run(&VariablesWindow::AddVariable); });
  connect(delete_, &QPushButton::clicked, this, [this] { Run(&VariablesWindow::DeleteVariable); });
  connect(insert_, &QPushButton::clicked, this, [this] { Run(&VariablesWindow::InsertVariable); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(call_, &QPushButton::clicked, this, [this] { InsertReference(); });

  connect(pages_, &QTabWidget::currentChanged, this, &VariablesWindowWidget::PageChanged);
  // The connection catches only later switches, so the first page's core page and button states
  // are set here once.
  PageChanged(pages_->currentIndex());
}

// The grids and their models go while the controller they read is still there.
VariablesWindowWidget::~VariablesWindowWidget() { delete pages_; }

QTableView* VariablesWindowWidget::AddPage(VariablesPage page, const std::vector<TableColumn>& columns) {
  // The model is created without a parent because the view needs it before the view exists.
  // Parenting it to the view afterwards means deleting pages_ deletes each view and its model
  // together.
  auto* model = new PageModel(c_, page, columns, nullptr);
  auto* view = new PageView(c_, *model, pages_);
  model->setParent(view);
  connect(view, &QTableView::doubleClicked, this, [this] { InsertReference(); });
  connect(view, &QTableView::customContextMenuRequested, this,
          [this, view](const QPoint& at) { menu_->popup(view->viewport()->mapToGlobal(at)); });
  // Tabs are added in order, so tab 0 is the user variables page; CurrentGrid and PageChanged rely
  // on that.
  pages_->addTab(view, FromCp936(VariablesWindow::PageTitle(page)));
  return view;
}

QTableView* VariablesWindowWidget::CurrentGrid() const { return pages_->currentIndex() == 0 ? variables_ : openings_; }

void VariablesWindowWidget::PageChanged(int index) {
  // Only the variables page has editable cells, so only its editor needs committing, whichever
  // page is left.
  AsPageView(variables_)->CommitEditor();
  c_.Variables().SetPage(index == 0 ? VariablesPage::UserVariables : VariablesPage::OpeningParameters);
  const bool editing = c_.Variables().EditCommandsEnabled();
  for (QPushButton* b : {add_, delete_, insert_}) b->setEnabled(editing);
  for (QAction* a : {addAction_, insertAction_, deleteAction_}) a->setEnabled(editing);
}

void VariablesWindowWidget::Run(void (VariablesWindow::*command)()) {
  AsPageView(variables_)->CommitEditor();
  // The command is a pointer to a VariablesWindow member, run through the controller's Guarded
  // call after the commit.
  c_.Guarded([&] { (c_.Variables().*command)(); });
}

void VariablesWindowWidget::InsertReference() {
  auto* grid = AsPageView(CurrentGrid());
  grid->CommitEditor();
  // An empty field when no cell is selected is passed on unchanged.
  const std::string field = grid->SelectedField();
  c_.Guarded([&] { c_.Variables().InsertVariableReference(field); });
}

void VariablesWindowWidget::closeEvent(QCloseEvent* event) {
  AsPageView(variables_)->CommitEditor();
  bool stored = false;
  c_.Guarded([&] {
    // stored is set only if Close returns normally inside the guarded call.
    c_.Variables().Close();
    stored = true;
  });
  // A pending edit that cannot be stored keeps the window open, its message shown.
  if (stored)
    event->accept();
  else
    event->ignore();
}

}  // namespace takeoff::qtui
