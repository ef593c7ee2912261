/*
 * Builds the formula-library panel and keeps it in step with the controller's template panel. User
 * actions go one way: typed parameter values, ticks, the selected item and the chosen group tab
 * are handed to the controller through TypeParameter, Tick, SelectSubItem and SelectGroupTab.
 * Changes come back the other way through two subscriptions, which call FollowTabs, FollowItems
 * and FollowParameters to refill the widgets from the controller's state. Each Follow method sets
 * following_ while it runs, so the signals that its own widget updates raise are not sent back to
 * the controller. Text crosses between the two as code page 936, converted with FromCp936 and
 * TryToCp936.
 */
#include "qt/formula_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

#include "qt/annotation_fields.h"
#include "qt/db_image.h"
#include "qt/qt_text.h"
#include "ui/template_panel.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {
namespace {

constexpr int kValueRow = 1;  // row 0 holds the parameters' keys

// The value cells' editor hands every change over as it is typed: a command run from
// its keys (Ctrl+Enter generates) finds the value the editor shows.
class ParameterDelegate : public QStyledItemDelegate {
public:
  // typed_ receives the column and the editor's text on each user edit; the delegate is parented
  // to the grid, so it outlives the editors that call into it.
  ParameterDelegate(QObject* parent, std::function<void(int column, const QString& text)> typed)
      : QStyledItemDelegate(parent), typed_(std::move(typed)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Only line editors are hooked. textEdited fires for the user's typing and not for text set by
    // code, so filling the editor with the cell's value sends nothing.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      const int column = index.column();
      // The line edit is the connection's context, so the connection ends when the editor is
      // destroyed on closing.
      connect(line, &QLineEdit::textEdited, line, [this, column](const QString& text) { typed_(column, text); });
    }
    return editor;
  }

private:
  std::function<void(int, const QString&)> typed_;
};

// The parameter grid's keys: Enter moves to the next value and, from the last, to the
// next control; Tab does the same except in the first column, where it leaves the
// grid at once; Shift+Tab goes back. The keys row is never the current one.
class ParameterGridView : public QTableWidget {
public:
  using QTableWidget::QTableWidget;
  // Esc closed the editor of `column`: what was typed into it is taken back.
  std::function<void(int column)> Reverted;

protected:
  bool event(QEvent* event) override {
    // Tab is caught here, before the widget's own key handling, and is consumed in every case.
    // While an editor is open, a Tab typed into it arrives instead as the EditNextItem or
    // EditPreviousItem hint of closeEditor.
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
          !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (state() != EditingState)
          Move(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? Step::Back : Step::Tab);
        return true;
      }
    }
    return QTableWidget::event(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    // The keypad flag is dropped so the keypad's Enter counts as a plain Enter. Ctrl+Enter and
    // other modified Enters fall through to the base class.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // An editor's Enter reaches here too; it moves on once the editor has closed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
      if (state() != EditingState) Move(Step::Enter);
      return;
    }
    QTableWidget::keyPressEvent(event);
  }

  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    // The column is read before the base class closes the editor.
    const int column = currentColumn();
    // The base class gets NoHint so it does no moving or reopening of its own; the real hint is
    // acted on below, after the close.
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The delegate has already handed over each keystroke, so an Esc must be reported for the
    // controller's value to be restored.
    if (hint == QAbstractItemDelegate::RevertModelCache && Reverted) Reverted(column);
    if (hint == QAbstractItemDelegate::SubmitModelCache) Move(Step::Enter);
    if (hint == QAbstractItemDelegate::EditNextItem) Move(Step::Tab);
    if (hint == QAbstractItemDelegate::EditPreviousItem) Move(Step::Back);
  }

  void focusInEvent(QFocusEvent* event) override {
    // Focus arriving from outside selects a value cell: the current column if there is one, else
    // column 0, because currentColumn is -1 when nothing is current.
    if (currentRow() != kValueRow && columnCount() > 0)
      setCurrentCell(kValueRow, std::max(currentColumn(), 0), QItemSelectionModel::ClearAndSelect);
    QTableWidget::focusInEvent(event);
  }

