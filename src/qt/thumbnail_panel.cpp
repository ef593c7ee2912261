#include "qt/thumbnail_panel.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "data/table.h"
#include "qt/pic_draw_grid.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {
namespace {

constexpr int kRowPitch = PicDrawGrid::kRowHeight + PicDrawGrid::kLineWidth;
constexpr int kMostRows = 3;  // rows shown at once where the grid area has room

}  // namespace

ThumbnailPanel::ThumbnailPanel(ui::MainController& controller, QWidget* over, QWidget* after, QWidget* parent)
    : QFrame(parent), c_(controller), over_(over), after_(after) {
  setObjectName(QStringLiteral("PnPic"));
  setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = new PicDrawGrid(this);
  grid_->setObjectName(QStringLiteral("PicGrid"));
  // The controller chooses the template of a clicked cell and moves the library's
  // cursor itself: the grid moves nothing.
  grid_->SetGuard([](const std::function<void()>&) {});
  layout->addWidget(grid_);
  connect(grid_, &PicDrawGrid::clicked, this,
          [this](int col, int row) { c_.Templates().PickThumbnail(row * grid_->ColCount() + col); });
  connect(grid_, &PicDrawGrid::exited, this, [this] {
    if (c_.Templates().ThumbnailsShown()) c_.Templates().HideThumbnails();
  });
  grid_->installEventFilter(this);
  over_->installEventFilter(this);
  subscription_ = ui::Subscription(c_.Templates().Changes(), [this](const ui::Change& c) {
    if (c.Kind == ui::ChangeKind::BoxesChanged) Follow();
  });
  // Another group chosen while the panel is up: its templates.
  groupSubscription_ = ui::Subscription(c_.Changes(), [this](const ui::Change& c) {
    if (c.Kind == ui::ChangeKind::GroupTabsChanged && !isHidden()) Load();
  });
  hide();
}

void ThumbnailPanel::Follow() {
  const bool shown = c_.Templates().ThumbnailsShown();
  if (shown && isHidden()) {
    Load();
    Place();
    show();
    raise();
    grid_->setFocus(Qt::OtherFocusReason);
  } else if (!shown && !isHidden()) {
    // Left by a key or by a choice: the parameters are typed next.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f) && after_) after_->setFocus(Qt::OtherFocusReason);
    hide();
  }
}

void ThumbnailPanel::Load() {
  int current = -1;
  c_.Read([&] {
    data::Table& library = c_.CurrentLibrary();
    if (!library.Active()) return;
    // The grid reads every template from the first on; the current one stays current,
    // as the panel and the generation read it.
    const int at = library.RecNo();
    grid_->SetPicDataSet(&library);
    if (at > 0 && library.RecNo() != at) library.SetRecNo(at);
    current = at - 1;
  });
  if (current >= 0) grid_->SetCurrentCell(current % grid_->ColCount(), current / grid_->ColCount());
}

void ThumbnailPanel::Place() {
  // Over the lower left of the record grid, down to the formula panel: as many whole
  // rows as the grid has room for (up to three), the rest scrolled to.
  const QRect area = over_->geometry();
  const int frames = 2 * frameWidth() + 2 * grid_->frameWidth();
  const int fit = std::max(1, (area.height() - frames) / kRowPitch);
  const int rows = std::clamp(grid_->RowCount(), 1, std::min(fit, kMostRows));
  const int height = std::min(rows * kRowPitch + frames, std::max(area.height(), kRowPitch / 2));
  const int width = std::min(grid_->sizeHint().width() + 2 * frameWidth(), std::max(area.width(), 1));
  setGeometry(area.left(), std::max(area.top(), area.bottom() + 1 - height), width, height);
}

void ThumbnailPanel::Leave() {
  if (c_.Templates().ThumbnailsShown())
    c_.Templates().HideThumbnails();
  else if (after_)
    after_->setFocus(Qt::OtherFocusReason);
}

bool ThumbnailPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == over_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move) && !isHidden()) {
    Place();
  } else if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      Leave();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace takeoff::qtui
