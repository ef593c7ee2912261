#pragma once
// A host without a user: the answers to its dialogs are queued beforehand, one queue
// per kind of dialog, and every request is recorded in the order it came. The tests
// read the records; the headless session prints them as they happen.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace takeoff::platform {

struct MessageCall {
  std::string Text;  // code page 936
  MsgCaption Caption;
  MsgIcon Icon;
  MsgButtons Buttons;
};

struct InputCall {
  std::string Caption, Prompt, Proposed;  // code page 936
};

struct AddNodeCall {
  std::string Caption, Prompt, DefaultName;  // code page 936
  std::vector<std::string> History;          // the drop-down list as offered
  std::int64_t Count = 1;
};

// A queued answer of the add-node dialog: the entries the user clears from the
// drop-down list first, then OK with a name and count, or nothing for Cancel.
struct AddNodeAnswer {
  std::optional<AddNodeChoice> Choice;
  std::vector<std::string> Cleared;
};

// A file dialog as shown: which one, its filter and the proposed name (save only).
struct FileDialogCall {
  bool Save = false;
  std::string Filter, DefaultName;  // code page 936
};

// A paste sent to a control or to the focused window, with what the clipboard held
// at that moment.
struct PasteCall {
  std::string Control;    // the insertion target of PasteInto; "" for none
  std::string Clipboard;  // code page 936
};

struct TextActionCall {
  TextAction Action;
  std::string Clipboard;  // what the clipboard held when it was sent
};

// A call of the progress window: ShowProgress with its percent, or CloseProgress.
struct ProgressCall {
  std::optional<int> Percent;  // nothing for CloseProgress
};

class AnswerQueueHost : public Host {
public:
  // The dialogs that wait for a queued answer.
  enum class Request { Question, Input, AddNode, FileDialog };

  // Queues the answer to the next message box that has more than one button.
  void Answer(MsgAnswer answer) { answers_.push_back(answer); }
  // Queues the answer to the next input box: a text, or nothing for Cancel.
  void AnswerInput(std::optional<std::string> answer) { inputs_.push_back(std::move(answer)); }
  // Queues the answer to the next add-node dialog.
  void AnswerAddNode(std::string name, std::int64_t count = 1) {
    addNodes_.push_back({AddNodeChoice{std::move(name), count}, {}});
  }
  void AnswerAddNode(AddNodeAnswer answer) { addNodes_.push_back(std::move(answer)); }
  void CancelAddNode() { addNodes_.push_back({}); }
  // Queues the answer to the next open or save dialog: a path, or nothing for Cancel.
  void AnswerFileDialog(std::optional<std::string> path) { files_.push_back(std::move(path)); }

  // A message box with only an OK button is answered Ok without a queued answer.
  MsgAnswer MessageBox(const std::string& text, MsgCaption caption, MsgIcon icon, MsgButtons buttons) override;
  void ClearClipboard() override { ++ClipboardClears; }
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  std::optional<AddNodeChoice> AddNodeDialog(const std::string& caption, const std::string& prompt,
                                             const std::string& defaultName, std::vector<std::string>& history,
                                             std::int64_t count) override;
  bool OpenFileDialog(const std::string& filter, std::string& path) override;
  bool SaveFileDialog(const std::string& filter, const std::string& defaultName, std::string& path) override;
  void SetWaitCursor(bool on) override { WaitCursor.push_back(on); }
  void ShowProgress(int percent) override;
  void CloseProgress() override;
  void SetClipboardText(const std::string& text) override;
  void PasteInto(const std::string& control) override { Pastes.push_back({control, Clipboard}); }
  void SendTextAction(TextAction action) override { TextActions.push_back({action, Clipboard}); }

  // The progress window is open: shown and not closed since.
  bool ProgressShown() const { return progressShown_; }

  std::vector<MessageCall> Messages;
  std::vector<FileDialogCall> FileDialogs;
  std::vector<bool> WaitCursor;  // every switch, in order
  std::vector<AddNodeCall> AddNodes;
  std::vector<InputCall> Inputs;
  std::vector<ProgressCall> Progress;
  int ClipboardClears = 0;
  std::string Clipboard;  // the text last put on the clipboard
  int ClipboardWrites = 0;
  std::vector<PasteCall> Pastes;
  std::vector<TextActionCall> TextActions;

protected:
  // A request found no queued answer; `text` names it (a message box's text, an
  // input box's prompt, the add-node dialog's caption, a file dialog's filter). It
  // must not return. By default it throws std::logic_error.
  [[noreturn]] virtual void Unanswered(Request request, const std::string& text);

private:
  template <class T>
  T Take(std::deque<T>& queue, Request request, const std::string& text);
  bool FileDialog(FileDialogCall call, std::string& path);

  std::deque<MsgAnswer> answers_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<AddNodeAnswer> addNodes_;
  std::deque<std::optional<std::string>> files_;
  bool progressShown_ = false;
};

}  // namespace takeoff::platform
