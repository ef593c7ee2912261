#pragma once
// Formula libraries and template export files as readable JSON documents (UTF-8):
//   {"groups": ["自编构件", ...],            only for a library container (.gsk, .mck)
//    "templates": [{"tabName", "picName", "picid",
//                   "deTypes", "deDMs", "vals", "BDSs", "fjBDSName": [lines],
//                   "pic": {"lines", "arcs", "dimensions"} or null}]}
// Memo fields are arrays of their lines (each stored ended by CR LF). The picture is
// the shape its blob holds:
//   "lines":      [{"x", "y", "penDown", "dotted"}]   polyline points, 0-255
//   "arcs":       [{"box": [x1,y1,x2,y2], "from": [x3,y3], "to": [x4,y4], "dotted"}]
//   "dimensions": [{"from": [x1,y1], "to": [x2,y2], "label"}]   label at most 2 bytes
// and null for an empty field. Reading refuses what the fields cannot hold, naming
// the template and the field; every refusal is collected before anything is thrown.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace takeoff::formulas {

// One template's stored fields, code page 936 (the picture as its blob); an empty
// text is an empty field.
struct TemplateRow {
  std::string deTypes, deDMs, tabName, picid, pic, vals, BDSs, fjBDSName, picName;
  bool operator==(const TemplateRow&) const = default;
};

struct LibraryDocument {
  bool HasGroups = false;  // a library container; false for a template export file
  std::vector<std::string> Groups;
  std::vector<TemplateRow> Templates;  // in stored order
};

// A document that cannot be written: every refusal in order, code page 936
// ("第3个模板“条形基础”的picName超过20个字节").
class LibraryJsonError : public std::runtime_error {
public:
  explicit LibraryJsonError(std::vector<std::string> issues);
  const std::vector<std::string>& Issues() const { return issues_; }

private:
  std::vector<std::string> issues_;
};

// A library container's templates and groups; LibraryFileError or data::TableError
// when it is damaged.
LibraryDocument ReadLibraryContainer(std::string_view bytes);
// A template export file's one template; TemplateExportError when it is damaged.
LibraryDocument ReadTemplateFile(std::string_view bytes);

// The container of a document: the template table's image in library order
// (tabName, picName), then the groups. The rows must already have been checked
// (LibraryFromJson); data::TableError otherwise.
std::string WriteLibraryContainer(const LibraryDocument& doc);
// The export file of one template.
std::string WriteTemplateFile(const TemplateRow& row);

// The document as JSON. Texts that are no valid code page 936 are shown with U+FFFD
// and counted in `unconvertible`; pictures whose blob the shape writer would not write
// the same way (stray flag values, bytes after the end) are counted in `reshaped`.
std::string LibraryToJson(const LibraryDocument& doc, int* unconvertible = nullptr, int* reshaped = nullptr);
// A document from JSON; LibraryJsonError with every refusal. `HasGroups` is whether the
// document has "groups".
LibraryDocument LibraryFromJson(std::string_view utf8);

}  // namespace takeoff::formulas
