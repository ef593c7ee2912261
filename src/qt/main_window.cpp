/*
 * Builds the main window and ties it to the controller that it owns as a member. The constructor
 * registers the window and its hooks with the host and starts the controller. It then makes one
 * QAction per command before the menus, tool bars and panes, which find their actions by name
 * through Action. After that the window mostly follows the controller: two subscriptions route the
 * controller's and the quota pane's changes to the Show methods, to tool-window requests and to
 * focus requests. Queued idle work runs from a single-shot timer once no dialog, popup, progress
 * window or action holds the loop. An application-wide event filter lets command keys win over
 * focused controls, hands over the grid's open editor before clicks elsewhere, and tells the
 * controller which of four input controls was last focused or clicked.
 */
#include "qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "qt/about_dialog.h"
#include "qt/batch_quota_dialog.h"
#include "qt/formula_panel.h"
#include "qt/icons.h"
#include "qt/openings_dialog.h"
#include "qt/pane_parts.h"
#include "qt/print_dialog.h"
#include "qt/project_pane.h"
#include "qt/qt_report_device.h"
#include "qt/qt_text.h"
#include "qt/report_preview_dialog.h"
#include "qt/quota_browser_dialog.h"
#include "qt/quota_popup.h"
#include "qt/quota_tree_view.h"
#include "qt/record_area.h"
#include "qt/record_grid_view.h"
#include "qt/settings_dialog.h"
#include "qt/tool_windows.h"
#include "text/gbk.h"

namespace takeoff::qtui {

MainWindow::MainWindow(QtHost& host, engine::Evaluator& evaluator, std::filesystem::path programFolder)
    : host_(host), c_(host, evaluator, std::move(programFolder)), reports_(this) {
  setObjectName(QStringLiteral("FmMain"));
  // The host has the window and its hooks before Startup runs.
  host_.SetMainWindow(this);
  host_.SetHooks(this);
  setMinimumSize(750, 468);
  // The actions come from inside the views' events: their dialogs wait for the loop.
  c_.SetDialogsAtIdle(true);
  c_.SetReportDevice(&reports_);
  c_.Startup();

  // Actions come first: the menus, tool bars and both panes look them up by name, and Action gives
  // null for a name that has not been built yet.
  BuildActions();
  BuildMenus();
  BuildToolBars();
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("Splitter1"));
  // The project pane receives a lookup function rather than the action map.
  project_ = new ProjectPane(c_, [this](const std::string& name) { return Action(name); }, split);
  std::vector<QAction*> functions;
  // Function-menu entries that have no command action are skipped.
  for (const std::string& e : ui::FunctionMenu().Entries)
    if (QAction* a = Action(e)) functions.push_back(a);
  records_ = new RecordArea(c_, Action("Action_Qute"), functions, split);
  split->addWidget(project_);
  split->addWidget(records_);
  // The record area takes any extra width; the project pane starts 202 pixels wide.
  split->setStretchFactor(1, 1);
  split->setSizes({202, 800});
  setCentralWidget(split);
  connect(project_, &ProjectPane::treeMenuRequested, this, &MainWindow::ShowTreeMenu);
  connect(records_, &RecordArea::gridMenuRequested, this, &MainWindow::ShowGridMenu);
  connect(project_, &ProjectPane::quotaMenuRequested, this, &MainWindow::ShowQuotaMenu);
  // The popup is parented to the record area; PlacePopup positions it when the quota pane reports
  // PopupChanged.
  popup_ = new QuotaPopup(c_, records_);
  BuildStatusBar();
  timer_ = new QTimer(this);
  // The controller's TimerTick runs every 5 seconds until closeEvent stops the timer.
  timer_->setInterval(5000);
  connect(timer_, &QTimer::timeout, this, [this] { c_.TimerTick(); });
  timer_->start();

  subscription_ = ui::Subscription(c_.Changes(), [this](const ui::Change& c) { Changed(c); });
  // The quota pane has its own change channel, which covers the library list, the command state
  // and the popup's placement.
  quotaSubscription_ = ui::Subscription(c_.Quota().Changes(), [this](const ui::Change& c) {
    if (c.Kind == ui::ChangeKind::LibrariesChanged) ShowLibraries();
    if (c.Kind == ui::ChangeKind::CommandsChanged) ShowCommands();
    if (c.Kind == ui::ChangeKind::PopupChanged) PlacePopup();
  });
  // Every event of the application passes through eventFilter below until the destructor removes
  // the filter.
  qApp->installEventFilter(this);
  setWindowTitle(FromCp936(c_.Caption()));
  ShowStatus();
  ShowCommands();
  ShowRecentFiles();
  ShowLibraries();
  // What start-up left for the loop (its messages).
  ScheduleIdle();
}

