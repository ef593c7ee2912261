/*
 * Wraps the real host so dialogs follow the controller's state. Ok boxes raised during an action
 * or a fetch are queued and shown before the next allowed dialog. Questions, input boxes, node
 * dialogs, file dialogs and viewer calls are refused during a fetch and counted in refused_. An
 * allowed call first runs BeforeAsking, if set, then flushes the queue so earlier messages appear
 * first.
 */
#include "ui/guarded_host.h"

namespace takeoff::ui {

using platform::MsgAnswer;
using platform::MsgButtons;

void GuardedHost::ShowWaitingMessages() {
  while (!waiting_.empty()) {
    // Queued boxes show in arrival order, each with an Ok button only.
    const Message m = std::move(waiting_.front());
    waiting_.pop_front();
    real_.MessageBox(m.Text, m.Caption, m.Icon, MsgButtons::Ok);
  }
}

bool GuardedHost::MayAsk() {
  if (InFetch()) {
    ++refused_;
    return false;
  }
  if (BeforeAsking) BeforeAsking();
  ShowWaitingMessages();
  return true;
}

MsgAnswer GuardedHost::MessageBox(const std::string& text, platform::MsgCaption caption, platform::MsgIcon icon,
                                  MsgButtons buttons) {
  if (buttons == MsgButtons::Ok) {
    // Outside actions and fetches the box shows at once; otherwise it is queued and Ok is returned
    // immediately.
    if (!InAction() && !InFetch()) return real_.MessageBox(text, caption, icon, buttons);
    waiting_.push_back({text, caption, icon});
    return MsgAnswer::Ok;
  }
  // A question while a view reads is dismissed: its last button.
  if (!MayAsk()) return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
  return real_.MessageBox(text, caption, icon, buttons);
}

bool GuardedHost::InputBox(const std::string& caption, const std::string& prompt, std::string& value) {
  return MayAsk() && real_.InputBox(caption, prompt, value);
}

std::optional<platform::AddNodeChoice> GuardedHost::AddNodeDialog(const std::string& caption,
                                                                  const std::string& prompt,
                                                                  const std::string& defaultName,
                                                                  std::vector<std::string>& history,
                                                                  std::int64_t count) {
  if (!MayAsk()) return std::nullopt;
  return real_.AddNodeDialog(caption, prompt, defaultName, history, count);
}

bool GuardedHost::OpenFileDialog(const std::string& filter, std::string& path) {
  return MayAsk() && real_.OpenFileDialog(filter, path);
}

bool GuardedHost::SaveFileDialog(const std::string& filter, const std::string& defaultName, std::string& path) {
  return MayAsk() && real_.SaveFileDialog(filter, defaultName, path);
}

bool GuardedHost::OpenWithViewer(const std::string& path) { return MayAsk() && real_.OpenWithViewer(path); }

}  // namespace takeoff::ui
