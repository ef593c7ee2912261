/*
 * Lays the core ThumbnailGrid's cells out in a scroll area whose vertical bar counts whole rows.
 * The bar's value is the top row, so CellRect, CellAt and paintEvent all offset rows by it.
 * SetPicDataSet loads the core from a table and keeps the current row within the new row count,
 * and SetCurrentCell moves the bar just enough to bring a cell into view. Presses and arrow keys
 * only move the current cell. A release inside the viewport, Enter or Space runs ClickCurrent,
 * which has the core move the table's record through the guard and then emits clicked.
 */
#include "qt/pic_draw_grid.h"

#include <algorithm>
#include <exception>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>

#include "data/table.h"
#include "qt/painter_canvas.h"

namespace takeoff::qtui {

namespace {

// One cell plus its grid line is 181 pixels, so column 2 starts at x = 362, and row offsets are
// multiples of 181 too.
constexpr int kColPitch = PicDrawGrid::kColWidth + PicDrawGrid::kLineWidth;
constexpr int kRowPitch = PicDrawGrid::kRowHeight + PicDrawGrid::kLineWidth;
const QColor kLineColor(192, 192, 192);  // silver lines on a black grid

// The default guard runs the action and swallows any std::exception, so a refused record move
// never leaves a click or key handler.
void DropFailures(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception&) {
    // A move the table refused leaves the current record where it was.
  }
}

}  // namespace

PicDrawGrid::PicDrawGrid(QWidget* parent) : QAbstractScrollArea(parent), guard_(DropFailures) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // the grid paints all of it
  UpdateScrollBar();
}

void PicDrawGrid::SetPicDataSet(data::Table* table) {
  if (table == nullptr) return;
  setFocus();
  try {
    core_.SetPicDataSet(table);
    table_ = table;
  } catch (const std::exception&) {
    // No picture or name field: nothing to show, and no table for clicks to move.
    const quint16 x = core_.TxtOffSetX, y = core_.TxtOffSetY;
    core_ = shapes::ThumbnailGrid();
    core_.TxtOffSetX = x;
    core_.TxtOffSetY = y;
    table_ = nullptr;
  }
  // Only the row is clamped into the new row count, and with no rows it becomes 0. For example,
  // row 7 in a table of 3 rows becomes row 2. The column is left as it was.
  row_ = std::clamp(row_, 0, std::max(0, RowCount() - 1));
  UpdateScrollBar();
  viewport()->update();
}

// Calling an empty std::function throws, so an empty guard falls back to DropFailures rather than
// being stored.
void PicDrawGrid::SetGuard(Guard guard) { guard_ = guard ? std::move(guard) : Guard(DropFailures); }

void PicDrawGrid::SetTxtOffSet(quint16 x, quint16 y) {
  core_.TxtOffSetX = x;
  core_.TxtOffSetY = y;
  viewport()->update();
}

void PicDrawGrid::SetCurrentCell(int col, int row) {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return;
  col_ = col;
  row_ = row;
  // The grid scrolls only when the row lies outside the rows in view. A row above becomes the top
  // row; a row below becomes the last whole row, so row 5 with 2 rows visible sets the top row to
  // 4.
  QScrollBar* bar = verticalScrollBar();
  if (row < bar->value())
    bar->setValue(row);
  else if (row >= bar->value() + VisibleRows())
    bar->setValue(row - VisibleRows() + 1);
  viewport()->update();
}

int PicDrawGrid::TopRow() const { return verticalScrollBar()->value(); }

QRect PicDrawGrid::CellRect(int col, int row) const {
  return QRect(col * kColPitch, (row - TopRow()) * kRowPitch, kColWidth, kRowHeight);
}

QSize PicDrawGrid::sizeHint() const {
  const int frame = 2 * frameWidth();
  return QSize(3 * kColPitch + frame + verticalScrollBar()->sizeHint().width(), 2 * kRowPitch + frame);
}

// Only whole rows count: a viewport 400 high shows 400 / 181 = 2 rows. A viewport shorter than one
// row still counts as 1, so paging and the bar's page step always move.
int PicDrawGrid::VisibleRows() const { return std::max(1, viewport()->height() / kRowPitch); }

void PicDrawGrid::UpdateScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  // The top row stops where the last VisibleRows rows are in view: 10 rows with 2 visible give a
  // range of 0 to 8.
  bar->setRange(0, std::max(0, RowCount() - VisibleRows()));
  bar->setPageStep(VisibleRows());
  bar->setSingleStep(1);
}

bool PicDrawGrid::CellAt(QPoint pos, int& col, int& row) const {
  // Negative positions are rejected first because integer division truncates toward zero: -5 / 181
  // would be 0 and name the first cell. A point on a grid line belongs to the cell left of it or
  // above it.
  if (pos.x() < 0 || pos.y() < 0) return false;
  col = pos.x() / kColPitch;
  row = pos.y() / kRowPitch + TopRow();
  return col < ColCount() && row < RowCount();
}

void PicDrawGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  painter.fillRect(dirty, Qt::black);
  const int rows = RowCount(), cols = ColCount();
  // The loop paints the whole rows in view plus the partly visible one below them, but never past
  // the last row. With 2 whole rows in view that is rows first to first + 2.
  const int first = TopRow(), last = std::min(rows - 1, first + viewport()->height() / kRowPitch);
  for (int row = first; row <= last; ++row) {
    for (int col = 0; col < cols; ++col) {
      const QRect cell = CellRect(col, row);
      // The cell is tested together with its grid line, so a dirty area covering only the line
      // still repaints the cell beside it.
      if (!cell.adjusted(0, 0, kLineWidth, kLineWidth).intersects(dirty)) continue;
      painter.save();
      // The clip keeps a shape inside its cell. The save/restore pair drops that clip before the
      // next cell and before the focus rectangle is drawn.
      painter.setClipRect(cell, Qt::IntersectClip);
      try {
        PainterCanvas canvas(painter);
        core_.DrawCell(col, row, {cell.left(), cell.top(), cell.left() + kColWidth, cell.top() + kRowHeight}, kColWidth,
                       kRowHeight, canvas);
      } catch (const std::exception&) {
        painter.fillRect(cell, Qt::black);  // a shape that cannot be drawn shows empty
      }
      painter.restore();
      if (col == col_ && row == row_ && hasFocus()) {
        // The focus rectangle on the cell's border, dotted as Windows draws it.
        QPen pen(Qt::white);
        pen.setCosmetic(true);
        pen.setWidth(1);
        pen.setDashPattern({1, 1});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one so its right and bottom edges fall on the cell's last
        // pixels, not on the grid line.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
      }
    }
  }
  // The lines right of every column and below every row, as far as the cells go.
  if (rows > 0) {
    painter.setPen(QPen(kLineColor, 1));
    // The vertical lines run down to the line below the last painted row. The horizontal lines end
    // at the last column's line, at x = cols * 181 - 1.
    const int bottom = CellRect(0, last).bottom() + kLineWidth, right = cols * kColPitch - 1;
    for (int col = 0; col < cols; ++col)
      painter.drawLine(col * kColPitch + kColWidth, 0, col * kColPitch + kColWidth, bottom);
    for (int row = first; row <= last; ++row) {
      const int y = CellRect(0, row).bottom() + kLineWidth;
      painter.drawLine(0, y, right, y);
    }
  }
}

void PicDrawGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
}

// Every position is computed from the bar's value, so scrolling just repaints the viewport rather
// than shifting pixels.
void PicDrawGrid::scrollContentsBy(int, int) { viewport()->update(); }

void PicDrawGrid::mousePressEvent(QMouseEvent* event) {
  // Every press first clears the flag, so a release after a right-button press, or after a press
  // outside the cells, clicks nothing.
  pressed_ = false;
  int col = 0, row = 0;
  if (event->button() != Qt::LeftButton || !CellAt(event->position().toPoint(), col, row)) return;
  pressed_ = true;
  SetCurrentCell(col, row);
}

void PicDrawGrid::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs the left button to have gone down on a cell and come up anywhere inside the
  // viewport. The cell clicked is the current one at release.
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = false;
  if (click) ClickCurrent();
}

void PicDrawGrid::keyPressEvent(QKeyEvent* event) {
  int col = col_, row = row_;
  switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    // Page keys move by the rows in view and clamp the result. Arrow, Home and End moves outside
    // the grid are left to SetCurrentCell, which ignores them; End with no columns gives -1.
    case Qt::Key_PageUp: row = std::max(0, row - VisibleRows()); break;
    case Qt::Key_PageDown: row = std::min(RowCount() - 1, row + VisibleRows()); break;
    case Qt::Key_Home: col = 0; break;
    case Qt::Key_End: col = ColCount() - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (RowCount() > 0) ClickCurrent();
      return;
    // All other keys go to the base class untouched.
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  SetCurrentCell(col, row);
}

void PicDrawGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The focus rectangle is drawn only while the grid has the focus, so a repaint shows or hides
  // it.
  viewport()->update();
}

void PicDrawGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
  // Another window becoming active or a pop-up menu opening is no exit.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) emit exited();
}

void PicDrawGrid::ClickCurrent() {
  const int col = col_, row = row_;
  // The guard runs on the cell and table taken before the call. The clicked signal is emitted even
  // with no table, and even when the guard dropped a failure.
  if (table_ != nullptr) {
    data::Table* table = table_;
    guard_([this, table, col, row] { core_.Click(col, row, *table); });
  }
  emit clicked(col, row);
}

}  // namespace takeoff::qtui
