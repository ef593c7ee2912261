#include "results/export_common.h"

#include "data/decimal.h"
#include "engine/number_text.h"
#include "platform/host.h"
#include "text/gbk.h"

namespace takeoff::results {

std::optional<std::string> AskExportPath(platform::Host& host, const std::string& filter,
                                         const std::string& proposed, std::string_view ext) {
  std::string path;
  if (!host.SaveFileDialog(filter, proposed, path) || path.empty()) return std::nullopt;
  // The file name is what follows the last separator; a dot in a folder's name is no
  // extension. Scanned by characters: a second byte may look like a backslash.
  bool dotted = false;
  for (std::size_t i = 0; i < path.size(); i += text::CharLength(path, i)) {
    if (path[i] == '/' || path[i] == '\\') dotted = false;
    else if (path[i] == '.') dotted = true;
  }
  if (!dotted) path += "." + std::string(ext);
  return path;
}

std::string DisplayText(const data::Value& v, const data::FieldDef& field) {
  if (v.IsNull()) return {};
  if (v.IsText()) return v.Str();
  if (v.IsDouble()) return engine::FormatNumberText(v.Double());
  switch (field.Type) {
    case data::FieldType::Decimal: return data::DecimalToText(v.Int(), field.Size);
    case data::FieldType::Bool: return v.Int() ? "True" : "False";
    default: return std::to_string(v.Int());
  }
}

void ExportProgress::Set(int percent) {
  if (percent == shown_) return;
  shown_ = percent;
  open_ = true;
  host_.ShowProgress(percent);
}

void ExportProgress::Close() {
  if (!open_) return;
  open_ = false;
  shown_ = -1;
  host_.CloseProgress();
}

}  // namespace takeoff::results
