/*
 * Converts formula libraries and single-template export files to and from a JSON document. Reading
 * goes from bytes to a data::Table, then to TemplateRow values (RowsOf), then to a LibraryDocument
 * and its JSON, with kFields deciding which members become strings, memo line arrays or picture
 * objects. Writing parses the JSON and checks keys, types, encodings and byte widths into an
 * Issues list, so that all refusals are gathered into one LibraryJsonError. FillTable then builds
 * a table that EncodeTable or ExportTemplate serialises. Conversion between code page 936 and
 * UTF-8 happens at the JSON boundary in both directions.
 */
#include "formulas/library_json.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "data/project_tables.h"
#include "data/table.h"
#include "data/table_storage.h"
#include "formulas/library_file.h"
#include "formulas/template_export.h"
#include "formulas/template_lines.h"
#include "shapes/shape_blob.h"
#include "text/gbk.h"

namespace takeoff::formulas {
namespace {

using Json = nlohmann::ordered_json;
using text::Gbk;

// How a field appears in JSON: one string, an array of memo lines, or a shape object (or null).
enum class Kind { Text, Memo, Pic };

struct FieldSpec {
  const char* Key;  // the stored field's name, also the JSON key
  // A pointer to the TemplateRow member the field reads and writes, so one table drives both
  // directions.
  std::string TemplateRow::*Member;
  Kind Type;
};

// In the order the JSON shows them.
const FieldSpec kFields[] = {
    {"tabName", &TemplateRow::tabName, Kind::Text},     {"picName", &TemplateRow::picName, Kind::Text},
    {"picid", &TemplateRow::picid, Kind::Text},         {"deTypes", &TemplateRow::deTypes, Kind::Memo},
    {"deDMs", &TemplateRow::deDMs, Kind::Memo},         {"vals", &TemplateRow::vals, Kind::Memo},
    {"BDSs", &TemplateRow::BDSs, Kind::Memo},           {"fjBDSName", &TemplateRow::fjBDSName, Kind::Memo},
    {"pic", &TemplateRow::pic, Kind::Pic},
};

// The byte width of a text field of the template table.
std::size_t Width(std::string_view field) {
  // Widths come from the template field definitions; a name not found there gives 0.
  for (const data::FieldDef& f : data::TemplateFields())
    if (f.Name == field) return static_cast<std::size_t>(f.Size);
  return 0;
}

std::string Num(std::size_t n) { return std::to_string(n); }
// Wraps a code page 936 text in full-width quotation marks, also converted to code page 936, for
// use in messages.
std::string Quoted(const std::string& gbk) { return Gbk("“") + gbk + Gbk("”"); }

// ---------------------------------------------------------------------------
// Bytes to JSON

std::string ToUtf8(std::string_view gbk, int& unconvertible) { return text::Cp936ToUtf8Counted(gbk, unconvertible); }

// An empty blob is an empty field and shows as null. `reshaped` counts blobs that do not come back
// byte for byte from ReadShape followed by WriteShape.
Json PicJson(std::string_view blob, int& unconvertible, int& reshaped) {
  if (blob.empty()) return nullptr;
  const shapes::Shape s = shapes::ReadShape(blob);
  if (shapes::WriteShape(s) != blob) ++reshaped;
  Json lines = Json::array(), arcs = Json::array(), dims = Json::array();
  for (const shapes::TLineRecAR& p : s.Lines)
    lines.push_back({{"x", p.X}, {"y", p.Y}, {"penDown", p.PenDown}, {"dotted", p.Dotted}});
  for (const shapes::TArcRecAR& a : s.Arcs)
    arcs.push_back({{"box", {a.X1, a.Y1, a.X2, a.Y2}}, {"from", {a.X3, a.Y3}}, {"to", {a.X4, a.Y4}}, {"dotted", a.Dotted}});
  for (const shapes::TDimRecAR& d : s.Dims)
    dims.push_back({{"from", {d.X1, d.Y1}}, {"to", {d.X2, d.Y2}}, {"label", ToUtf8(d.Label, unconvertible)}});
  return {{"lines", std::move(lines)}, {"arcs", std::move(arcs)}, {"dimensions", std::move(dims)}};
}

// Readable layout: a value whose compact form fits the line stays on one line,
// larger objects and arrays put one member per line.
void Pretty(const Json& j, int indent, std::string& out) {
  const std::string compact = j.dump();
  // Scalars, empty containers and any value whose compact dump plus the current indent fits in 100
  // columns are written compact; e.g. at indent 4 a 96-character dump stays on one line and a
  // 97-character one is split.
  if (!j.is_structured() || j.empty() || compact.size() + static_cast<std::size_t>(indent) <= 100) {
    out += compact;
    return;
  }
  const std::string pad(static_cast<std::size_t>(indent) + 2, ' ');
  out += j.is_object() ? "{\n" : "[\n";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    // The key is dumped as a JSON string to get its quotes and escapes.
    if (j.is_object()) out += Json(it.key()).dump() + ": ";
    Pretty(*it, indent + 2, out);
  }
  // The closing bracket goes on its own line at the parent's indent.
  out += '\n' + std::string(static_cast<std::size_t>(indent), ' ') + (j.is_object() ? "}" : "]");
}

// ---------------------------------------------------------------------------
// JSON to bytes

class Issues {
public:
  void Add(std::string message) { list_.push_back(std::move(message)); }
  bool Any() const { return !list_.empty(); }
  void ThrowIfAny() {
    // The list is moved into the exception, whose what() is the first issue.
    if (!list_.empty()) throw LibraryJsonError(std::move(list_));
  }

private:
  std::vector<std::string> list_;
};

std::string Hex4(char32_t u) {
  char buf[16];
  // At least four uppercase hex digits, e.g. 0x20AC gives "20AC"; code points above FFFF give more
  // digits.
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(u));
  return buf;
}