private:
  enum class Step { Enter, Tab, Back };

  void Move(Step step) {
    // Example with three columns: Enter or Tab from column 1 selects column 2. Enter from column 2
    // gives 3 >= 3, so focus moves to the next control. Tab or Shift+Tab from column 0 leaves the
    // grid forward or back.
    const int column = std::max(currentColumn(), 0);
    if (step == Step::Back) {
      if (column == 0)
        focusPreviousChild();
      else
        setCurrentCell(kValueRow, column - 1, QItemSelectionModel::ClearAndSelect);
    } else if ((step == Step::Tab && column == 0) || column + 1 >= columnCount()) {
      focusNextChild();
    } else {
      setCurrentCell(kValueRow, column + 1, QItemSelectionModel::ClearAndSelect);
    }
  }
};

}  // namespace

FormulaPanel::FormulaPanel(ui::MainController& controller, QWidget* parent) : QWidget(parent), c_(controller) {
  // Of the 213 pixels, the 60-pixel grid and the 127-pixel lower row leave 26 for the tab bar,
  // since margins and spacing are 0.
  setFixedHeight(213);
  auto* pl = new QVBoxLayout(this);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->setSpacing(0);
  // Two rows, for the keys and the values; FollowParameters sets the number of columns.
  auto* params = new ParameterGridView(2, 1, this);
  params_ = params;
  // Tab is left to ParameterGridView's own Move rather than to the view's cursor movement.
  params_->setTabKeyNavigation(false);
  params_->setItemDelegate(new ParameterDelegate(params_, [this](int column, const QString& text) {
    // What cannot be stored waits for the editor to close, where it is refused.
    if (const std::optional<std::string> value = TryToCp936(text)) c_.Templates().TypeParameter(column, *value);
  }));
  // Esc leaves the cell with its text from before editing. Sending that text again replaces the
  // value that was handed over keystroke by keystroke.
  params->Reverted = [this](int column) {
    if (QTableWidgetItem* cell = params_->item(kValueRow, column))
      if (const std::optional<std::string> value = TryToCp936(cell->text())) c_.Templates().TypeParameter(column, *value);
  };
  params_->setObjectName(QStringLiteral("StrG"));
  params_->setToolTip(QStringLiteral("参数允许输入表达式、自定义变量"));
  params_->setFixedHeight(60);
  params_->horizontalHeader()->hide();
  params_->verticalHeader()->hide();
  params_->horizontalHeader()->setDefaultSectionSize(100);
  // The keys and the values both in view, without a bar to scroll between them.
  params_->verticalHeader()->setMinimumSectionSize(1);
  // Two rows of 28 take 56 of the grid's 60 pixels.
  params_->verticalHeader()->setDefaultSectionSize(28);
  params_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The same object as params_, handed out by ParameterGrid(); MainWindow uses it to tell where
  // the focus is and to set it.
  parameterGrid_ = params_;
  pl->addWidget(params_);
  auto* lower = new QWidget(this);
  lower->setFixedHeight(127);
  auto* ll = new QHBoxLayout(lower);
  ll->setContentsMargins(0, 0, 0, 0);
  // The current template's picture; black (an empty shape) until a library is loaded.
  shapeImage_ = new DbImage(QSize(120, 120), lower);
  shapeImage_->setObjectName(QStringLiteral("MyDBImage"));
  shapeImage_->setToolTip(QStringLiteral("点击后可选择相应的图形"));
  shapeImage_->SetPicField("Pic");
  shapeImage_->SetPicNameField("PicName");
  ll->addWidget(shapeImage_);
  // A click on the picture asks the controller to show the thumbnails to choose from.
  connect(shapeImage_, &DbImage::clicked, this, [this] { c_.Templates().ShowThumbnails(); });
  items_ = new QListWidget(lower);
  items_->setObjectName(QStringLiteral("CkLBoxBDS"));
  items_->setToolTip(QStringLiteral("选择需要计算的项目"));
  ll->addWidget(items_, 1);
  annotations_ = new AnnotationFields(controller, QString(), lower);
  annotations_->setFixedWidth(416);
  ll->addWidget(annotations_);
  pl->addWidget(lower);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("TabControl1"));
  tabs_->setShape(QTabBar::RoundedSouth);
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  pl->addWidget(tabs_);
  // Only user choices reach the controller. Rebuilding the tabs in FollowTabs also fires
  // currentChanged, including -1 while the bar is empty.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
    if (!following_ && tab >= 0) c_.SelectGroupTab(tab);
  });
  subscription_ = ui::Subscription(c_.Changes(), [this](const ui::Change& c) {
    if (c.Kind == ui::ChangeKind::GroupTabsChanged) FollowTabs();
  });
  // itemChanged also fires when FollowItems adds items or sets check states; following_ keeps
  // those from being sent as ticks.
  connect(items_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!following_) c_.Templates().Tick(items_->row(item), item->checkState() == Qt::Checked);
  });
  connect(items_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!following_) c_.Templates().SelectSubItem(row);
  });
  // Row 1 is the value row, and changes to a key cell are ignored. The committed text is either
  // handed over or refused by its first character outside code page 936.
  connect(params_, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (following_ || row != 1) return;
    if (const std::optional<std::string> text = TryToCp936(params_->item(row, column)->text()))
      c_.Templates().TypeParameter(column, *text);
    else
      c_.RefuseCharacter(FirstOutsideCodePage(params_->item(row, column)->text()));
  });
  templateSubscription_ = ui::Subscription(c_.Templates().Changes(), [this](const ui::Change& c) {
    // RowsReset rebuilds the item list. RowChanged only refreshes the ticks and the selection,
    // unless the number of items has changed.
    if (c.Kind == ui::ChangeKind::RowsReset || c.Kind == ui::ChangeKind::RowChanged) FollowItems(c.Kind == ui::ChangeKind::RowsReset);
    if (c.Kind == ui::ChangeKind::BoxesChanged) FollowParameters();
  });
  // Filled once here from the controller's current state.
  FollowTabs();
  FollowItems(true);
  FollowParameters();
}

