#pragma once
// The session actions of the formula library panel: the group tabs, and what the
// panel shows.
#include "cli/session_call.h"

namespace takeoff::ui { class MainController; }

namespace takeoff::cli {

class FormulaSession : ScriptCall {
public:
  explicit FormulaSession(ui::MainController& c) : c_(c) {}
  // "formula tab N|tick N|untick N|item N|param N VALUE|generate|clear|thumbnails|
  // pick N|hide": false for any other verb.
  bool Do(const ScriptLine& line);
  // "print formulas": false for anything else.
  bool Print(const ScriptLine& line);

private:
  ui::MainController& c_;
};

}  // namespace takeoff::cli
