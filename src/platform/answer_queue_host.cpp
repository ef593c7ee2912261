/*
 * Implements the Host requests without a user. Each call is appended to its public log vector.
 * Dialogs that need an answer then take the next entry from their own FIFO queue through Take. The
 * queues are consumed independently of each other. Progress, cursor and clipboard calls only
 * record. An empty queue goes to Unanswered, which must not return.
 */
#include "platform/answer_queue_host.h"

#include <stdexcept>
#include <utility>

namespace takeoff::platform {

template <class T>
T AnswerQueueHost::Take(std::deque<T>& queue, Request request, const std::string& text) {
  // Unanswered is [[noreturn]], so front() is never reached on an empty queue.
  if (queue.empty()) Unanswered(request, text);
  T a = std::move(queue.front());
  queue.pop_front();
  return a;
}

MsgAnswer AnswerQueueHost::MessageBox(const std::string& text, MsgCaption caption, MsgIcon icon,
                                      MsgButtons buttons) {
  // The call is logged before an answer is taken, so a request that throws still appears in
  // Messages.
  Messages.push_back({text, caption, icon, buttons});
  // Ok-only boxes consume nothing. With [Yes] queued, a ShowMessage followed by a YesNo box gives
  // that box Yes.
  if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
  return Take(answers_, Request::Question, text);
}

bool AnswerQueueHost::InputBox(const std::string& caption, const std::string& prompt, std::string& value) {
  Inputs.push_back({caption, prompt, value});
  // A queued nullopt means Cancel, and `value` keeps the proposed text.
  std::optional<std::string> a = Take(inputs_, Request::Input, prompt);
  if (!a) return false;
  value = std::move(*a);
  return true;
}

std::optional<AddNodeChoice> AnswerQueueHost::AddNodeDialog(const std::string& caption, const std::string& prompt,
                                                            const std::string& defaultName,
                                                            std::vector<std::string>& history, std::int64_t count) {
  // The history is logged as it was offered, before any entries are cleared from it.
  AddNodes.push_back({caption, prompt, defaultName, history, count});
  AddNodeAnswer a = Take(addNodes_, Request::AddNode, caption);
  // Every entry equal to a cleared name is erased from the caller's list, even when the queued
  // choice is Cancel.
  for (const std::string& c : a.Cleared) std::erase(history, c);
  return std::move(a.Choice);
}

bool AnswerQueueHost::OpenFileDialog(const std::string& filter, std::string& path) {
  return FileDialog({false, filter, {}}, path);
}

bool AnswerQueueHost::SaveFileDialog(const std::string& filter, const std::string& defaultName, std::string& path) {
  return FileDialog({true, filter, defaultName}, path);
}

bool AnswerQueueHost::FileDialog(FileDialogCall call, std::string& path) {
  FileDialogs.push_back(std::move(call));
  // Open and save dialogs share one queue, so the answers are taken in call order across both
  // kinds.
  std::optional<std::string> a = Take(files_, Request::FileDialog, FileDialogs.back().Filter);
  if (!a) return false;
  path = std::move(*a);
  return true;
}

void AnswerQueueHost::ShowProgress(int percent) {
  Progress.push_back({percent});
  progressShown_ = true;
}

void AnswerQueueHost::CloseProgress() {
  // An empty ProgressCall marks the close in the log.
  Progress.push_back({});
  progressShown_ = false;
}

void AnswerQueueHost::SetClipboardText(const std::string& text) {
  // Later PasteInto and SendTextAction calls record this value as the clipboard content of that
  // moment.
  Clipboard = text;
  ++ClipboardWrites;
}

void AnswerQueueHost::Unanswered(Request request, const std::string& text) {
  switch (request) {
    case Request::Question: throw std::logic_error("message box without a queued answer: " + text);
    case Request::Input: throw std::logic_error("input box without a queued answer: " + text);
    case Request::AddNode: throw std::logic_error("add-node dialog without a queued answer: " + text);
    case Request::FileDialog: break;
  }
  // The FileDialog case leaves the switch and throws here, so every Request value ends in a throw.
  throw std::logic_error("file dialog without a queued answer: " + text);
}

}  // namespace takeoff::platform
