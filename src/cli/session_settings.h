#pragma once
// The session actions of the settings dialog "设置系统及工程概况": its overview boxes
// with their histories and defaults, the settings, saving and cancelling, and what it
// shows.
#include "cli/session_call.h"

namespace takeoff::ui { class MainController; }

namespace takeoff::cli {

class SettingsSession : ScriptCall {
public:
  explicit SettingsSession(ui::MainController& c) : c_(c) {}
  // "settings ACTION ...": false for any other verb.
  bool Do(const ScriptLine& line);
  // "print settings [KEY...]": false for anything else.
  bool Print(const ScriptLine& line);

private:
  int Box(std::size_t i) const;
  ui::MainController& c_;
};

}  // namespace takeoff::cli
