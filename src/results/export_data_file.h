#pragma once
// The data-file export of the print window ("汇总表导出到白桦软件"): the quantity totals
// for the maker's budgeting program.
//
// The file is text in code page 936, one line per row of TotalDataSet in its current
// order, each ended by CR LF, no header: the quota code, a TAB, the quantity as plain
// decimal text without trailing zeros ("15", "0.5", "-2.25"). A code longer than one
// byte whose first byte is 0x80 or above loses its first two bytes (a leading Chinese
// character such as a category mark); an empty code leaves the first column empty.
#include <optional>
#include <string>

#include "results/sum_module.h"

namespace takeoff::platform { class Host; }
namespace takeoff::tree { class TreeItem; }

namespace takeoff::results {

// The save dialog of the data file: filter "*.dat|*.dat", proposed name
// "New白桦预算.dat", ".dat" added to a name without extension. Nothing when cancelled.
std::optional<std::string> AskDataFilePath(platform::Host& host);

// Builds the totals of the subtree of `node` with the output format `format` (1, 2 or
// 3, applied with SetOutputFormat: formats 2 and 3 give one line per item and direct
// child) and writes them to `path` (code page 936), the progress window moving with
// every row (i × 100 ÷ n). An error of the build propagates after the progress window
// is removed.
//
// The file is written beside `path` and renamed over it, so a failure leaves an
// existing file untouched; it is reported with the system's text ("Cannot create file
// "path". reason", the program title, an error icon) and returns false. Success shows
// "汇总表数据已经导出到“path”！".
bool ExportDataFile(int format, TSumModule& sum, const tree::TreeItem& node, platform::Host& host,
                    const std::string& path);

}  // namespace takeoff::results
