/*
 * Presents the controller's display rows as a table. Controller rows count from 1, so model row r
 * is controller row r+1. rows_ caches the row count and changes only in Reset. A RowsReset
 * notification rebuilds the model, and it is delayed while setData is handing over an edit. A
 * RowChanged notification repaints one row, or every row when Row is 0. setData turns the editor's
 * text into a TypeIntoCell call, or into a refused character when the text cannot be encoded.
 */
#include "qt/record_grid_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "qt/fonts.h"
#include "qt/qt_text.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {
namespace {

QColor ToQColor(const ui::Rgb& c) { return QColor(c.R, c.G, c.B); }

}  // namespace

RecordGridModel::RecordGridModel(ui::MainController& controller, QObject* parent)
    : QAbstractTableModel(parent), c_(controller), rows_(controller.DisplayRowCount()) {
  subscription_ = ui::Subscription(c_.Changes(), [this](const ui::Change& c) { Changed(c); });
}

void RecordGridModel::Changed(const ui::Change& change) {
  switch (change.Kind) {
    case ui::ChangeKind::RowsReset:
      if (committing_) {
        // Not under the view while it hands an editor's text over: right after.
        if (!resetWaiting_) {
          // resetWaiting_ makes sure several RowsReset notifications during one commit queue only
          // one Reset.
          resetWaiting_ = true;
          QMetaObject::invokeMethod(this, [this] { Reset(); }, Qt::QueuedConnection);
        }
        return;
      }
      Reset();
      break;
    case ui::ChangeKind::RowChanged:
      // While a reset is waiting, rows_ may be out of date, so row updates are dropped and the
      // waiting reset repaints everything. For example, Row 3 repaints model row 2, and a Row
      // beyond rows_ is ignored.
      if (rows_ == 0 || resetWaiting_) return;
      if (change.Row == 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
      else if (change.Row <= rows_)
        emit dataChanged(index(change.Row - 1, 0), index(change.Row - 1, columnCount() - 1));
      break;
    default:
      break;
  }
}

void RecordGridModel::Reset() {
  // The flag is cleared first so that row updates after this reset are handled again.
  resetWaiting_ = false;
  beginResetModel();
  rows_ = c_.DisplayRowCount();
  endResetModel();
  emit rowsMadeAnew();
}

int RecordGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int RecordGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(ui::RecordColumns().size());
}

QVariant RecordGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  const int row = index.row() + 1;
  const ui::GridColumn& col = ui::RecordColumns()[static_cast<std::size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
      // Display text passes through WithAxisLabelStandIns, while EditRole returns the cell text as
      // stored, so the editor starts from that text.
      return WithAxisLabelStandIns(FromCp936(c_.CellText(row, index.column())));
    case Qt::EditRole:
      return FromCp936(c_.CellText(row, index.column()));
    case Qt::ForegroundRole: {
      // The cell's own look wins, then the column's default. With neither, the view's style
      // applies.
      const ui::CellLook look = c_.Look(row, index.column(), false);
      if (look.Text) return QBrush(ToQColor(*look.Text));
      if (col.Text) return QBrush(ToQColor(*col.Text));
      return {};
    }
    case Qt::BackgroundRole: {
      const ui::CellLook look = c_.Look(row, index.column(), false);
      if (look.Background) return QBrush(ToQColor(*look.Background));
      if (col.Background) return QBrush(ToQColor(*col.Background));
      return {};
    }
    case Qt::TextAlignmentRole:
      return col.Centred ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const ui::GridColumn& col = ui::RecordColumns()[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return FromCp936(col.Title);
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
  if (role == Qt::FontRole) {
    QFont f(QStringLiteral("宋体"));
    // The header font's pixel size comes from the column's TitleHeight.
    f.setPixelSize(col.TitleHeight);
    return f;
  }
  return {};
}

Qt::ItemFlags RecordGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!ui::RecordColumns()[static_cast<std::size_t>(index.column())].ReadOnly) f |= Qt::ItemIsEditable;
  return f;
}

bool RecordGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_) return false;
  // At once, into the record the editor was opened on: the controller shows any
  // message once the event loop is free, and the rows made anew wait for the view to
  // be done with its editor.
  const QString text = value.toString();
  // committing_ is set only around the hand-over to the controller, and a RowsReset raised during
  // it is delayed.
  committing_ = true;
  if (const std::optional<std::string> cp = TryToCp936(text))
    c_.TypeIntoCell(index.row() + 1, index.column(), *cp);
  else
    c_.RefuseCharacter(FirstOutsideCodePage(text));
  committing_ = false;
  return true;
}

QModelIndex RecordGridModel::CurrentIndex() const {
  const int row = c_.CurrentDisplayRow();
  // Returns an invalid index when the controller's current row is 0 or beyond the cached rows_.
  if (row < 1 || row > rows_) return {};
  return index(row - 1, c_.Column());
}

}  // namespace takeoff::qtui
