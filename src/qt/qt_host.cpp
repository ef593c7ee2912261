/*
 * Implements the Qt host that the core calls for dialogs, clipboard, cursor, progress and focus,
 * plus two free helpers: QtFileFilter turns the core's pipe-separated filter into Qt's name-filter
 * form, and SendTextActionTo routes cut, copy and paste to a Qt text widget. Each string from the
 * core goes through FromCp936 on the way in, and text handed back to the core is converted to code
 * page 936, with characters the code page lacks refused or replaced. Requests about the main
 * window's own controls go through hooks_, and each one does nothing while no hooks are set.
 * FocusedEdit caches one adapter in focusedEdit_ and rebuilds it whenever the focused text box
 * changes.
 */
#include "qt/qt_host.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

#include "qt/add_node_dialog.h"
#include "qt/progress_window.h"
#include "qt/qt_edit_control.h"
#include "qt/qt_text.h"

namespace takeoff::qtui {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::TextAction;

namespace {

// The core breaks lines with CR (and CR LF); Qt's labels with LF.
QString DisplayLines(const std::string& cp936) {
  QString s = FromCp936(cp936);
  // CR LF must become LF before lone CRs are replaced; otherwise "a\r\nb" would turn into
  // "a\n\nb", with an empty line between.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// MsgIcon::None, and any value outside the listed cases, falls through to NoIcon.
QMessageBox::Icon QtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: break;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// The editable part of a combo box, else the widget itself.
QWidget* TextPart(QWidget* w) {
  // Only an editable combo box is redirected to its line edit; a non-editable one comes back as it
  // is. qobject_cast of null gives null, so a null widget comes back null.
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) return combo->lineEdit();
  return w;
}

// `patterns` ("*.a;*.b") as Qt writes them ("*.a *.b").
QString QtPatterns(QString patterns) {
  // Example: "*.txt;*.csv" becomes "*.txt *.csv"; an empty or blank pattern list becomes "*", so
  // the filter still matches something.
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return patterns.trimmed().isEmpty() ? QStringLiteral("*") : patterns.trimmed();
}

}  // namespace

// Parts are read in pairs, description then patterns. Example: "Text|*.txt;*.csv|All|*.*" gives
// "Text (*.txt *.csv);;All (*.*)", and a trailing description with no pattern part, as in
// "Text|*.txt|Other", gets "*" for its patterns.
QString QtFileFilter(const std::string& filter) {
  const QStringList parts = FromCp936(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 <= parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString patterns = QtPatterns(i + 1 < parts.size() ? parts[i + 1] : QString());
    // An empty filter splits into one empty part, so it yields an empty result instead of a lone
    // "* (*)".
    if (description.isEmpty() && parts.size() == 1) break;
    // A description that already ends in its patterns in brackets is taken as it is.
    if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
      out << description;
    else
      out << (description.isEmpty() ? patterns : description) + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

bool SendTextActionTo(QWidget* widget, TextAction action) {
  QWidget* w = TextPart(widget);
  // On Cut, a read-only box still copies, so the selection reaches the clipboard without changing
  // the text. Paste into a read-only box is dropped, but the box still counts as taken, so the
  // function returns true.
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    switch (action) {
      case TextAction::Cut: line->isReadOnly() ? line->copy() : line->cut(); break;
      case TextAction::Copy: line->copy(); break;
      case TextAction::Paste: if (!line->isReadOnly()) line->paste(); break;
    }
    return true;
  }
  if (auto* text = qobject_cast<QTextEdit*>(w)) {
    switch (action) {
      case TextAction::Cut: text->isReadOnly() ? text->copy() : text->cut(); break;
      case TextAction::Copy: text->copy(); break;
      case TextAction::Paste: if (!text->isReadOnly()) text->paste(); break;
    }
    return true;
  }
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    switch (action) {
      case TextAction::Cut: plain->isReadOnly() ? plain->copy() : plain->cut(); break;
      case TextAction::Copy: plain->copy(); break;
      case TextAction::Paste: if (!plain->isReadOnly()) plain->paste(); break;
    }
    return true;
  }
  return false;
}

QtHost::QtHost() = default;
QtHost::~QtHost() = default;

// True only while the window exists and is visible; CloseProgress destroys it, so afterwards this
// answers false.
bool QtHost::InProgress() const { return progress_ && progress_->isVisible(); }

MsgAnswer QtHost::MessageBox(const std::string& text, platform::MsgCaption caption, MsgIcon icon,
                             MsgButtons buttons) {
  // No standard buttons are given here; they are added by hand below, so each carries its own text
  // and maps back to a MsgAnswer.
  QMessageBox box(QtIcon(icon), FromCp936(platform::CaptionText(caption)), DisplayLines(text),
                  QMessageBox::NoButton, mainWindow_);
  // Text from the core is never read as rich-text markup.
  box.setTextFormat(Qt::PlainText);
  struct Choice {
    QPushButton* button;
    MsgAnswer answer;
  };
  // Pairs each added button with its answer. The order matters: the first entry becomes the
  // default button, and the last becomes the escape button and the fallback answer.
  std::vector<Choice> choices;
  switch (buttons) {
    case MsgButtons::Ok:
      choices.push_back({box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole), MsgAnswer::Ok});
      break;
    case MsgButtons::OkCancel:
      choices.push_back({box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole), MsgAnswer::Ok});
      choices.push_back({box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole), MsgAnswer::Cancel});
      break;
    case MsgButtons::YesNo:
      choices.push_back({box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole), MsgAnswer::Yes});
      choices.push_back({box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole), MsgAnswer::No});
      break;
  }
  box.setDefaultButton(choices.front().button);
  // The box is at least as wide as its caption with the title bar's buttons, so the
  // caption shows whole.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    // Example: a title 200 pixels wide gives a spacer 360 pixels wide, spanning every column in a
    // new bottom row of the box's grid; the spacer only sets a minimum and never narrows the box.
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  // Escape (and the close button) answers with the last button: OK, Cancel or No.
  box.setEscapeButton(choices.back().button);
  box.exec();
  // The clicked button is matched against the recorded ones; when none matches, the last choice's
  // answer is returned, the same one Escape gives.
  for (const Choice& c : choices)
    if (box.clickedButton() == c.button) return c.answer;
  return choices.back().answer;
}

