// Arbitrary bytes as a formula library file (.gsk, .mck) and as a template export file
// (.tgs): refused with their errors, or read into an image and groups that are written
// back to the same bytes, and entries that are exactly as many as the table's fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/field.h"
#include "data/table_storage.h"
#include "formulas/library_file.h"
#include "formulas/template_export.h"
#include "formulas/template_lines.h"

using namespace takeoff;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  try {
    const formulas::LibraryFile file = formulas::ParseLibraryFile(in);
    // Groups that are whole lines come back as they were read.
    const formulas::LibraryFile again = formulas::ParseLibraryFile(formulas::EncodeLibraryFile(file));
    if (again.Image != file.Image || again.Groups != file.Groups) std::abort();
    try {
      data::DecodeTable(file.Image);
    } catch (const data::TableError&) {
    }
    for (const std::string& g : file.Groups) {
      (void)formulas::ParameterKey(g);
      (void)formulas::ParseParameter(g);
      (void)formulas::ParseSubItem(g);
    }
  } catch (const formulas::LibraryFileError&) {
  }
  try {
    if (formulas::ReadTemplateExport(in, 9).size() != 9) std::abort();
  } catch (const formulas::TemplateExportError&) {
  }
  return 0;
}
