#pragma once
// The subtotal preview TfmPrvNow ("当前页小计预览"): one read-only grid over the
// subtotal table, filling a window of fixed size with a system menu and a minimise
// button. Not modal; the main window creates it on first use and keeps it (closing
// only hides it). The grid follows the core's SubtotalPreview events only.
#include <QWidget>

class QTableView;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class SubtotalWindow : public QWidget {
  Q_OBJECT
public:
  SubtotalWindow(ui::MainController& controller, QWidget* mainWindow);
  ~SubtotalWindow() override;

  QTableView* Grid() const { return grid_; }

private:
  QTableView* grid_ = nullptr;
};

}  // namespace takeoff::qtui