MainWindow::~MainWindow() {
  // The filter and the subscriptions go first, so no event or change reaches a window that is
  // being torn down.
  qApp->removeEventFilter(this);
  subscription_.Reset();
  quotaSubscription_.Reset();
  host_.SetHooks(nullptr);
  // The panes and tool windows hold references into the controller, a member: they
  // go before it, not after in ~QWidget.
  std::vector<QPointer<QObject>> owned;
  // Layouts are left to ~QWidget.
  for (QObject* k : children())
    if (!qobject_cast<QLayout*>(k)) owned.emplace_back(k);
  // A QPointer turns null if its child was destroyed while an earlier one was deleted, and
  // deleting null does nothing.
  for (const QPointer<QObject>& k : owned) delete k.data();
}

RecordGridView* MainWindow::Grid() const { return records_->Grid(); }
QTreeView* MainWindow::Tree() const { return project_->Tree(); }
QLineEdit* MainWindow::FieldBox() const { return records_->FieldBox(); }

QWidget* MainWindow::ToolWindow(ui::ToolWindow window) const {
  auto it = toolWindows_.find(window);
  // Null for a kind that was never opened and for one whose window has been destroyed, since the
  // QPointer then reads null.
  return it == toolWindows_.end() ? nullptr : it->second.data();
}

// --- Building ------------------------------------------------------------------

void MainWindow::BuildActions() {
  for (const ui::Command& cmd : ui::CommandTable()) {
    // The icon, caption and hint come from the command table; a command without an icon file gets
    // a null icon.
    auto* a = new QAction(CommandIcon(cmd.Name), FromCp936(cmd.Caption), this);
    a->setObjectName(QString::fromStdString(cmd.Name));
    a->setToolTip(FromCp936(cmd.Hint));
    if (!cmd.Key.empty()) {
      // The key text is parsed as a portable key sequence, such as "Ctrl+S".
      a->setShortcut(QKeySequence(QString::fromStdString(cmd.Key)));
      a->setShortcutContext(Qt::WindowShortcut);
    }
    const std::string name = cmd.Name;
    if (name == "ActionFormat") a->setCheckable(true);  // pressed while the brush is armed
    // Every action runs through RunCommand, which first hands over an open grid editor's text.
    connect(a, &QAction::triggered, this, [this, name] { RunCommand(name); });
    actions_[name] = a;
    addAction(a);  // the keys work wherever the focus is in the window
  }
}

