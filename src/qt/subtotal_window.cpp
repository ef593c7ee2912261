#include "qt/subtotal_window.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <string_view>

#include "qt/pane_parts.h"
#include "qt/qt_text.h"
#include "ui/main_controller.h"
#include "ui/subtotal_preview.h"

namespace takeoff::qtui {
namespace {

using ui::SubtotalPreview;

// The grid's look: 宋体 of 14 pixels on light yellow cells.
constexpr int kFontPixels = 14;
const QColor kCellBackground(255, 255, 225);
// The window's client height; the width is the columns'.
constexpr int kClientHeight = 320;

// The subtotal table as the controller shows it; reset whenever the controller says
// the table was filled anew.
class SubtotalModel : public QAbstractTableModel {
public:
  SubtotalModel(ui::MainController& c, QObject* parent) : QAbstractTableModel(parent), c_(c) {
    rows_ = c_.Subtotal().RowCount();
    subscription_ = ui::Subscription(c_.Subtotal().Changes(), [this](const ui::Change& ch) {
      if (ch.Kind != ui::ChangeKind::RowsReset) return;
      beginResetModel();
      rows_ = c_.Subtotal().RowCount();
      endResetModel();
    });
  }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(SubtotalPreview::Columns().size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rows_) return {};
    if (role == Qt::DisplayRole)
      return FromCp936(c_.Read([&] { return c_.Subtotal().CellText(index.row() + 1, index.column()); }));
    if (role == Qt::TextAlignmentRole)
      return IsQuantity(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return FromCp936(SubtotalPreview::Columns()[static_cast<std::size_t>(section)].Title);
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }

  static bool IsQuantity(int column) {
    return std::string_view(SubtotalPreview::Columns()[static_cast<std::size_t>(column)].Field) == "Val";
  }

private:
  ui::MainController& c_;
  int rows_ = 0;  // the row count the view was last told
  ui::Subscription subscription_;
};

}  // namespace

SubtotalWindow::SubtotalWindow(ui::MainController& controller, QWidget* mainWindow)
    // A window of its own beside the main window, not a tool window: minimising it
    // minimises it alone (a tool window takes the main window along).
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QString::fromLatin1(ui::ToolWindowClass(ui::ToolWindow::Subtotal)));
  setWindowTitle(FromCp936(SubtotalPreview::Caption()));

  grid_ = new QTableView(this);
  // Not "DBGrid1": the main window finds its record grid by that name among its
  // children, this window included.
  grid_->setObjectName(QStringLiteral("PrvGrid"));
  grid_->setFont(SongTi(kFontPixels));
  grid_->horizontalHeader()->setFont(SongTi(kFontPixels));
  QPalette p = grid_->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(g, QPalette::Base, kCellBackground);
  grid_->setPalette(p);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid_->font()).height() + 4);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid_->setModel(new SubtotalModel(controller, grid_));

  // The quantity column's width, left to the field: twelve digits of the font.
  const int quantityWidth = QFontMetrics(grid_->font()).horizontalAdvance(QStringLiteral("000000000000")) + 8;
  int width = 0;
  const auto& columns = SubtotalPreview::Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int w = columns[i].Width > 0 ? columns[i].Width : quantityWidth;
    grid_->setColumnWidth(static_cast<int>(i), w);
    width += w;
  }
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setStretchLastSection(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  const int frame = 2 * grid_->frameWidth();
  setFixedSize(width + grid_->verticalScrollBar()->sizeHint().width() + frame, kClientHeight);
}

// The grid and its model go while the controller they read is still there.
SubtotalWindow::~SubtotalWindow() { delete grid_; }

}  // namespace takeoff::qtui
