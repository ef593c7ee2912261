// Arbitrary bytes as the JSON document of a formula library: refused with the list of
// refusals, or a document whose library file and whose own dump both read back to the
// same groups and templates (the library in library order).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

#include "formulas/library_json.h"

using namespace takeoff;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  formulas::LibraryDocument doc;
  try {
    doc = formulas::LibraryFromJson(in);
  } catch (const formulas::LibraryJsonError& e) {
    if (e.Issues().empty()) std::abort();
    return 0;
  }
  const formulas::LibraryDocument dumped = formulas::LibraryFromJson(formulas::LibraryToJson(doc));
  if (dumped.Groups != doc.Groups || dumped.Templates != doc.Templates) std::abort();

  const formulas::LibraryDocument read = formulas::ReadLibraryContainer(formulas::WriteLibraryContainer(doc));
  std::vector<formulas::TemplateRow> sorted = doc.Templates;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return std::tie(a.tabName, a.picName) < std::tie(b.tabName, b.picName);
  });
  if (read.Groups != doc.Groups || read.Templates != sorted) std::abort();
  if (!doc.Templates.empty() &&
      formulas::ReadTemplateFile(formulas::WriteTemplateFile(doc.Templates.front())).Templates.front() !=
          doc.Templates.front())
    std::abort();
  return 0;
}
