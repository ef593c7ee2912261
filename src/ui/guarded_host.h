#pragma once
// The host as a controller hands it to the core. A message box with one button that
// the core raises while an action of the controller runs, or while a view reads the
// tables, waits until the action is over: the tables settled and the views told, it
// is shown, in order. A request that needs an answer (a question, an input box, a
// dialog) first lets the views catch up and the waiting messages out, then goes to
// the real host. While a view reads, nothing that needs an answer may be asked: such
// a request is answered as dismissed. Outside both, every request goes straight on.
#include <deque>
#include <functional>
#include <string>

#include "platform/host.h"

namespace takeoff::ui {

class GuardedHost : public platform::Host {
public:
  explicit GuardedHost(platform::Host& real) : real_(real) {}

  platform::Host& Real() { return real_; }

  // Runs before a request that needs an answer: the controller publishes what changed.
  std::function<void()> BeforeAsking;

  // The scope of a controller's action; nested actions count as one.
  void BeginAction() { ++actions_; }
  void EndAction() { --actions_; }
  bool InAction() const { return actions_ > 0; }
  // A view is reading the tables.
  void BeginFetch() { ++fetches_; }
  void EndFetch() { --fetches_; }
  bool InFetch() const { return fetches_ > 0; }

  bool MessagesWaiting() const { return !waiting_.empty(); }
  // Requests made while a view read, refused (none ever should be).
  int RefusedWhileReading() const { return refused_; }
  // Shows the waiting messages in order (each may run the event loop).
  void ShowWaitingMessages();

  platform::MsgAnswer MessageBox(const std::string& text, platform::MsgCaption caption, platform::MsgIcon icon,
                                 platform::MsgButtons buttons) override;
  void ClearClipboard() override { real_.ClearClipboard(); }
  bool InputBox(const std::string& caption, const std::string& prompt, std::string& value) override;
  std::optional<platform::AddNodeChoice> AddNodeDialog(const std::string& caption, const std::string& prompt,
                                                       const std::string& defaultName,
                                                       std::vector<std::string>& history,
                                                       std::int64_t count) override;
  bool OpenFileDialog(const std::string& filter, std::string& path) override;
  bool SaveFileDialog(const std::string& filter, const std::string& defaultName, std::string& path) override;
  void SetWaitCursor(bool on) override { real_.SetWaitCursor(on); }
  void ShowProgress(int percent) override { real_.ShowProgress(percent); }
  void CloseProgress() override { real_.CloseProgress(); }
  bool OpenWithViewer(const std::string& path) override;
  void SetClipboardText(const std::string& text) override { real_.SetClipboardText(text); }
  void PasteInto(const std::string& control) override { real_.PasteInto(control); }
  void SendTextAction(platform::TextAction action) override { real_.SendTextAction(action); }
  engine::EditControl* FocusedEdit() override { return real_.FocusedEdit(); }
  platform::FocusControl Focused() override { return real_.Focused(); }
  void SetFocus(platform::FocusControl control) override { real_.SetFocus(control); }

private:
  struct Message {
    std::string Text;
    platform::MsgCaption Caption;
    platform::MsgIcon Icon;
  };
  // False while a view reads; otherwise the views catch up and the messages go first.
  bool MayAsk();

  platform::Host& real_;
  int actions_ = 0;
  int fetches_ = 0;
  int refused_ = 0;
  std::deque<Message> waiting_;
};

// An action of a controller for a scope.
class ActionScope {
public:
  explicit ActionScope(GuardedHost& host) : host_(host) { host_.BeginAction(); }
  ~ActionScope() { host_.EndAction(); }
  ActionScope(const ActionScope&) = delete;
  ActionScope& operator=(const ActionScope&) = delete;

private:
  GuardedHost& host_;
};

}  // namespace takeoff::ui