void QtHost::ClearClipboard() { QGuiApplication::clipboard()->clear(); }

bool QtHost::InputBox(const std::string& caption, const std::string& prompt, std::string& value) {
  // The dialog is built by hand, rather than through a static QInputDialog helper, so its line
  // edit can be found and given a validator and a width.
  QInputDialog dialog(mainWindow_);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(FromCp936(caption));
  dialog.setLabelText(DisplayLines(prompt));
  dialog.setTextValue(FromCp936(value));
  dialog.setOkButtonText(QStringLiteral("确定"));
  dialog.setCancelButtonText(QStringLiteral("取消"));
  // If no line edit is found, the dialog still works, without the validator or the width. Width
  // example: a current value 400 pixels wide gives a minimum of 424; anything under 296 keeps 320.
  if (auto* edit = dialog.findChild<QLineEdit*>()) {
    // The validator is parented to the edit, which deletes it; it makes the box refuse text that
    // code page 936 cannot hold.
    edit->setValidator(new Cp936Validator(edit));
    // Wide enough for a whole quota item name.
    edit->setMinimumWidth(std::max(320, edit->fontMetrics().horizontalAdvance(dialog.textValue()) + 24));
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  // Because of the validator, the text normally converts whole; the replacing form only turns
  // characters that got in around it into '?'. On cancel, `value` is left untouched.
  value = ToCp936Replacing(dialog.textValue());
  return true;
}

std::optional<platform::AddNodeChoice> QtHost::AddNodeDialog(const std::string& caption, const std::string& prompt,
                                                             const std::string& defaultName,
                                                             std::vector<std::string>& history,
                                                             std::int64_t count) {
  qtui::AddNodeDialog dialog(caption, prompt, defaultName, history, count, mainWindow_);
  const bool ok = dialog.exec() == QDialog::Accepted;
  // The history is copied back before the result is checked, so history changes made in the dialog
  // survive a cancel; only the name and count are dropped.
  history = dialog.History();
  if (!ok) return std::nullopt;
  return platform::AddNodeChoice{dialog.Name(), dialog.Count()};
}

bool QtHost::FileDialog(bool save, const std::string& filter, const std::string& defaultName, std::string& path) {
  // One dialog serves both opening and saving; `save` picks the title and the accept mode.
  QFileDialog dialog(mainWindow_, save ? QStringLiteral("另存为") : QStringLiteral("打开"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The core checks that the file exists and asks before overwriting.
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own overwrite question is turned off, so the user is not asked twice.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilter(QtFileFilter(filter));
  if (!defaultName.empty()) dialog.selectFile(FromCp936(defaultName));
  // Only the first selected file is used. A cancelled dialog or an empty selection leaves `path`
  // unchanged and returns false.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosen = dialog.selectedFiles().front();
  const auto cp = TryToCp936(chosen);
  if (!cp) {
    // The program keeps every path in code page 936; this one cannot be held.
    MessageBox(ToCp936Replacing(QStringLiteral("文件名中有不能使用的字符：\n") + chosen),
               platform::MsgCaption::Warning, MsgIcon::Warning, MsgButtons::Ok);
    return false;
  }
  path = *cp;
  return true;
}

// Opening passes no default name.
bool QtHost::OpenFileDialog(const std::string& filter, std::string& path) { return FileDialog(false, filter, {}, path); }

bool QtHost::SaveFileDialog(const std::string& filter, const std::string& defaultName, std::string& path) {
  return FileDialog(true, filter, defaultName, path);
}

// waitCursorDepth_ counts the override cursors this host has pushed, so an unmatched "off" is
// ignored instead of popping a cursor the host did not push. Example: on, on, off, off, off pushes
// twice and restores twice; the third off does nothing.
void QtHost::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursorDepth_;
  } else if (waitCursorDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    --waitCursorDepth_;
  }
}

void QtHost::ShowProgress(int percent) {
  // The window is created on first use and kept until CloseProgress; later calls only update the
  // percentage.
  if (!progress_) progress_ = std::make_unique<ProgressWindow>();
  progress_->SetPercent(percent);
}

void QtHost::CloseProgress() { progress_.reset(); }

bool QtHost::OpenWithViewer(const std::string& path) {
  // The core's code page 936 path becomes a local-file URL, and the result is whatever
  // QDesktopServices reports.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(FromCp936(path)));
}

void QtHost::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(FromCp936(text)); }

