#pragma once
// The session actions of the door and window window: its pages, the catalogue of
// opening types and the placements on the current record, and what it shows.
#include "cli/session_call.h"

namespace takeoff::ui { class MainController; }

namespace takeoff::cli {

class OpeningsSession : ScriptCall {
public:
  explicit OpeningsSession(ui::MainController& c) : c_(c) {}
  // "openings ACTION ...": false for any other verb.
  bool Do(const ScriptLine& line);
  // "print openings": false for anything else.
  bool Print(const ScriptLine& line);

private:
  int Row(std::size_t i, int count) const;
  ui::MainController& c_;
};

}  // namespace takeoff::cli