void FormulaPanel::FollowItems(bool reset) {
  following_ = true;
  const ui::TemplatePanel& p = c_.Templates();
  // The list and the picture are rebuilt only on a reset or when the item count differs; otherwise
  // the items stay and only their ticks and the selection change.
  if (reset || items_->count() != static_cast<int>(p.SubItems().size())) {
    // The template's picture with its name, from the library it is shown from.
    c_.Read([&] { shapeImage_->SetPicDataSet(&c_.CurrentLibrary()); });
    items_->clear();
    for (const std::string& text : p.SubItems()) {
      auto* item = new QListWidgetItem(FromCp936(text), items_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
  }
  // Ticks are indexed by row and are applied again on every call, whether or not the list was
  // rebuilt.
  for (int i = 0; i < items_->count(); ++i)
    items_->item(i)->setCheckState(p.Ticks()[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
  // Selected() may be -1, which leaves no current row.
  if (items_->currentRow() != p.Selected()) items_->setCurrentRow(p.Selected());
  following_ = false;
}

void FormulaPanel::FollowParameters() {
  following_ = true;
  const formulas::ParameterGrid& g = c_.Templates().Grid();
  // One column per key; values are read at the same index, so Values must have an entry for each
  // key.
  params_->setColumnCount(static_cast<int>(g.Keys.size()));
  for (int col = 0; col < static_cast<int>(g.Keys.size()); ++col) {
    auto* key = new QTableWidgetItem(FromCp936(g.Keys[static_cast<std::size_t>(col)]));
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    key->setTextAlignment(Qt::AlignCenter);
    // setItem takes ownership and replaces the old item; the cellChanged signal it fires is
    // ignored while following_ is set.
    params_->setItem(0, col, key);
    auto* value = new QTableWidgetItem(FromCp936(g.Values[static_cast<std::size_t>(col)]));
    // A column without a key gets a value cell that cannot be edited.
    if (g.Keys[static_cast<std::size_t>(col)].empty()) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
    params_->setItem(1, col, value);
  }
  following_ = false;
}

void FormulaPanel::FollowTabs() {
  following_ = true;
  const std::vector<std::string>& groups = c_.GroupTabs();
  // The tabs are rebuilt only when their count or any of their texts differs, so an unchanged list
  // keeps its current tab and scroll position.
  bool same = tabs_->count() == static_cast<int>(groups.size());
  for (int i = 0; same && i < tabs_->count(); ++i)
    same = tabs_->tabText(i) == FromCp936(groups[static_cast<std::size_t>(i)]);
  if (!same) {
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (const std::string& g : groups) tabs_->addTab(FromCp936(g));
  }
  // An index outside the tabs, such as -1, leaves the current tab as it is.
  if (c_.GroupTab() >= 0 && c_.GroupTab() < tabs_->count()) tabs_->setCurrentIndex(c_.GroupTab());
  following_ = false;
}

}  // namespace takeoff::qtui
