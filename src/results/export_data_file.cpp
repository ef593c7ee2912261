/*
 * Exports the summary totals as tab-separated text. The TSumModule collects the node's data and
 * builds TotalDataSet, and each record then writes its code and quantity on a CRLF-ended line
 * while a progress window moves. The bytes are written in one go, and the user then sees either an
 * error box or a success message.
 */
#include "results/export_data_file.h"

#include <cerrno>
#include <cstring>

#include "data/decimal.h"
#include "platform/host.h"
#include "results/export_common.h"
#include "text/gbk.h"
#include "text/paths.h"

namespace takeoff::results {
namespace {

// The quantity as plain decimal text: the exact digits without trailing zeros.
std::string QuantityText(const data::Value& v, const data::FieldDef& f) {
  std::string s = DisplayText(v, f);
  if (f.Type != data::FieldType::Decimal || s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

std::optional<std::string> AskDataFilePath(platform::Host& host) {
  return AskExportPath(host, "*.dat|*.dat", text::Gbk("New白桦预算.dat"), "dat");
}

bool ExportDataFile(int format, TSumModule& sum, const tree::TreeItem& node, platform::Host& host,
                    const std::string& path) {
  // The format is set and the old nodes cleared before collecting, and the totals must be built
  // before TotalDataSet is read.
  sum.SetOutputFormat(format);
  sum.ClearNodes();
  sum.CollectNodes(node);
  sum.BuildTotals();

  std::string bytes;
  {
    // The progress window is scoped so it closes before any message box appears.
    ExportProgress progress(host);
    data::Table& t = sum.TotalDataSet;
    const int dm = t.FieldNo("DM"), val = t.FieldNo("Val");
    const auto& defs = t.FieldDefs();
    const int count = t.RecordCount();
    for (int i = 1; i <= count; ++i) {
      // The 64-bit product keeps i × 100 from overflowing, and the last row shows 100. An empty
      // set never enters the loop, so there is no division by zero.
      progress.Set(static_cast<int>(i * 100LL / count));
      std::string code = DisplayText(t.ValueAt(i, dm), defs[static_cast<std::size_t>(dm)]);
      // A code whose first byte is 0x80 or higher loses its first two bytes, one double-byte
      // character in code page 936.
      if (code.size() > 1 && static_cast<unsigned char>(code[0]) >= 0x80) code.erase(0, 2);
      bytes += code;
      bytes += '\t';
      bytes += QuantityText(t.ValueAt(i, val), defs[static_cast<std::size_t>(val)]);
      bytes += "\r\n";
    }
  }

  // An empty path is reported as ENOENT without writing anything.
  if (const int err = path.empty() ? ENOENT : text::ReplaceFileContents(text::NativePath(path), bytes)) {
    host.MessageBox("Cannot create file \"" + path + "\". " + std::strerror(err), platform::MsgCaption::AppTitle,
                    platform::MsgIcon::Error, platform::MsgButtons::Ok);
    return false;
  }
  host.ShowMessage(text::Gbk("汇总表数据已经导出到“") + path + text::Gbk("”！"));
  return true;
}

}  // namespace takeoff::results
