/*
 * Writes the non-calculated fields of a template row as length-prefixed text and reads them back.
 * ExportTemplate writes, ReadTemplateExport splits and counts, and PutTemplate assigns by
 * position. The writer and PutTemplate skip the same calculated fields, so entry positions line up
 * with fields when both tables have the same field definitions.
 */
#include "formulas/template_export.h"

#include <cstdint>

#include "data/table.h"
#include "text/gbk.h"

namespace takeoff::formulas {

std::string ExportTemplate(const data::Table& table) {
  std::string out;
  for (int f = 0; f < table.FieldCount(); ++f) {
    if (table.FieldDefs()[static_cast<std::size_t>(f)].Calculated) continue;
    const std::string value = table.AsString(f);
    // Lengths above INT32_MAX are refused, since the reader takes the prefix as signed.
    if (value.size() > static_cast<std::size_t>(INT32_MAX)) throw TemplateExportError(text::Gbk("模板字段太大"));
    const auto n = static_cast<std::uint32_t>(value.size());
    // Little-endian: a 300-byte value is prefixed 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    out += value;
  }
  return out;
}

std::vector<std::string> ReadTemplateExport(std::string_view bytes, int fields) {
  std::vector<std::string> entries;
  while (!bytes.empty()) {
    if (bytes.size() < 4) throw TemplateExportError(text::Gbk("模板文件不完整"));
    const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
                                             static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
                                             static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
                                             static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24);
    bytes.remove_prefix(4);
    // A negative length, meaning a prefix above INT32_MAX, fails like one past the end.
    if (n < 0 || static_cast<std::size_t>(n) > bytes.size()) throw TemplateExportError(text::Gbk("模板文件的长度超出文件"));
    // Checked before storing, so the first surplus entry fails.
    if (static_cast<int>(entries.size()) == fields) throw TemplateExportError(text::Gbk("模板文件的字段多于公式库"));
    entries.emplace_back(bytes.substr(0, static_cast<std::size_t>(n)));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (static_cast<int>(entries.size()) != fields) throw TemplateExportError(text::Gbk("模板文件的字段少于公式库"));
  return entries;
}

void PutTemplate(data::Table& table, const std::vector<std::string>& entries) {
  int e = 0;
  // Stops after the last entry when there are fewer entries than writable fields.
  for (int f = 0; f < table.FieldCount() && e < static_cast<int>(entries.size()); ++f) {
    if (table.FieldDefs()[static_cast<std::size_t>(f)].Calculated) continue;
    table.SetAsString(f, entries[static_cast<std::size_t>(e++)]);
  }
}

}  // namespace takeoff::formulas