// The code point at byte `at` of a valid UTF-8 text (the JSON reader checked it).
char32_t CodePointAt(std::string_view s, std::size_t at) {
  // Bytes past the end read as 0, so a sequence cut short cannot index out of range.
  const auto b = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned c = b(at);
  if (c < 0x80) return c;
  // The lead byte gives the length: below 0xE0 two bytes, below 0xF0 three, otherwise four; e.g.
  // E2 82 AC gives (2<<12)|(2<<6)|0x2C = 0x20AC.
  if (c < 0xE0) return (c & 0x1F) << 6 | (b(at + 1) & 0x3F);
  if (c < 0xF0) return (c & 0x0F) << 12 | (b(at + 1) & 0x3F) << 6 | (b(at + 2) & 0x3F);
  return (c & 0x07) << 18 | (b(at + 1) & 0x3F) << 12 | (b(at + 2) & 0x3F) << 6 | (b(at + 3) & 0x3F);
}

// A JSON text as code page 936, or a refusal "<what>含有代码页936无法表示的字符 U+XXXX".
std::optional<std::string> FromUtf8(std::string_view utf8, const std::string& what, Issues& issues) {
  try {
    return text::Utf8ToCp936(utf8);
  } catch (const text::ConversionError& e) {
    // The message names the code point found at the byte offset the conversion error carries.
    issues.Add(what + Gbk("含有代码页936无法表示的字符 U+") + Hex4(CodePointAt(utf8, e.Offset)));
    return std::nullopt;
  }
}

void UnknownKeys(const Json& object, std::initializer_list<const char*> known, const std::string& where,
                 Issues& issues) {
  for (const auto& [key, value] : object.items()) {
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (ok) continue;
    // A key that cannot be converted gets that refusal instead of the unknown-key one.
    if (const auto name = FromUtf8(key, where + Gbk("的键名"), issues))
      issues.Add(where + Gbk("有未知的键") + Quoted(*name));
  }
}

std::optional<std::int64_t> IntegerIn(const Json& j, std::int64_t lo, std::int64_t hi) {
  // An unsigned value is compared with hi only, which relies on lo being at most 0, as in every
  // call here; floats, strings and other types give nullopt.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(hi)) return static_cast<std::int64_t>(v);
    return std::nullopt;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v >= lo && v <= hi) return v;
  }
  return std::nullopt;
}

// The shape of a "pic" object, read into `s`; refusals go to `issues` under `where`.
struct ShapeReader {
  // Held by reference, so the reader must not outlive the string it was built from.
  const std::string& Where;  // "第3个模板“…”的pic"
  Issues& Out;

