// Arbitrary bytes as a template export file (.tgs): refused with its error, or read
// into exactly as many entries as the template table has fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/project_tables.h"
#include "formulas/template_export.h"

using namespace takeoff;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const int fields = static_cast<int>(data::TemplateFields().size());
  try {
    const std::vector<std::string> entries = formulas::ReadTemplateExport(in, fields);
    if (entries.size() != static_cast<std::size_t>(fields)) std::abort();
  } catch (const formulas::TemplateExportError&) {
  }
  return 0;
}
