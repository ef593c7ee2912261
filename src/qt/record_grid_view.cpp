#include "qt/record_grid_view.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

#include "qt/qt_text.h"
#include "qt/record_grid_model.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {

namespace {

const char* kLoaded = "takeoffLoaded";

}  // namespace

RecordCellDelegate::RecordCellDelegate(ui::MainController& controller, RecordGridView& view)
    : QStyledItemDelegate(&view), c_(controller), view_(view) {}

QWidget* RecordCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
  const ui::GridColumn& col = ui::RecordColumns()[static_cast<std::size_t>(index.column())];
  if (!col.PickList.empty()) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& s : col.PickList) box->addItem(FromCp936(s));
    return box;
  }
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  if (col.Button) {
    QAction* more = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    more->setText(QStringLiteral("…"));
    more->setToolTip(QStringLiteral("…"));
    const int column = index.column();
    connect(more, &QAction::triggered, this, [this, column] { emit buttonClicked(column); });
  }
  return edit;
}

void RecordCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // Once per editor: a repaint of the row must not take back what is being typed.
  if (editor->property(kLoaded).toBool()) return;
  editor->setProperty(kLoaded, true);
  // A typed key replaces the text: the editor starts empty and receives the key.
  const QString text = view_.OpenedByKey() ? QString() : index.data(Qt::EditRole).toString();
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    box->setCurrentIndex(-1);
    box->setEditText(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(text);
  }
}

void RecordCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* box = qobject_cast<QComboBox*>(editor))
    model->setData(index, box->currentText(), Qt::EditRole);
  else if (auto* edit = qobject_cast<QLineEdit*>(editor))
    model->setData(index, edit->text(), Qt::EditRole);
}

void RecordCellDelegate::initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(opt, index);
  if ((opt->state & QStyle::State_HasFocus) == 0) return;
  const ui::CellLook look = c_.Look(index.row() + 1, index.column(), true);
  if (!look.Background || !look.Text) return;
  const QColor background(look.Background->R, look.Background->G, look.Background->B);
  const QColor text(look.Text->R, look.Text->G, look.Text->B);
  opt->backgroundBrush = background;
  opt->palette.setColor(QPalette::Text, text);
  opt->palette.setColor(QPalette::HighlightedText, text);
  opt->palette.setColor(QPalette::Highlight, background);
}

// ---------------------------------------------------------------------------

RecordGridView::RecordGridView(ui::MainController& controller, RecordGridModel& model, QWidget* parent)
    : QTableView(parent), c_(controller), model_(model) {
  setObjectName(ui::kTargetGrid);
  setModel(&model);
  auto* delegate = new RecordCellDelegate(controller, *this);
  setItemDelegate(delegate);
  connect(delegate, &RecordCellDelegate::buttonClicked, this, [this](int column) {
    CommitEditor();
    c_.CellButtonClicked(column);
  });
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::DoubleClicked);
  setTabKeyNavigation(false);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(18);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  // The vertical bar stays, so that the formula column, which takes the width the
  // others leave, keeps its width when a node with more rows than fit is shown.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  QFont cells(QStringLiteral("宋体"), 9);
  setFont(cells);
  setToolTip(QStringLiteral("表达式中允许嵌入自定义变量及[带方括号的注释]"));
  for (std::size_t i = 0; i < ui::RecordColumns().size(); ++i)
    setColumnWidth(static_cast<int>(i), ui::RecordColumns()[i].Width);
  // The row number fits five digits.
  setColumnWidth(ui::kColumnId,
                 std::max(ui::RecordColumns()[ui::kColumnId].Width, fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 10));
  // A scaled unit shows whole: "10…" for 100m3 would read as another scale.
  setColumnWidth(ui::kColumnUnit, std::max(ui::RecordColumns()[ui::kColumnUnit].Width,
                                           fontMetrics().horizontalAdvance(QStringLiteral("1000m3")) + 8));
  subscription_ = ui::Subscription(c_.Changes(), [this](const ui::Change& c) { Changed(c); });
  connect(&model, &RecordGridModel::rowsMadeAnew, this, [this] {
    FollowCurrent();
    FollowSelection();
  });
  FollowCurrent();
  FollowSelection();
}

void RecordGridView::FitColumns() {
  // The formula column takes what the others leave; on a narrow screen it gives up
  // some of its own width before the grid needs a horizontal bar.
  constexpr int kNarrowest = 120;
  int others = 0;
  for (int c = 0; c < model_.columnCount(); ++c)
    if (c != ui::kColumnFormula) others += columnWidth(c);
  setColumnWidth(ui::kColumnFormula, std::max(kNarrowest, viewport()->width() - others));
}

void RecordGridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  FitColumns();
}

void RecordGridView::Changed(const ui::Change& change) {
  if (change.Kind == ui::ChangeKind::CurrentMoved) FollowCurrent();
  if (change.Kind == ui::ChangeKind::SelectionChanged) FollowSelection();
}