  void Bad(const std::string& what) { Out.Add(Where + what); }

  // A missing or out-of-range value records an issue and yields 0 so reading can go on.
  std::uint8_t Byte(const Json& parent, const char* key, const std::string& at) {
    const auto it = parent.find(key);
    if (it == parent.end()) {
      Bad(at + Gbk("缺少") + key);
      return 0;
    }
    const auto v = IntegerIn(*it, 0, 255);
    if (!v) Bad(at + Gbk("的") + key + Gbk("应为0到255的整数"));
    return static_cast<std::uint8_t>(v.value_or(0));
  }

  // An absent optional flag reads as false; a missing required one is refused and also reads as
  // false.
  bool Flag(const Json& parent, const char* key, const std::string& at, bool required) {
    const auto it = parent.find(key);
    if (it == parent.end()) {
      if (required) Bad(at + Gbk("缺少") + key);
      return false;
    }
    if (!it->is_boolean()) {
      Bad(at + Gbk("的") + key + Gbk("应为true或false"));
      return false;
    }
    return it->get<bool>();
  }

  // A pair or quadruple of numbers: bytes (0-255) or 32-bit integers.
  template <typename T>
  void Numbers(const Json& parent, const char* key, const std::string& at, std::initializer_list<T*> targets) {
    const auto it = parent.find(key);
    // A one-byte T means 0-255 coordinates; any other T uses the int32 range.
    const bool bytes = sizeof(T) == 1;
    const std::string expected = Gbk("应为") + Num(targets.size()) +
                                 Gbk(bytes ? "个0到255的整数组成的数组" : "个32位整数组成的数组");
    if (it == parent.end()) {
      Bad(at + Gbk("缺少") + key);
      return;
    }
    if (!it->is_array() || it->size() != targets.size()) {
      Bad(at + Gbk("的") + key + expected);
      return;
    }
    std::size_t i = 0;
    for (T* t : targets) {
      // The first bad element stops reading, leaving later targets at their previous values.
      const auto v = bytes ? IntegerIn((*it)[i++], 0, 255)
                           : IntegerIn((*it)[i++], std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max());
      if (!v) {
        Bad(at + Gbk("的") + key + expected);
        return;
      }
      *t = static_cast<T>(*v);
    }
  }

  // The elements of one array of the shape, each read by `read`.
  template <typename F>
  void Elements(const Json& pic, const char* key, const char* nounUtf8, F read) {
    const auto it = pic.find(key);
    if (it == pic.end()) return;  // an array left out is empty
    if (!it->is_array()) {
      Bad(Gbk("的") + key + Gbk("应为数组"));
      return;
    }
    // Too many elements is reported, but each is still read so its own refusals are collected as
    // well.
    if (it->size() > shapes::kMaxShapeElements)
      Bad(Gbk("的") + key + Gbk("超过255个"));
    for (std::size_t i = 0; i < it->size(); ++i) {
      // Positions in messages count from 1.
      const std::string at = Gbk("的第") + Num(i + 1) + Gbk("个") + Gbk(nounUtf8);
      if (!(*it)[i].is_object()) {
        Bad(at + Gbk("应为对象"));
        continue;
      }
      // Elements that are not objects are skipped after their refusal, so the rest are still
      // checked.
      read((*it)[i], at);
    }
  }