QAction* MainWindow::Action(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::RunCommand(const std::string& name) {
  // An open cell editor hands its text over first, as leaving it would.
  Grid()->CommitEditor();
  // Exit goes through close(), so closeEvent can ask the controller and the close can be refused.
  if (name == "ActionExit") {
    close();
    return;
  }
  c_.Run(name);
}

void MainWindow::BuildMenus() {
  menuBar()->setFont(SongTi(12));
  for (const ui::MenuLayout& m : ui::MainMenus()) {
    QMenu* menu = menuBar()->addMenu(FromCp936(m.Title));
    for (const std::string& e : m.Entries) {
      if (e == ui::kSeparator)
        menu->addSeparator();
      else if (QAction* a = Action(e))
        menu->addAction(a);
    }
    // The first menu is taken as the file menu; ShowRecentFiles appends the recent files to it.
    if (!fileMenu_) fileMenu_ = menu;
    // The menu whose first entry is ActionInsertGJ tells the controller it is opening, as
    // ShowTreeMenu does for the tree's popup menu.
    if (m.Entries.front() == "ActionInsertGJ")
      connect(menu, &QMenu::aboutToShow, this, [this] { c_.NodeMenuOpened(); });
  }
}

void MainWindow::BuildToolBars() {
  for (const ui::MenuLayout& b : ui::ToolBars()) {
    QToolBar* bar = addToolBar(QString());
    bar->setMovable(true);
    bar->setIconSize(QSize(16, 16));
    bar->setFixedHeight(28);
    for (const std::string& e : b.Entries) {
      if (e == ui::kSeparator)
        bar->addSeparator();
      else if (QAction* a = Action(e))
        bar->addAction(a);
    }
  }
  // The quota-library bar is added last, so WrapToolBars can break the row in front of it.
  quotaBar_ = addToolBar(QString());
  quotaBar_->setObjectName(QStringLiteral("QuotaBar"));
  quotaBar_->setMinimumWidth(201);
  quotaBar_->setFixedHeight(28);
  quotaBox_ = new QComboBox(quotaBar_);
  quotaBox_->setObjectName(QStringLiteral("ComboBox1"));
  quotaBox_->setFixedWidth(200);
  quotaBox_->setMaxVisibleItems(40);
  quotaBox_->setFont(SongTi(12));
  QPalette p = quotaBox_->palette();
  // Navy text both in the list and in the closed box.
  p.setColor(QPalette::Text, QColor(0, 0, 128));
  p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
  quotaBox_->setPalette(p);
  // The prompt shows while no item is current.
  quotaBox_->setPlaceholderText(FromCp936(c_.QuotaBoxText()));
  // activated fires only on the user's choice; a name that does not convert to code page 936 is
  // dropped.
  connect(quotaBox_, &QComboBox::activated, this, [this](int index) {
    if (const std::optional<std::string> name = TryToCp936(quotaBox_->itemText(index)))
      c_.Quota().ChooseLibrary(*name);
  });
  quotaBar_->addWidget(quotaBox_);
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setFixedHeight(24);
  // The first two panels are fixed at 200 and 150 pixels; the third is at least 150.
  const int widths[3] = {200, 150, 150};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* l = new QLabel(bar);
    // The last panel (the selected sub-item's formula) takes the rest of the bar.
    if (i < 2) l->setFixedWidth(widths[i]);
    else l->setMinimumWidth(widths[i]);
    l->setAlignment(i < 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    l->setFont(QFont(QStringLiteral("宋体"), 9));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    bar->addWidget(l, i < 2 ? 0 : 1);
    status_[i] = l;
  }
}

// --- Following the controller --------------------------------------------------

void MainWindow::Changed(const ui::Change& change) {
  switch (change.Kind) {
    case ui::ChangeKind::CaptionChanged: setWindowTitle(FromCp936(c_.Caption())); break;
    case ui::ChangeKind::StatusChanged: ShowStatus(); break;
    case ui::ChangeKind::CommandsChanged: ShowCommands(); break;
    case ui::ChangeKind::RecentFilesChanged: ShowRecentFiles(); break;
    case ui::ChangeKind::ToolWindowRequested: OpenToolWindow(change.Window); break;
    case ui::ChangeKind::FocusRequested: FocusControl(change.Focus); break;
    case ui::ChangeKind::IdleWorkPending: ScheduleIdle(); break;
    default: break;
  }
}

void MainWindow::ShowCommands() {
  // The enabled state of each action is asked of the controller by its command name.
  for (auto& [name, a] : actions_) a->setEnabled(c_.Enabled(name));
  // A menu whose every command is off shows greyed: "结点操作" while the print window is open.
  for (QAction* m : menuBar()->actions()) {
    if (!m->menu()) continue;
    const QList<QAction*> entries = m->menu()->actions();
    // any_of is false for an empty menu, so a menu without entries is greyed out as well.
    m->setEnabled(
        std::any_of(entries.begin(), entries.end(), [](const QAction* a) { return !a->isSeparator() && a->isEnabled(); }));
  }
  // The brush action shows as pressed while the quota pane's brush is armed.
  if (QAction* brush = Action("ActionFormat")) brush->setChecked(c_.Quota().BrushArmed());
}

void MainWindow::ShowLibraries() {
  const ui::QuotaPane& q = c_.Quota();
  QStringList names;
  for (const std::string& n : q.Libraries()) names << FromCp936(n);
  QStringList shown;
  for (int i = 0; i < quotaBox_->count(); ++i) shown << quotaBox_->itemText(i);
  // The items are replaced only when the names differ, so an unchanged list keeps its state.
  // findText below gives -1 for a box text that is not a library name, which leaves no item
  // current and shows the placeholder.
  if (shown != names) {
    quotaBox_->clear();
    quotaBox_->addItems(names);
  }
  // Until a library is chosen the box shows its prompt.
  quotaBox_->setCurrentIndex(quotaBox_->findText(FromCp936(q.BoxText())));
}

void MainWindow::PlacePopup() {
  if (!popup_->isVisible()) return;
  // Over the grid's lower left, inside the record area.
  const QPoint at = Grid()->mapTo(records_, QPoint(3, 0));
  // Example: grid at y 10 in the record area, 400 high, popup 150 high, so top = 10 + 400 - 150 -
  // 4 = 256. That is clamped between 0 and the record area's height less the popup's, so the popup
  // stays inside the area.
  const int top = std::clamp(at.y() + Grid()->height() - popup_->height() - 4, 0, std::max(0, records_->height() - popup_->height()));
  popup_->move(at.x(), top);
}

void MainWindow::ShowStatus() {
  // StatusPanels is read as three texts, one for each label.
  for (std::size_t i = 0; i < 3; ++i) status_[i]->setText(FromCp936(c_.StatusPanels()[i]));
}

void MainWindow::ShowRecentFiles() {
  // deleteLater lets an action be removed even while its own triggered handler is running.
  for (QAction* a : recentActions_) {
    fileMenu_->removeAction(a);
    a->deleteLater();
  }
  recentActions_.clear();
  const std::vector<std::string>& recent = c_.RecentFiles();
  for (std::size_t i = 0; i < recent.size(); ++i) {
    auto* a = new QAction(FromCp936(recent[i]), fileMenu_);
    // The handler keeps the index, and the controller resolves it to a file when the action is
    // triggered.
    connect(a, &QAction::triggered, this, [this, i] {
      Grid()->CommitEditor();
      c_.OpenRecentFile(i);
    });
    fileMenu_->addAction(a);
    recentActions_.push_back(a);
  }
}

void MainWindow::OpenToolWindow(ui::ToolWindow window) {
  // About is shown modally and is not kept.
  if (window == ui::ToolWindow::About) {
    AboutDialog about(this);
    about.exec();
    return;
  }
  // The report preview, over the window that asked for it; the next report of the
  // same run is shown in the open one.
  if (window == ui::ToolWindow::Preview) {
    // The slot points at the dialog while it runs, so a second request during the preview returns
    // at once. The QPointer clears when the dialog on the stack is destroyed.
    QPointer<QWidget>& slot = toolWindows_[window];
    if (slot || !c_.Preview().Open()) return;
    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    ReportPreviewDialog dialog(c_, over);
    slot = &dialog;
    dialog.exec();
    return;
  }
  // The modal windows: open as long as their controller keeps them open.
  if (window == ui::ToolWindow::QuotaBrowser || window == ui::ToolWindow::BatchQuota ||
      window == ui::ToolWindow::Openings || window == ui::ToolWindow::Settings || window == ui::ToolWindow::Print) {
    // A dialog is made only when the controller reports that window's state as open; otherwise
    // nothing is shown.
    std::unique_ptr<QDialog> dialog;
    if (window == ui::ToolWindow::QuotaBrowser && c_.Browser().Open())
      dialog = std::make_unique<QuotaBrowserDialog>(c_, this);
    else if (window == ui::ToolWindow::BatchQuota && c_.Batch().Open())
      dialog = std::make_unique<BatchQuotaDialog>(c_, this);
    else if (window == ui::ToolWindow::Openings && c_.Openings().Open())
      dialog = std::make_unique<OpeningsDialog>(c_, this);
    else if (window == ui::ToolWindow::Settings && c_.SysSettings().Open())
      dialog = std::make_unique<SettingsDialog>(c_, this);
    else if (window == ui::ToolWindow::Print && c_.PrintWin().Open())
      dialog = std::make_unique<PrintDialog>(c_, this);
    if (!dialog) return;
    // The slot lets ToolWindow find the running dialog; it clears when the dialog is destroyed at
    // return.
    QPointer<QWidget>& slot = toolWindows_[window];
    slot = dialog.get();
    dialog->adjustSize();
    // The dialog is centred over the main window's frame.
    dialog->move(frameGeometry().center() - dialog->rect().center());
    dialog->exec();
    return;
  }
  // Modeless windows are made once and kept; later requests show, restore and raise the same one.
  QPointer<QWidget>& slot = toolWindows_[window];
  if (!slot) {
    if (window == ui::ToolWindow::Variables) slot = CreateVariablesWindow(c_, this);
    if (window == ui::ToolWindow::Symbols) slot = CreateSymbolPalette(c_, this);
    if (window == ui::ToolWindow::Subtotal) slot = CreateSubtotalWindow(c_, this);
    if (!slot) return;
    // Opened the first time centred over the main window.
    slot->adjustSize();
    slot->move(frameGeometry().center() - slot->rect().center());
  }
  slot->show();
  slot->setWindowState(slot->windowState() & ~Qt::WindowMinimized);
  slot->raise();
}

void MainWindow::ScheduleIdle(int delayMs) {
  // At most one single shot is pending; further requests before it fires are dropped, whatever
  // their delay.
  if (idleScheduled_) return;
  idleScheduled_ = true;
  QTimer::singleShot(delayMs, this, &MainWindow::RunIdle);
}

void MainWindow::RunIdle() {
  idleScheduled_ = false;
  // A dialog, a menu, the progress window or an action holds the loop: later.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || host_.InProgress() || c_.Busy()) {
    // Retried every 100 ms until the loop is free.
    ScheduleIdle(100);
    return;
  }
  // Waiting hand-overs first take the text of an open grid editor.
  if (c_.HandOversWaiting() > 0) Grid()->CommitEditor();
  c_.Idle();
}

