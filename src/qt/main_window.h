#pragma once
// The main window: menus, tool bars, pop-up menus and the status bar built from the
// core's command table, the project pane on the left and the record area on the
// right, the tool windows and the five-second timer. Every action goes to the
// MainController, which decides what happens; the window follows its change events.
// Work the controller leaves for an idle event loop (messages and windows of actions
// that came from inside a view, hand-overs) is run once no dialog or menu is open.
#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <string>

#include "qt/qt_host.h"
#include "ui/change_channel.h"
#include "qt/qt_report_device.h"
#include "ui/main_controller.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTextEdit;
class QTimer;
class QToolBar;
class QTreeView;

namespace takeoff::qtui {

class QuotaPopup;
class ProjectPane;
class RecordArea;
class RecordGridView;

class MainWindow : public QMainWindow, public MainWindowHooks {
  Q_OBJECT
public:
  MainWindow(QtHost& host, engine::Evaluator& evaluator, std::filesystem::path programFolder);
  ~MainWindow() override;

  ui::MainController& Controller() { return c_; }
  QAction* Action(const std::string& name) const;
  RecordGridView* Grid() const;
  QTreeView* Tree() const;
  QLineEdit* FieldBox() const;
  RecordArea* Records() const { return records_; }
  ProjectPane* Project() const { return project_; }
  QTimer* Timer() const { return timer_; }
  QLabel* StatusPanel(int i) const { return status_[static_cast<std::size_t>(i)]; }
  QToolBar* QuotaBar() const { return quotaBar_; }
  QComboBox* QuotaBox() const { return quotaBox_; }
  QuotaPopup* Popup() const { return popup_; }
  // The tool window of a kind, once it was opened.
  QWidget* ToolWindow(ui::ToolWindow window) const;

  // After the first showing: the command-line file and the About window.
  void FirstShown(const std::optional<std::string>& argument);
  // A file handed over by a second instance: opened once the event loop is free.
  void HandOver(const QString& path);

  // MainWindowHooks.
  QWidget* ControlNamed(const QString& objectName) override;
  platform::FocusControl FocusedControl() override;
  void FocusControl(platform::FocusControl control) override;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void BuildActions();
  void BuildMenus();
  void BuildToolBars();
  void BuildStatusBar();
  void Changed(const ui::Change& change);
  void ShowCommands();
  void ShowStatus();
  void ShowRecentFiles();
  void ShowLibraries();
  void PlacePopup();
  void ShowQuotaMenu(const QPoint& at);
  void OpenToolWindow(ui::ToolWindow window);
  void RunCommand(const std::string& name);
  void ShowTreeMenu(const QPoint& at);
  void ShowGridMenu(const QPoint& at, int column);
  // Runs the controller's Idle as soon as no dialog, menu or action holds the loop.
  void ScheduleIdle(int delayMs = 0);
  void RunIdle();
  void WrapToolBars();

  QtHost& host_;
  ui::MainController c_;
  QtReportDevice reports_;
  std::map<std::string, QAction*> actions_;
  QMenu* fileMenu_ = nullptr;
  std::vector<QAction*> recentActions_;
  ProjectPane* project_ = nullptr;
  RecordArea* records_ = nullptr;
  QToolBar* quotaBar_ = nullptr;
  QComboBox* quotaBox_ = nullptr;
  QuotaPopup* popup_ = nullptr;
  std::array<QLabel*, 3> status_{};
  QTimer* timer_ = nullptr;
  std::map<ui::ToolWindow, QPointer<QWidget>> toolWindows_;
  bool idleScheduled_ = false;
  int toolBarsWidth_ = 0;  // the bars side by side, once shown
  ui::Subscription subscription_, quotaSubscription_;
};

}  // namespace takeoff::qtui
