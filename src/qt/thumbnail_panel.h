#pragma once
// The thumbnail panel PnPic with its grid PicGrid: the templates of the current group,
// three to a row, floating over the lower left of the record grid above the formula
// panel. The template panel's controller decides when it shows (a click on the
// template's picture) and what a click on a cell chooses; the panel follows its
// BoxesChanged. Leaving it by a key (Esc, Tab) hides it and puts the focus into the
// parameter grid; the focus taken by a click elsewhere stays where the click put it.
#include <QFrame>

#include "ui/change_channel.h"

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class PicDrawGrid;

class ThumbnailPanel : public QFrame {
  Q_OBJECT
public:
  // `over`: the widget whose lower left the panel covers (a sibling under the same
  // parent); `after`: the control that takes the focus when the panel is left by a key.
  ThumbnailPanel(ui::MainController& controller, QWidget* over, QWidget* after, QWidget* parent);

  PicDrawGrid* Grid() const { return grid_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Follow();
  void Load();
  void Place();
  void Leave();  // by a key: hidden, the focus to `after`

  ui::MainController& c_;
  QWidget* over_;
  QWidget* after_;
  PicDrawGrid* grid_ = nullptr;
  ui::Subscription subscription_, groupSubscription_;
};

}  // namespace takeoff::qtui