// --- Menus -----------------------------------------------------------------------

void MainWindow::ShowTreeMenu(const QPoint& at) {
  // The controller hears that the menu is opening before its entries are gathered and shown.
  c_.NodeMenuOpened();
  QMenu menu(this);
  for (const std::string& e : ui::TreePopupMenu().Entries) {
    if (e == ui::kSeparator)
      menu.addSeparator();
    else if (QAction* a = Action(e))
      menu.addAction(a);
  }
  // exec blocks until the menu closes; the actions are shared, and only the menu itself is built
  // for each call.
  menu.exec(at);
}

void MainWindow::ShowQuotaMenu(const QPoint& at) {
  QMenu menu(this);
  for (const std::string& e : ui::QuotaPopupMenu().Entries)
    if (QAction* a = Action(e); a && c_.Enabled(e)) menu.addAction(a);  // shown only where it applies
  // An empty menu is not shown.
  if (!menu.isEmpty()) menu.exec(at);
}

void MainWindow::ShowGridMenu(const QPoint& at, int column) {
  // A negative column gets the menu; a column of 0 or more that lies outside kColumnCode to
  // kColumnValue gets none.
  if (column >= 0 && (column < ui::kColumnCode || column > ui::kColumnValue)) return;
  QMenu menu(this);
  for (const std::string& e : ui::GridPopupMenu().Entries) {
    if (e == ui::kSeparator)
      menu.addSeparator();
    else if (QAction* a = Action(e))
      menu.addAction(a);
  }
  menu.exec(at);
}

