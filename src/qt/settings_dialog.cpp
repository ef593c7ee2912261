/*
 * Builds the settings window over the controller's ui::SettingsDialog and keeps it in step with
 * it. The constructor creates the widgets and connects each one to a single controller call, then
 * subscribes to the controller's changes and runs FollowBoxes once to fill everything in.
 * FollowBoxes writes every widget from the controller with following_ raised, so the signals those
 * writes fire are not sent back as user actions. Closing always goes through the controller:
 * reject asks it to cancel, and its WindowClosed change ends the dialog. The event filter swallows
 * typing in the library box and turns Enter into a move to the next control.
 */
#include "qt/settings_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "qt/qt_text.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {

using Controller = ui::SettingsDialog;

namespace {

// Each entry keeps its raw bytes under this role, so the controller gets back exactly the bytes it
// listed rather than a text converted there and back.
constexpr int kBytes = Qt::UserRole;  // an entry's code page 936 bytes as given

// The size is passed explicitly, so bytes after an embedded zero are kept.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string BytesOf(const QComboBox* box, int i) { return box->itemData(i, kBytes).toByteArray().toStdString(); }

// Whether the combo box lists exactly `entries`, byte for byte.
bool Lists(const QComboBox* box, const std::vector<std::string>& entries) {
  // A different count settles it at once; two empty lists count as equal.
  if (box->count() != static_cast<int>(entries.size())) return false;
  for (int i = 0; i < box->count(); ++i)
    if (BytesOf(box, i) != entries[static_cast<std::size_t>(i)]) return false;
  return true;
}

// The shown text is decoded from code page 936, and the bytes go alongside under kBytes; clearing
// first drops the current text and selection, which is why callers check Lists before refilling.
void Fill(QComboBox* box, const std::vector<std::string>& entries) {
  box->clear();
  for (const std::string& e : entries) box->addItem(FromCp936(e), Bytes(e));
}

// The stem of a history file names its box ("EdPrj").
QString BoxName(int box) {
  // With "EdPrj.x" the dot is at 5, giving "EdPrj"; a name without a dot gives -1, and left(-1)
  // keeps the whole string.
  const QString file = QString::fromLatin1(Controller::HistoryFile(box));
  return file.left(file.indexOf(QLatin1Char('.')));
}

}  // namespace

