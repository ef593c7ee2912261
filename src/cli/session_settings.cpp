/*
 * Drives the settings dialog from script lines and prints its state and the workspace's settings
 * as JSON. Do needs the dialog open and dispatches on the action word, naming overview boxes
 * through Box. Print gathers every value into one object and then keeps either all of it or only
 * the keys named on the line. Both store the line in line_ before reading arguments.
 */
#include "cli/session_settings.h"

#include <algorithm>

#include "cli/cli_json.h"
#include "ui/main_controller.h"
#include "ui/settings_dialog.h"
#include "workspace/workspace.h"

namespace takeoff::cli {
namespace {

using ui::SettingsDialog;

// Removes every space, so labels typed with or without spaces compare equal.
std::string WithoutSpaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

Json Lines(const std::vector<std::string>& lines) {
  Json j = Json::array();
  for (const std::string& l : lines) j.push_back(Utf8(l));
  return j;
}

}  // namespace

// A box by its index (0 to 5) or its label, spaces in the label optional ("编制人").
int SettingsSession::Box(std::size_t i) const {
  const std::string& arg = Args()[i].Text;
  // A lone digit below kBoxes is taken as the index, so "3" gives 3. A digit at or above kBoxes,
  // or any longer text, is compared as a label, with spaces removed from both sides.
  if (arg.size() == 1 && arg[0] >= '0' && arg[0] < '0' + SettingsDialog::kBoxes) return arg[0] - '0';
  const std::string label = WithoutSpaces(Gbk(i));
  for (int b = 0; b < SettingsDialog::kBoxes; ++b)
    if (WithoutSpaces(SettingsDialog::BoxLabel(b)) == label) return b;
  // Reached when the argument is neither an index nor any box's label.
  Fail("no box " + arg);
}

bool SettingsSession::Do(const ScriptLine& line) {
  line_ = &line;
  if (line.Args.front().Text != "settings") return false;
  if (Args().size() < 2) Fail("settings ACTION ...");
  const std::string& op = Args()[1].Text;
  SettingsDialog& d = c_.SysSettings();
  if (!d.Open()) Fail("the settings dialog is not open");
  const auto whole = [this](std::size_t i) {
    // Numbers are clamped to -1 through 1,000,000 before narrowing to int: 5,000,000 becomes
    // 1,000,000 and -7 becomes -1.
    return static_cast<int>(std::clamp<std::int64_t>(Number(i), -1, 1'000'000));
  };
  if (op == "set") {
    Arity(3, 3);
    d.SetBox(Box(2), Gbk(3));
  } else if (op == "default") {
    Arity(2, 2);
    d.SetDefault(Box(2));
  } else if (op == "remove") {
    Arity(2, 2);
    d.RemoveEntry(Box(2));
  } else if (op == "clear-all") {
    Arity(1, 1);
    d.ClearAll();
  } else if (op == "places") {
    Arity(2, 2);
    d.SetPlaces(whole(2));
  } else if (op == "autosave") {
    Arity(2, 2);
    d.SetAutoSave(whole(2));
  } else if (op == "library") {
    Arity(2, 2);
    const std::string name = Gbk(2);
    // Only a library already in the dialog's list may be chosen; the name is matched in its
    // converted form.
    if (std::find(d.Libraries().begin(), d.Libraries().end(), name) == d.Libraries().end())
      Fail("no quota library " + Args()[2].Text);
    d.ChooseLibrary(name);
  } else if (op == "check") {
    Arity(3, 3);
    const std::string caption = Gbk(2), state = Args()[3].Text;
    if (state != "on" && state != "off") Fail("settings check NAME on|off");
    // The check box is found by comparing its caption with the converted argument; the first match
    // wins.
    const auto* check = std::find_if(std::begin(SettingsDialog::kChecks), std::end(SettingsDialog::kChecks),
                                     [&](ui::SettingsCheck c) { return SettingsDialog::CheckCaption(c) == caption; });
    if (check == std::end(SettingsDialog::kChecks)) Fail("no check box " + Args()[2].Text);
    d.SetChecked(*check, state == "on");
  } else if (op == "save") {
    Arity(1, 1);
    d.Save();
  } else if (op == "cancel") {
    Arity(1, 1);
    d.Cancel();
  } else {
    Fail("unknown settings action " + op);
  }
  return true;
}

bool SettingsSession::Print(const ScriptLine& line) {
  line_ = &line;
  if (Args().size() < 2 || Args()[1].Text != "settings") return false;
  const SettingsDialog& d = c_.SysSettings();
  workspace::Workspace& ws = c_.Work();
  Json boxes = Json::array();
  for (int b = 0; b < SettingsDialog::kBoxes; ++b)
    boxes.push_back(Json{{"label", Utf8(SettingsDialog::BoxLabel(b))},
                         {"text", Utf8(d.Box(b))},
                         {"list", Lines(d.List(b))},
                         {"selected", d.SelectedEntry(b)}});
  Json checks = Json::object();
  // The converted check captions become the keys.
  for (ui::SettingsCheck c : SettingsDialog::kChecks) checks[Utf8(SettingsDialog::CheckCaption(c))] = d.Checked(c);
  Json all{{"open", d.Open()},
           {"boxes", std::move(boxes)},
           {"date", Utf8(d.Date())},
           {"libraries", Lines(d.Libraries())},
           {"library", Utf8(d.Library())},
           {"autosave", d.AutoSave()},
           {"places", d.Places()},
           {"checks", std::move(checks)},
           {"takesOverview", d.TakesOverview()},
           {"lines", Lines(ws.Settings())},
           {"properties", Lines({ws.State().Properties.begin(), ws.State().Properties.end()})}};
  // The keys named after "print settings", all when none is named.
  Json out = Json::object();
  // "print settings" alone prints everything, while "print settings places autosave" prints only
  // those two keys. A key not in the full object fails, and the full object is built either way.
  if (Args().size() <= 2) {
    out = std::move(all);
  } else {
    for (std::size_t i = 2; i < Args().size(); ++i) {
      const std::string& key = Args()[i].Text;
      if (!all.contains(key)) Fail("no key " + key);
      out[key] = all[key];
    }
  }
  PrintJson(Json{{"settings", std::move(out)}});
  return true;
}

}  // namespace takeoff::cli
