#pragma once
// The record grid: a table view over RecordGridModel. Every key and click that moves,
// selects or edits goes to the controller as one action; the current cell and the
// highlighted rows follow the controller's change events.
//
// Keys as a surveyor expects them: Enter and Tab move on through the columns (Enter
// skipping the read-only ones), Shift+Tab back, both wrapping to the next or previous
// row and never leaving the grid; a typed key replaces the cell's text, a
// double-click edits at its end.
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/change_channel.h"

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class RecordGridModel;
class RecordGridView;

// The cell editors: a text box, a pick list for the unit, and a "…" button for code
// and name.
class RecordCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  RecordCellDelegate(ui::MainController& controller, RecordGridView& view);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
  void buttonClicked(int column) const;

protected:
  // The model's colours, then the focused cell's own look over them.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
  ui::MainController& c_;
  RecordGridView& view_;
};

class RecordGridView : public QTableView {
  Q_OBJECT
public:
  RecordGridView(ui::MainController& controller, RecordGridModel& model, QWidget* parent = nullptr);
  using QTableView::edit;

  // The cell whose editor is open; invalid when none is.
  QModelIndex EditingIndex() const { return state() == EditingState ? currentIndex() : QModelIndex(); }
  // The open editor's text goes to the controller (before the grid's node changes).
  void CommitEditor();
  // Whether the open editor was opened by a typed key (it then starts empty).
  bool OpenedByKey() const { return openedByKey_; }
  // The formula column takes the width the others leave.
  void FitColumns();

signals:
  void formulaBoxRequested();

protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void focusOutEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // No jumping to a cell that starts with the typed text: a key edits the current cell.
  void keyboardSearch(const QString&) override {}

private:
  void Changed(const ui::Change& change);
  void FollowCurrent();
  void FollowSelection();
  void Key(int key);

  ui::MainController& c_;
  RecordGridModel& model_;
  bool following_ = false;   // the view moves as the controller says: nothing to forward
  bool forwarding_ = false;  // the view moved as the user said: nothing to follow
  bool movingCurrent_ = false;
  bool openedByKey_ = false;
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
