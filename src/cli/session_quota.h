#pragma once
// The session actions of the quota side: the library box, the quota tree, the record
// modes, the quick-search popup, the brush's mouse-up, the quota browser and the batch
// window, and what they show.
#include "cli/session_call.h"

namespace takeoff::ui { class MainController; }

namespace takeoff::cli {

class QuotaSession : ScriptCall {
public:
  explicit QuotaSession(ui::MainController& c) : c_(c) {}
  // Carries out `line` when its verb is one of these; false otherwise.
  bool Do(const ScriptLine& line);
  // "print quota|popup|browser|batch": false for anything else.
  bool Print(const ScriptLine& line);

private:
  void Quota();
  void Popup();
  void Browser();
  void Batch();
  int NodeOfId(std::size_t arg, bool batchTree) const;
  char Key(std::size_t arg) const;

  ui::MainController& c_;
};

}  // namespace takeoff::cli