  std::string Read(const Json& pic) {
    if (!pic.is_object()) {
      Bad(Gbk("应为对象或null"));
      return {};
    }
    // The pic object itself may hold only the three arrays.
    UnknownKeys(pic, {"lines", "arcs", "dimensions"}, Where, Out);
    shapes::Shape s;
    Elements(pic, "lines", "线点", [&](const Json& p, const std::string& at) {
      UnknownKeys(p, {"x", "y", "penDown", "dotted"}, Where + at, Out);
      shapes::TLineRecAR r;
      r.X = Byte(p, "x", at);
      r.Y = Byte(p, "y", at);
      r.PenDown = Flag(p, "penDown", at, true);
      r.Dotted = Flag(p, "dotted", at, false);
      s.Lines.push_back(r);
    });
    Elements(pic, "arcs", "弧", [&](const Json& a, const std::string& at) {
      UnknownKeys(a, {"box", "from", "to", "dotted"}, Where + at, Out);
      shapes::TArcRecAR r;
      Numbers<std::int32_t>(a, "box", at, {&r.X1, &r.Y1, &r.X2, &r.Y2});
      Numbers<std::int32_t>(a, "from", at, {&r.X3, &r.Y3});
      Numbers<std::int32_t>(a, "to", at, {&r.X4, &r.Y4});
      r.Dotted = Flag(a, "dotted", at, false);
      s.Arcs.push_back(r);
    });
    Elements(pic, "dimensions", "标注", [&](const Json& d, const std::string& at) {
      UnknownKeys(d, {"from", "to", "label"}, Where + at, Out);
      shapes::TDimRecAR r;
      Numbers<std::uint8_t>(d, "from", at, {&r.X1, &r.Y1});
      Numbers<std::uint8_t>(d, "to", at, {&r.X2, &r.Y2});
      const auto label = d.find("label");
      if (label == d.end()) {
        // no label
      } else if (!label->is_string()) {
        Bad(at + Gbk("的label应为文字"));
      } else if (auto gbk = FromUtf8(label->get_ref<const std::string&>(), Where + at + Gbk("的label"), Out)) {
        if (gbk->size() > shapes::kMaxLabelBytes) Bad(at + Gbk("的label超过2个字节"));
        r.Label = std::move(*gbk);
      }
      s.Dims.push_back(r);
    });
    // Past the element limit an empty blob is returned instead of a written shape; the recorded
    // issue keeps the document from being used.
    if (s.Lines.size() > shapes::kMaxShapeElements || s.Arcs.size() > shapes::kMaxShapeElements ||
        s.Dims.size() > shapes::kMaxShapeElements)
      return {};
    return shapes::WriteShape(s);
  }
};

// `n` is the 1-based position of the template, used only in messages.
TemplateRow ReadTemplate(const Json& t, std::size_t n, Issues& issues) {
  TemplateRow row;
  // Named by its picName when that can be read.
  std::string where = Gbk("第") + Num(n) + Gbk("个模板");
  if (!t.is_object()) {
    issues.Add(where + Gbk("应为对象"));
    return row;
  }
  // Messages get the picName in quotes when it converts; a conversion failure is ignored here
  // because the field loop reports it.
  if (const auto it = t.find("picName"); it != t.end() && it->is_string()) {
    try {
      where += Quoted(text::Utf8ToCp936(it->get_ref<const std::string&>()));
    } catch (const text::ConversionError&) {
      // refused below, as the field
    }
  }
  UnknownKeys(t, {"tabName", "picName", "picid", "deTypes", "deDMs", "vals", "BDSs", "fjBDSName", "pic"}, where,
              issues);
  for (const FieldSpec& f : kFields) {
    const auto it = t.find(f.Key);
    std::string& target = row.*f.Member;
    const std::string field = where + Gbk("的") + f.Key;
    if (it == t.end()) {
      // A template is known by its group and name; every other field may be left out.
      if (f.Type == Kind::Text && std::string_view(f.Key) != "picid") issues.Add(where + Gbk("缺少") + f.Key);
      continue;
    }
    switch (f.Type) {
      case Kind::Text: {
        if (!it->is_string()) {
          issues.Add(field + Gbk("应为文字"));
          break;
        }
        if (auto gbk = FromUtf8(it->get_ref<const std::string&>(), field, issues)) {
          // The width is counted in code page 936 bytes after conversion, so e.g. ten Chinese
          // characters take 20 bytes.
          if (gbk->size() > Width(f.Key)) issues.Add(field + Gbk("超过") + Num(Width(f.Key)) + Gbk("个字节"));
          target = std::move(*gbk);
        }
        break;
      }
      case Kind::Memo: {
        if (!it->is_array()) {
          issues.Add(field + Gbk("应为文字组成的数组"));
          break;
        }
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < it->size(); ++i) {
          const std::string line = field + Gbk("第") + Num(i + 1) + Gbk("行");
          const Json& l = (*it)[i];
          if (!l.is_string()) {
            issues.Add(line + Gbk("应为文字"));
            continue;
          }
          if (auto gbk = FromUtf8(l.get_ref<const std::string&>(), line, issues)) {
            // A memo is stored as CR LF-ended lines, so a line holding CR LF would not read back
            // as one line.
            if (gbk->find("\r\n") != std::string::npos) issues.Add(line + Gbk("含有换行（CR LF）"));
            lines.push_back(std::move(*gbk));
          }
        }
        // The joined value is assigned even when some lines were refused; the collected issues
        // keep the row from being used.
        target = JoinMemo(lines);
        break;
      }
      case Kind::Pic:
        // null leaves pic empty, matching how an empty blob is shown.
        if (!it->is_null()) target = ShapeReader{field, issues}.Read(*it);
        break;
    }
  }
  return row;
}

