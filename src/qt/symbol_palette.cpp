/*
 * Builds the symbol palette, a fixed-size tool window holding a grid filled from a SymbolGrid core
 * and a magnifier box floating over the grid's viewport. The core reads the symbol file in the
 * constructor and owns all decisions: a cell click goes to it first, and the window then reads
 * back whether the magnifier shows, its text and the cell it covers. A click on the magnifier goes
 * to the core through the controller's Guarded call. Each time the palette becomes the active
 * window, the core takes the controller's insertion target as the place its symbols are pasted.
 */
#include "qt/symbol_palette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/main_controller.h"
#include "qt/qt_text.h"

namespace takeoff::qtui {

namespace {

// The grid's look: ten columns 38 wide, rows 20 high, 宋体 11 points, 410 × 144.
constexpr int kColumnWidth = 38;
constexpr int kRowHeight = 20;

}  // namespace

SymbolMagnifier::SymbolMagnifier(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("Tmyedit"));
  setReadOnly(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(55, 32);
  setFont(QFont(QStringLiteral("宋体"), 18));
  QPalette p = palette();
  // Tool-tip colours for the background and the text in all three colour groups, so the box looks
  // the same whether or not its window is active.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Base, p.color(g, QPalette::ToolTipBase));
    p.setColor(g, QPalette::Text, p.color(g, QPalette::ToolTipText));
  }
  setPalette(p);
  // Hidden until a cell click that the core answers with a visible magnifier.
  hide();
}

void SymbolMagnifier::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  // Only a left-button release that is still inside the box counts, so a press dragged out of it
  // and released elsewhere emits nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

// The focus stays where it was: a focus that reaches the box anyway is handed back.
void SymbolMagnifier::focusInEvent(QFocusEvent* event) {
  event->ignore();
  clearFocus();
}

SymbolPalette::SymbolPalette(ui::MainController& controller, QWidget* mainWindow,
                             const std::filesystem::path& symbolFile)
    : QWidget(mainWindow, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      c_(controller), core_(controller.Host()) {
  setObjectName(QStringLiteral("TfmFhAndWj"));
  setWindowTitle(QStringLiteral("插入符号"));

  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("TMyStingGrid"));
  grid_->setFont(QFont(QStringLiteral("宋体"), 11));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  for (QHeaderView* h : {grid_->horizontalHeader(), grid_->verticalHeader()}) {
    h->setMinimumSectionSize(1);
    h->setSectionResizeMode(QHeaderView::Fixed);
  }
  grid_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid_->setShowGrid(true);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // 144 pixels at 20 per row show about seven rows; the always-on vertical scroll bar reaches the
  // rest.
  grid_->setFixedSize(410, 144);

  // The file must be read before the grid is sized, because the row count and every cell text come
  // from the core.
  core_.FillFromFile(symbolFile);
  grid_->setColumnCount(ui::SymbolGrid::kColumns);
  grid_->setRowCount(core_.RowCount());
  for (int row = 0; row < core_.RowCount(); ++row)
    for (int col = 0; col < ui::SymbolGrid::kColumns; ++col) {
      auto* item = new QTableWidgetItem(FromCp936(core_.Cell(row, col)));
      // No ItemIsEditable, so a cell can be selected and clicked but never edited.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      grid_->setItem(row, col, item);
    }

  // A child of the viewport, so the positions it is moved to are in viewport coordinates, the same
  // ones visualRect returns.
  magnifier_ = new SymbolMagnifier(grid_->viewport());
  connect(grid_, &QTableWidget::cellClicked, this, &SymbolPalette::CellClicked);
  // The lambda captures this; the connection lives only as long as the palette, which owns the
  // magnifier through the grid.
  connect(magnifier_, &SymbolMagnifier::clicked, this, [this] { c_.Guarded([this] { core_.ClickMagnifier(); }); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  // A single fixed border, centred on the screen.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  // The main window's screen when there is one, else the primary screen; centred within the area
  // not taken by task bars.
  if (QScreen* screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void SymbolPalette::CellClicked(int row, int column) {
  core_.ClickCell(row, column);
  // The core decides whether this click shows the magnifier; when it does not, the box is left as
  // it is.
  if (!core_.MagnifierVisible()) return;
  magnifier_->setText(FromCp936(core_.MagnifierText()));
  // The box goes over the cell the core names, not necessarily the clicked one, its top left on
  // the cell's top left.
  magnifier_->move(grid_->visualRect(grid_->model()->index(core_.MagnifierRow(), core_.MagnifierCol())).topLeft());
  magnifier_->show();
  // raise keeps it above the viewport's other children.
  magnifier_->raise();
}

bool SymbolPalette::event(QEvent* event) {
  // The palette becomes active: its symbols go where the user last worked.
  if (event->type() == QEvent::WindowActivate) core_.SetPasteTarget(c_.InsertionTarget());
  return QWidget::event(event);
}

}  // namespace takeoff::qtui
