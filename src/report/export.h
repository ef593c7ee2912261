#pragma once
// Prepared pages as files: plain text and HTML. The caller writes the result through
// a temporary file and a rename.
#include <string>
#include <string_view>

#include "report/page.h"

namespace takeoff::report {

// The texts page by page in code page 936: the lines of the texts that stand side by
// side joined by a tab from left to right, lines ended by CR LF, pages separated by a
// form feed.
std::string ExportText(const Document& doc);
// One page's text as ExportText writes it.
std::string PageText(const Page& page);

// One HTML document in UTF-8: every page a white sheet of its size holding its fills
// and lines (SVG) and its texts as absolutely positioned boxes. `title` is code page 936.
std::string ExportHtml(const Document& doc, std::string_view title = {});

}  // namespace takeoff::report