void QtHost::PasteInto(const std::string& control) {
  // The control is looked up by object name through the hooks; an empty name, missing hooks or an
  // unknown name does nothing.
  if (control.empty() || !hooks_) return;
  QWidget* w = hooks_->ControlNamed(FromCp936(control));
  if (!w) return;
  SendTextActionTo(w, TextAction::Paste);
  // Focus moves to the control after the paste, whether or not it was a text box that took it.
  w->setFocus();
}

// Acts on whichever widget has the keyboard focus; a null focus widget or a non-text widget is
// ignored.
void QtHost::SendTextAction(TextAction action) { SendTextActionTo(QApplication::focusWidget(), action); }

engine::EditControl* QtHost::FocusedEdit() {
  QWidget* w = TextPart(QApplication::focusWidget());
  if (!w || !QtEditControl::Supports(w)) return nullptr;
  // The same widget as last time gets the cached adapter again, so the core keeps holding the same
  // pointer.
  if (focusedEdit_ && focusedEdit_->Widget() == w) return focusedEdit_.get();
  QPointer<QWidget> box(w);
  // Replacing focusedEdit_ destroys the previous adapter, so a pointer from an earlier call is
  // valid only until a call finds a different text box. The callback holds a QPointer, so once the
  // box is destroyed it does nothing; hooks_ is checked when the callback runs, not when it is
  // made.
  focusedEdit_ = std::make_unique<QtEditControl>(w, [this, box] {
    if (hooks_ && box) hooks_->BeginEdit(box);
  });
  return focusedEdit_.get();
}

platform::FocusControl QtHost::Focused() {
  // Without hooks, every control counts as Other.
  return hooks_ ? hooks_->FocusedControl() : platform::FocusControl::Other;
}

void QtHost::SetFocus(platform::FocusControl control) {
  if (hooks_) hooks_->FocusControl(control);
}

}  // namespace takeoff::qtui