// --- Start, hand-over, close ---------------------------------------------------

void MainWindow::FirstShown(const std::optional<std::string>& argument) { c_.FirstShown(argument); }

void MainWindow::HandOver(const QString& path) {
  // The window is restored if minimized and brought forward before the path is checked.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  const std::optional<std::string> p = TryToCp936(path);
  // A path with characters outside code page 936 is refused with a warning, and nothing is queued.
  if (!p) {
    c_.Guarded([this] {
      c_.Host().MessageBox(text::Gbk("用户文件的路径含有无法使用的字符。"), platform::MsgCaption::Warning,
                           platform::MsgIcon::Warning, platform::MsgButtons::Ok);
    });
    return;
  }
  // The path is only queued with the controller; it is not opened here.
  c_.QueueHandOver(*p);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // An open cell editor's text is handed over before the controller decides.
  Grid()->CommitEditor();
  // Close is asked only when the controller is not already closed; a refusal keeps the window
  // open.
  const bool closed = c_.Closed() || c_.Close();
  c_.Idle();  // what closing had to say, before the window goes
  if (closed) {
    // Accepted: the timer stops and every open tool window is closed before the window goes.
    timer_->stop();
    for (auto& [kind, w] : toolWindows_)
      if (w) w->close();
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  WrapToolBars();
}

void MainWindow::WrapToolBars() {
  // The bars go on a second row when one row would push the quota-library box out.
  // Their widths are taken once, when first shown: their buttons never change.
  if (toolBarsWidth_ <= 0) {
    for (QToolBar* bar : findChildren<QToolBar*>())
      if (toolBarArea(bar) == Qt::TopToolBarArea && bar->isVisible()) toolBarsWidth_ += bar->sizeHint().width() + 8;
    if (toolBarsWidth_ <= 0) return;
  }
  const int wanted = toolBarsWidth_;
  const bool broken = toolBarBreak(quotaBar_);
  // Example: bars wanting 900 pixels in an 850-pixel window put the quota bar on a second row;
  // widening to 900 or more joins the rows again.
  if (wanted > width() && !broken) {
    insertToolBarBreak(quotaBar_);
  } else if (wanted <= width() && broken) {
    removeToolBarBreak(quotaBar_);
  }
}

// --- MainWindowHooks -----------------------------------------------------------

QWidget* MainWindow::ControlNamed(const QString& objectName) {
  if (objectName.isEmpty()) return nullptr;
  // findChild searches all descendants and returns the first widget with that name, or null.
  return findChild<QWidget*>(objectName);
}

platform::FocusControl MainWindow::FocusedControl() {
  QWidget* f = QApplication::focusWidget();
  // within means the focus widget is w itself or lies inside it; the record grid is checked first.
  auto within = [f](QWidget* w) { return f && w && (f == w || w->isAncestorOf(f)); };
  if (within(Grid())) return platform::FocusControl::RecordGrid;
  if (within(records_->Panel()->ParameterGrid())) return platform::FocusControl::ParameterGrid;
  if (within(project_->QuotaTree())) return platform::FocusControl::QuotaTree;
  if (within(popup_)) return platform::FocusControl::QuotaList;
  return platform::FocusControl::Other;
}

void MainWindow::FocusControl(platform::FocusControl control) {
  switch (control) {
    case platform::FocusControl::RecordGrid:
      // A cell editor open in the grid keeps the keyboard: a request that waited for
      // the loop never takes it from under the user's typing.
      if (QWidget* f = QApplication::focusWidget(); !f || !Grid()->isAncestorOf(f)) Grid()->setFocus();
      break;
    case platform::FocusControl::ParameterGrid: records_->Panel()->ParameterGrid()->setFocus(); break;
    case platform::FocusControl::QuotaTree: project_->QuotaTree()->setFocus(); break;
    case platform::FocusControl::QuotaList: popup_->List()->setFocus(); break;
    case platform::FocusControl::Other: break;
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // The commands' keys come before the focused control's own (a text box would
      // otherwise keep Ctrl+C, Ctrl+V, Insert ... to itself).
      auto* key = static_cast<QKeyEvent*>(event);
      // A command whose enabled shortcut equals the key, pressed in a widget inside this window,
      // takes the event. Filtering the override away keeps the widget from claiming the key, so
      // the window shortcut fires. The key of ActionTextUnDo is left to the focused control.
      const QKeySequence seq(key->keyCombination());
      for (auto& [name, a] : actions_)
        if (name != "ActionTextUnDo" && a->isEnabled() && a->shortcut() == seq &&
            isAncestorOf(qobject_cast<QWidget*>(watched)))
          return true;
      break;
    }
    case QEvent::MouseButtonPress:
      // A press anywhere but in the grid hands an open cell editor's text over first,
      // as the focus leaving it does: the action the press starts may move the grid
      // to another node or record.
      if (auto* w = qobject_cast<QWidget*>(watched); w && isAncestorOf(w) && !Grid()->isAncestorOf(w) && w != Grid())
        Grid()->CommitEditor();
      break;
    case QEvent::FocusIn:
    case QEvent::MouseButtonRelease:
      // Focus or a click that lands on the field box, the formula box, the parameter grid or the
      // record grid is reported to the controller by object name; the event still goes on to the
      // control.
      if (auto* w = qobject_cast<QWidget*>(watched)) {
        if (w == FieldBox() || w == static_cast<QWidget*>(records_->FormulaBox()) ||
            w == records_->Panel()->ParameterGrid() ||
            w == Grid())
          c_.NoteInsertionTarget(w->objectName().toStdString());
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace takeoff::qtui