SettingsDialog::SettingsDialog(ui::MainController& controller, QWidget* parent) : QDialog(parent), c_(controller) {
  setObjectName(QString::fromLatin1(ui::ToolWindowClass(ui::ToolWindow::Settings)));
  setWindowTitle(FromCp936(Controller::Caption()));
  // Used only for the subscription at the end; the lambdas call c_.SysSettings() each time.
  Controller& d = c_.SysSettings();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);

  // --- "工程概况".
  auto* overview = new QGroupBox(QStringLiteral("工程概况"), this);
  auto* og = new QGridLayout(overview);
  og->setHorizontalSpacing(4);
  og->setVerticalSpacing(4);
  for (int b = 0; b < Controller::kBoxes; ++b) {
    const auto i = static_cast<std::size_t>(b);
    og->addWidget(new QLabel(FromCp936(Controller::BoxLabel(b)), overview), b, 0);
    QComboBox* box = boxes_[i] = new QComboBox(overview);
    box->setObjectName(BoxName(b));
    box->setEditable(true);
    // Enter never adds the typed text to the list: the list comes only from the controller's
    // history.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);  // the box holds what was typed, nothing completed behind it
    box->setMinimumWidth(280);
    box->setMaxVisibleItems(Controller::kHistoryMax);
    og->addWidget(box, b, 1);
    QToolButton* set = defaults_[i] = new QToolButton(overview);
    set->setText(QStringLiteral("设为默认值"));
    set->setToolTip(QStringLiteral("设为默认值"));
    set->setObjectName(QStringLiteral("SetDefault%1").arg(b));
    og->addWidget(set, b, 2);
    QToolButton* remove = removes_[i] = new QToolButton(overview);
    remove->setText(QStringLiteral("从系统中清除"));
    remove->setToolTip(QStringLiteral("从系统中清除"));
    remove->setObjectName(QStringLiteral("ClearHistory%1").arg(b));
    og->addWidget(remove, b, 3);
    // Tab goes from box to box; the small buttons are for the mouse.
    set->setFocusPolicy(Qt::NoFocus);
    remove->setFocusPolicy(Qt::NoFocus);

    // textEdited fires only for user typing, not for setEditText, so FollowBoxes writing the text
    // does not echo back here.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, b](const QString& t) { BoxEdited(b, t); });
    connect(box, &QComboBox::activated, this, [this, b](int entry) {
      if (!following_ && entry >= 0) c_.SysSettings().SetBox(b, BytesOf(boxes_[static_cast<std::size_t>(b)], entry));
    });
    connect(set, &QToolButton::clicked, this, [this, b] { c_.SysSettings().SetDefault(b); });
    connect(remove, &QToolButton::clicked, this, [this, b] { c_.SysSettings().RemoveEntry(b); });
    // The filter is installed on the line edit as well, because it is the line edit that gets the
    // keys while the box has focus.
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
  }
  og->addWidget(new QLabel(QStringLiteral("编辑日期"), overview), Controller::kBoxes, 0);
  date_ = new QLineEdit(overview);
  date_->setObjectName(QStringLiteral("EdDate"));
  // Set only by FollowBoxes from the controller's date.
  date_->setReadOnly(true);
  date_->setFocusPolicy(Qt::ClickFocus);
  og->addWidget(date_, Controller::kBoxes, 1);
  auto* clearAll = new QPushButton(QStringLiteral("全部清除"), overview);
  clearAll->setObjectName(QStringLiteral("ClearAll"));
  // No auto-default button: Enter is handled in eventFilter, so it never presses a button.
  clearAll->setAutoDefault(false);
  // Spans both button columns of the rows above.
  og->addWidget(clearAll, Controller::kBoxes, 2, 1, 2);
  connect(clearAll, &QPushButton::clicked, this, [this] { c_.SysSettings().ClearAll(); });
  og->setColumnStretch(1, 1);
  column->addWidget(overview);

  // --- "系统设置".
  auto* system = new QGroupBox(QStringLiteral("系统设置"), this);
  auto* sg = new QGridLayout(system);
  sg->setHorizontalSpacing(6);
  sg->setVerticalSpacing(4);
  sg->addWidget(new QLabel(QStringLiteral("默认定额"), system), 0, 0);
  library_ = new QComboBox(system);
  library_->setObjectName(QStringLiteral("ComboBoxDe"));
  library_->setMaxVisibleItems(40);
  library_->setMinimumWidth(200);
  library_->installEventFilter(this);  // typing in it is swallowed
  sg->addWidget(library_, 0, 1, 1, 2);
  connect(library_, &QComboBox::activated, this, [this](int entry) {
    if (!following_ && entry >= 0) c_.SysSettings().ChooseLibrary(BytesOf(library_, entry));
  });

  sg->addWidget(new QLabel(QStringLiteral("自动存盘"), system), 1, 0);
  autoSave_ = new QSpinBox(system);
  autoSave_->setObjectName(QStringLiteral("SpinAutoSave"));
  // 0 is allowed at the low end of the range.
  autoSave_->setRange(0, Controller::kMaxAutoSave);
  autoSave_->setToolTip(FromCp936(Controller::AutoSaveText()));
  sg->addWidget(autoSave_, 1, 1);
  auto* minutes = new QLabel(FromCp936(Controller::AutoSaveText()), system);
  minutes->setToolTip(FromCp936(Controller::AutoSaveText()));
  sg->addWidget(minutes, 1, 2);
  // valueChanged also fires on setValue, so the following_ guard keeps FollowBoxes' writes from
  // being sent back.
  connect(autoSave_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!following_) c_.SysSettings().SetAutoSave(v);
  });

  sg->addWidget(new QLabel(QStringLiteral("小数位数"), system), 2, 0);
  places_ = new QSpinBox(system);
  places_->setObjectName(QStringLiteral("SpinPlaces"));
  places_->setRange(0, Controller::kMaxPlaces);
  sg->addWidget(places_, 2, 1);
  connect(places_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!following_) c_.SysSettings().SetPlaces(v);
  });
  // Lets Enter in a spin box move to the next control as well.
  for (QSpinBox* spin : {autoSave_, places_}) spin->installEventFilter(this);

  auto* switches = new QGridLayout;
  switches->setHorizontalSpacing(16);
  int n = 0;
  for (ui::SettingsCheck check : Controller::kChecks) {
    // checks_ is indexed by the enum's value and holds four entries.
    QCheckBox* box = checks_[static_cast<std::size_t>(check)] = new QCheckBox(FromCp936(Controller::CheckCaption(check)), system);
    box->setToolTip(FromCp936(Controller::CheckHint(check)));
    box->setObjectName(QStringLiteral("CheckBox%1").arg(n + 1));
    // Two switches per row: n = 0, 1, 2, 3 go to (0,0), (0,1), (1,0), (1,1).
    switches->addWidget(box, n / 2, n % 2);
    // clicked comes only from the user, not from setChecked, so this needs no following_ guard.
    connect(box, &QCheckBox::clicked, this, [this, check](bool on) { c_.SysSettings().SetChecked(check, on); });
    ++n;
  }
  sg->addLayout(switches, 3, 0, 1, 3);
  sg->setColumnStretch(2, 1);
  column->addWidget(system);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  save_ = new QPushButton(QStringLiteral("保存设置"), this);
  save_->setObjectName(QStringLiteral("BitBtn1"));
  cancel_ = new QPushButton(QStringLiteral("放  弃"), this);
  cancel_->setObjectName(QStringLiteral("BitBtn2"));
  for (QPushButton* b : {save_, cancel_}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  column->addLayout(buttons);
  // Both buttons only tell the controller; the window closes when the controller publishes
  // WindowClosed.
  connect(save_, &QPushButton::clicked, this, [this] { c_.SysSettings().Save(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { c_.SysSettings().Cancel(); });

  // Subscribed before the first FollowBoxes, so no change published after it is missed.
  subscription_ = ui::Subscription(d.Changes(), [this](const ui::Change& c) { Changed(c); });
  FollowBoxes();
  boxes_[0]->setFocus();
}

SettingsDialog::~SettingsDialog() {
  // Stops changes first, so none reaches a dialog that is being torn down.
  subscription_.Reset();
  // Cuts the children's signals to this dialog, so nothing emitted during their destruction runs a
  // lambda on its members.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void SettingsDialog::Changed(const ui::Change& change) {
  switch (change.Kind) {
    case ui::ChangeKind::BoxesChanged: FollowBoxes(); break;
    // Ends the dialog as accepted, whether the controller saved or cancelled.
    case ui::ChangeKind::WindowClosed: done(QDialog::Accepted); break;
    default: break;
  }
}

void SettingsDialog::FollowBoxes() {
  const Controller& d = c_.SysSettings();
  // Raised for the whole pass, so any signals fired by the writes below are ignored by the
  // handlers that check it.
  following_ = true;
  for (int b = 0; b < Controller::kBoxes; ++b) {
    QComboBox* box = boxes_[static_cast<std::size_t>(b)];
    const QString text = FromCp936(d.Box(b));
    // The list is rebuilt only when its bytes differ, and the controller's selected entry is
    // chosen afterwards.
    if (!Lists(box, d.List(b))) {
      Fill(box, d.List(b));
      box->setCurrentIndex(d.SelectedEntry(b));
    }
    // Only a text that differs is set: the one being typed keeps its cursor.
    if (box->currentText() != text) box->setEditText(text);
  }
  // The read-only date is written on every pass.
  date_->setText(FromCp936(d.Date()));
  if (!Lists(library_, d.Libraries())) Fill(library_, d.Libraries());
  const auto& libs = d.Libraries();
  const auto at = std::find(libs.begin(), libs.end(), d.Library());
  // A library the settings name but Sysdek lacks shows greyed, and stays the setting.
  library_->setCurrentIndex(at == libs.end() ? -1 : static_cast<int>(at - libs.begin()));
  // With index -1 the box is empty, so the placeholder shows the library name instead.
  library_->setPlaceholderText(at == libs.end() ? FromCp936(d.Library()) : QString());
  // Only values that differ are written.
  if (autoSave_->value() != d.AutoSave()) autoSave_->setValue(d.AutoSave());
  if (places_->value() != d.Places()) places_->setValue(d.Places());
  // setChecked does not emit clicked, so this sends nothing back.
  for (ui::SettingsCheck check : Controller::kChecks) checks_[static_cast<std::size_t>(check)]->setChecked(d.Checked(check));
  following_ = false;
}

void SettingsDialog::BoxEdited(int box, const QString& text) {
  // Edits arriving while the widgets are being set from the controller are dropped.
  if (following_) return;
  // The text goes to the controller only when all of it converts to code page 936; otherwise the
  // first character that does not is reported.
  if (const std::optional<std::string> t = TryToCp936(text))
    c_.SysSettings().SetBox(box, *t);
  else
    c_.SysSettings().RefuseCharacter(FirstOutsideCodePage(text));  // the box shows its text again
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are handled; every other event goes on to the base filter.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // "默认定额" chooses from its list only: characters typed into it are swallowed.
    if (watched == library_ && !key->text().isEmpty() && key->text().at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
      return true;
    // Enter in a box moves on to the next control instead of closing the window.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // While a box's list is open, Enter is let through to pick the highlighted entry.
      if (auto* box = qobject_cast<QComboBox*>(watched); box && box->view()->isVisible()) return false;
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// When the controller's window is already closed, the dialog closes directly instead.
void SettingsDialog::reject() {
  // Esc and the close box: "放  弃"; the controller closes the dialog.
  if (c_.SysSettings().Open())
    c_.SysSettings().Cancel();
  else
    QDialog::reject();
}

}  // namespace takeoff::qtui
