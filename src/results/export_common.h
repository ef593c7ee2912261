#pragma once
// What the two exports of the print window share: the save dialog with its default
// extension, the display text of a cell, and the progress window moved row by row.
#include <optional>
#include <string>
#include <string_view>

#include "data/field.h"

namespace takeoff::platform { class Host; }

namespace takeoff::results {

// The save dialog with `filter` and the proposed name; a chosen name without an
// extension gets "." + `ext`, as the dialog's default extension adds it. Nothing
// when the user cancelled.
std::optional<std::string> AskExportPath(platform::Host& host, const std::string& filter,
                                         const std::string& proposed, std::string_view ext);

// The text a cell of `field` shows: "" for null, a decimal with all its places.
std::string DisplayText(const data::Value& v, const data::FieldDef& field);

// The progress window of an export: the bar is set per written row and repainted only
// when its percentage changes; the window goes with the export, also on an error.
class ExportProgress {
public:
  explicit ExportProgress(platform::Host& host) : host_(host) {}
  ~ExportProgress() { Close(); }
  ExportProgress(const ExportProgress&) = delete;
  ExportProgress& operator=(const ExportProgress&) = delete;

  void Set(int percent);
  // A summary build closed the window when it ended: the next Set shows it again.
  void ClosedByBuild() {
    shown_ = -1;
    open_ = false;
  }
  void Close();

private:
  platform::Host& host_;
  int shown_ = -1;
  bool open_ = false;
};

}  // namespace takeoff::results