// An empty string becomes a default Value, i.e. an empty field.
data::Value Cell(const std::string& bytes) { return bytes.empty() ? data::Value{} : data::Value(bytes); }

// A table of the template fields holding `rows`, in library order when `ordered`.
void FillTable(data::Table& t, const std::vector<TemplateRow>& rows, bool ordered) {
  const std::vector<data::FieldDef> defs = data::TemplateFields();
  t.SetFieldDefs(defs);
  // Only containers are sorted by LibraryOrder; an export file keeps its single row as given.
  if (ordered) t.SetIndexFields(data::LibraryOrder());
  std::vector<std::vector<data::Value>> cells;
  cells.reserve(rows.size());
  for (const TemplateRow& r : rows)
    cells.push_back({Cell(r.deTypes), Cell(r.deDMs), Cell(r.tabName), Cell(r.picid), Cell(r.pic), Cell(r.vals),
                     Cell(r.BDSs), Cell(r.fjBDSName), Cell(r.picName)});
  t.Load(defs, std::move(cells), 0);
}

// The rows of an opened template table, by field name (a field the table lacks is empty).
std::vector<TemplateRow> RowsOf(data::Table& t) {
  std::vector<TemplateRow> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    TemplateRow r;
    for (const FieldSpec& f : kFields) {
      // Looked up by name on each row; a field the table lacks gives a negative index and leaves
      // the member empty.
      const int i = t.FieldIndex(f.Key);
      if (i >= 0) r.*f.Member = t.AsString(i);
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace

LibraryJsonError::LibraryJsonError(std::vector<std::string> issues)
    : std::runtime_error(issues.empty() ? std::string() : issues.front()), issues_(std::move(issues)) {}

LibraryDocument ReadLibraryContainer(std::string_view bytes) {
  LibraryFile file = ParseLibraryFile(bytes);
  data::Table t("DtDataSet");
  t.SetFieldDefs(data::TemplateFields());
  t.LoadFromBytes(file.Image);
  LibraryDocument doc;
  // Set even for a container with no groups, so the JSON still gets a "groups" array.
  doc.HasGroups = true;
  doc.Groups = std::move(file.Groups);
  doc.Templates = RowsOf(t);
  return doc;
}

LibraryDocument ReadTemplateFile(std::string_view bytes) {
  // The export is split into one entry per template field.
  const std::vector<std::string> entries =
      ReadTemplateExport(bytes, static_cast<int>(data::TemplateFields().size()));
  // The entries in table order, put into a one-row table as the program imports them.
  data::Table t("DtDataSet");
  t.SetFieldDefs(data::TemplateFields());
  t.CreateDataSet();
  t.Append();
  // Fills the appended row from the entries before it is posted.
  PutTemplate(t, entries);
  t.Post();
  LibraryDocument doc;
  doc.Templates = RowsOf(t);
  return doc;
}

std::string WriteLibraryContainer(const LibraryDocument& doc) {
  data::Table t("DtDataSet");
  FillTable(t, doc.Templates, true);
  return EncodeLibraryFile(LibraryFile{data::EncodeTable(t), doc.Groups});
}

std::string WriteTemplateFile(const TemplateRow& row) {
  data::Table t("DtDataSet");
  FillTable(t, {row}, false);
  // Positions the cursor on the only row before the export.
  t.First();
  return ExportTemplate(t);
}

std::string LibraryToJson(const LibraryDocument& doc, int* unconvertible, int* reshaped) {
  // Counters are kept locally and copied out only through non-null pointers.
  int bad = 0, changed = 0;
  Json out = Json::object();
  // "groups" appears only for containers, which is how LibraryFromJson tells the two kinds apart.
  if (doc.HasGroups) {
    Json groups = Json::array();
    for (const std::string& g : doc.Groups) groups.push_back(ToUtf8(g, bad));
    out["groups"] = std::move(groups);
  }
  Json templates = Json::array();
  for (const TemplateRow& r : doc.Templates) {
    Json t = Json::object();
    for (const FieldSpec& f : kFields) {
      const std::string& v = r.*f.Member;
      switch (f.Type) {
        case Kind::Text: t[f.Key] = ToUtf8(v, bad); break;
        case Kind::Memo: {
          Json lines = Json::array();
          for (const std::string& l : MemoLines(v)) lines.push_back(ToUtf8(l, bad));
          t[f.Key] = std::move(lines);
          break;
        }
        case Kind::Pic: t[f.Key] = PicJson(v, bad, changed); break;
      }
    }
    templates.push_back(std::move(t));
  }
  out["templates"] = std::move(templates);
  std::string text;
  Pretty(out, 0, text);
  // The document ends with a newline after its closing brace.
  text += '\n';
  if (unconvertible) *unconvertible = bad;
  if (reshaped) *reshaped = changed;
  return text;
}

LibraryDocument LibraryFromJson(std::string_view utf8) {
  Issues issues;
  Json doc;
  try {
    doc = Json::parse(utf8);
  } catch (const Json::parse_error& e) {
    // e.byte is the position the parser reports for the error.
    issues.Add(Gbk("不是JSON文档（第") + Num(e.byte) + Gbk("个字节出错）"));
    // Thrown at once: nothing else can be checked without a parsed document.
    issues.ThrowIfAny();
  } catch (const Json::exception&) {
    issues.Add(Gbk("JSON文档中有超出范围的数值"));
    issues.ThrowIfAny();
  }
  if (!doc.is_object()) {
    issues.Add(Gbk("JSON文档应为对象"));
    issues.ThrowIfAny();
  }
  UnknownKeys(doc, {"groups", "templates"}, Gbk("文档"), issues);
  LibraryDocument out;
  if (const auto groups = doc.find("groups"); groups != doc.end()) {
    // Having the key is enough to mark a container, even when its value is refused.
    out.HasGroups = true;
    if (!groups->is_array()) {
      issues.Add(Gbk("groups应为文字组成的数组"));
    } else {
      // Group names are limited to the byte width of tabName.
      const std::size_t width = Width("tabName");
      for (std::size_t i = 0; i < groups->size(); ++i) {
        const std::string where = Gbk("第") + Num(i + 1) + Gbk("个分组");
        const Json& g = (*groups)[i];
        if (!g.is_string()) {
          issues.Add(where + Gbk("应为文字"));
          continue;
        }
        auto gbk = FromUtf8(g.get_ref<const std::string&>(), where, issues);
        if (!gbk) continue;
        // Groups are stored one per CR LF-ended line, so an embedded CR LF would split one group
        // into two.
        if (gbk->find("\r\n") != std::string::npos) issues.Add(where + Gbk("含有换行（CR LF）"));
        else if (gbk->size() > width) issues.Add(where + Quoted(*gbk) + Gbk("超过") + Num(width) + Gbk("个字节"));
        // Kept even when too long; the issues keep the document from being returned.
        out.Groups.push_back(std::move(*gbk));
      }
    }
  }
  const auto templates = doc.find("templates");
  if (templates == doc.end() || !templates->is_array()) {
    issues.Add(Gbk("缺少templates数组"));
  } else {
    // Each template is read even after earlier ones were refused, so all refusals are reported
    // together.
    for (std::size_t i = 0; i < templates->size(); ++i)
      out.Templates.push_back(ReadTemplate((*templates)[i], i + 1, issues));
  }
  // The document is returned only when no issue at all was recorded.
  issues.ThrowIfAny();
  return out;
}

}  // namespace takeoff::formulas