void RecordGridView::FollowCurrent() {
  const QModelIndex cur = model_.CurrentIndex();
  if (!cur.isValid() || cur == currentIndex()) return;
  following_ = true;
  selectionModel()->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
  following_ = false;
  scrollTo(cur);
}

void RecordGridView::FollowSelection() {
  if (forwarding_) return;
  QItemSelection sel;
  for (int r : c_.HighlightedRows()) {
    const QModelIndex a = model_.index(r - 1, 0), b = model_.index(r - 1, model_.columnCount() - 1);
    if (a.isValid()) sel.select(a, b);
  }
  following_ = true;
  selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
  following_ = false;
  viewport()->update();
}

void RecordGridView::CommitEditor() {
  if (state() != EditingState) return;
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return;
  commitData(editor);
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void RecordGridView::Key(int key) {
  switch (key) {
    case Qt::Key_Tab: c_.PressKey(ui::GridKey::Tab); break;
    case Qt::Key_Backtab: c_.PressKey(ui::GridKey::BackTab); break;
    case Qt::Key_Escape: c_.PressKey(ui::GridKey::Escape); break;
    default: c_.PressKey(ui::GridKey::Enter); break;
  }
}

bool RecordGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (state() == EditingState) return QTableView::edit(index, trigger, event);
  // An editor opens on the current cell only: the cell becomes current first.
  if (trigger != NoEditTriggers && index.isValid() && index != currentIndex()) {
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (index != currentIndex()) return false;  // the controller refused the move
  }
  openedByKey_ = trigger == AnyKeyPressed;
  const bool opened = QTableView::edit(index, trigger, event);
  if (opened && !openedByKey_) {
    // A double-click edits at the end of the text (in the main window F2 is the
    // subtotal preview's key and does not reach the grid).
    QWidget* editor = indexWidget(index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor)) line = box->lineEdit();
    if (line) {
      line->deselect();
      line->end(false);
    }
  }
  return opened;
}

bool RecordGridView::event(QEvent* event) {
  // Tab and Shift+Tab move between the columns and never leave the grid.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      if (state() != EditingState) Key(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier)
                                           ? Qt::Key_Backtab
                                           : Qt::Key_Tab);
      return true;
    }
  }
  return QTableView::event(event);
}

void RecordGridView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (state() != EditingState && mods == Qt::NoModifier &&
      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
    Key(key);
    return;
  }
  QTableView::keyPressEvent(event);
}

void RecordGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  openedByKey_ = false;
  // Closed because the user moved to another cell: that move is all.
  if (movingCurrent_) return;
  // The editor's own keys move on, now that it is gone (a key handled later could
  // land after the user's next steps).
  if (hint == QAbstractItemDelegate::SubmitModelCache) Key(Qt::Key_Return);
  if (hint == QAbstractItemDelegate::EditNextItem) Key(Qt::Key_Tab);
  if (hint == QAbstractItemDelegate::EditPreviousItem) Key(Qt::Key_Backtab);
}

void RecordGridView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // The window going inactive (a dialog, another window, a menu) is no leaving.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  // Focus going to the cell editor stays in the grid.
  QWidget* to = QApplication::focusWidget();
  if (state() == EditingState || (to && isAncestorOf(to))) return;
  c_.LeaveGrid();
}

void RecordGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  movingCurrent_ = true;  // an open editor is handed over and closed by the move
  QTableView::currentChanged(current, previous);
  movingCurrent_ = false;
  if (following_ || !current.isValid()) return;
  // Shift and Ctrl extend the highlight; a plain move leaves one row highlighted.
  const bool extend = QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  forwarding_ = true;  // the view already stands where the user put it
  c_.MoveCell(current.row() + 1, current.column(), extend);
  forwarding_ = false;
  FollowCurrent();  // back, when the controller refused the move
}

void RecordGridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  if (following_ || forwarding_) return;
  std::vector<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row() + 1);
  forwarding_ = true;
  c_.SelectRows(std::move(rows));
  forwarding_ = false;
}

void RecordGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  CommitEditor();
  if (at.isValid() && (at.column() == ui::kColumnFormula || at.column() == ui::kColumnName)) {
    c_.CellDoubleClicked(at.row() + 1, at.column());
    if (c_.FormulaBoxOpen()) return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

void RecordGridView::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  const QModelIndex at = indexAt(event->position().toPoint());
  c_.NoteInsertionTarget(ui::kTargetGrid);
  // With the quota format brush armed, Shift and a release paint the current record;
  // an open cell editor hands its text over first, as before any command.
  if ((event->modifiers() & Qt::ShiftModifier) && c_.Quota().BrushArmed()) {
    CommitEditor();
    c_.Quota().GridMouseUp(true);
  }
  if (at.isValid() && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
    c_.CellClicked(at.row() + 1, at.column());
}

}  // namespace takeoff::qtui
