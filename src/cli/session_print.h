#pragma once
// The session actions of the print window: its choices, its range and tree, closing,
// and what it shows.
#include "cli/session_call.h"

namespace takeoff::ui { class MainController; }

namespace takeoff::cli {

class PrintSession : ScriptCall {
public:
  explicit PrintSession(ui::MainController& c) : c_(c) {}
  // "printwin ACTION ..." and "preview ACTION ...": false for any other verb.
  bool Do(const ScriptLine& line);
  // "print printwin", "print preview" and "print page N": false for anything else.
  bool Print(const ScriptLine& line);

private:
  bool DoPreview();
  bool PrintPreview();

  ui::MainController& c_;
};

}  // namespace takeoff::cli
