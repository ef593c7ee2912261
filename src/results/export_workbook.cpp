#include "results/export_workbook.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "data/data_module.h"
#include "data/decimal.h"
#include "platform/host.h"
#include "results/export_common.h"
#include "text/gbk.h"
#include "text/paths.h"

namespace takeoff::results {
namespace {

using data::FieldType;

// A failed step of writing the workbook.
class WorkbookError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

void Check(lxw_error e) {
  if (e != LXW_NO_ERROR) throw WorkbookError(lxw_strerror(e));
}

// A column of a sheet: its heading, the field written under it, its width in
// characters (0 keeps the default). Names and headings are the workbook's own texts,
// kept in UTF-8 as the workbook holds them.
struct Column {
  const char* Heading;
  const char* Field;
  double Width = 0;
};

constexpr std::array kSummaryColumns{
    Column{"定额编号", "DM"}, Column{"子目名称", "Name", 30}, Column{"单位", "DW"}, Column{"数量", "Val"}};
constexpr std::array kDetailColumns{
    Column{"定额编号", "DM"},   Column{"子目名称", "Name", 30}, Column{"单位", "DW"},
    Column{"件数", "Num"},      Column{"计算式", "BDS", 50},    Column{"工程量", "Val"},
    Column{"部位", "Pth", 60}};
// "序号" is the row number the windows show (AutoId); the stored Id is not used by the
// program and stays empty.
constexpr std::array kVariableColumns{
    Column{"序号", "AutoId"}, Column{"变量名称", "Name", 15}, Column{"计算式", "BDS", 30},
    Column{"变量值", "Val"},  Column{"变量说明", "Mem"}};
constexpr std::array kOpeningColumns{
    Column{"序号", "AutoId"}, Column{"名称", "Name", 15}, Column{"类型", "Type"},
    Column{"数量", "Num"},    Column{"洞口面积", "S"},    Column{"侧边长", "L"},
    Column{"底宽", "W1"},     Column{"顶宽", "W2"},       Column{"洞口高", "H"}};

// A spreadsheet number holds 15 significant digits; a decimal with more is kept as text.
bool FitsNumber(std::int64_t scaled, int places) {
  std::uint64_t m = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  for (int d = places; d < 4; ++d) m /= 10;  // the stored value has only `places` decimals
  return m < 1'000'000'000'000'000ULL;
}

// The workbook, written to `file` when saved. Destroyed unsaved, it is discarded.
class Workbook {
public:
  explicit Workbook(std::filesystem::path file) : file_(std::move(file)) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to temporary files as they are written
    book_ = workbook_new_opt(file_.c_str(), &options);
    if (!book_) throw WorkbookError("cannot start the workbook");
    text_ = workbook_add_format(book_);
    if (!text_) throw WorkbookError("cannot add a format");
    format_set_num_format(text_, "@");
  }
  ~Workbook() {
    if (!book_) return;
    workbook_close(book_);  // frees the workbook; whatever it wrote goes
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  lxw_worksheet* AddSheet(const char* name) {
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name);
    if (!sheet) throw WorkbookError("cannot add a sheet");
    return sheet;
  }

  // Writes the file. A failure removes what was written.
  void Save() {
    const lxw_error e = workbook_close(std::exchange(book_, nullptr));
    if (e != LXW_NO_ERROR) {
      std::error_code ec;
      std::filesystem::remove(file_, ec);
      throw WorkbookError(lxw_strerror(e));
    }
  }

  // Writes one cell of a record.
  void Cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const data::Value& v, const data::FieldDef& f) {
    if (col == 0) {
      if (v.IsText()) Text(sheet, row, col, v.Text(), text_);
      else Text(sheet, row, col, DisplayText(v, f), text_);
      return;
    }
    if (v.IsInt() && f.Type == FieldType::Decimal && FitsNumber(v.Int(), f.Size)) {
      Check(worksheet_write_number(sheet, row, col, data::DecimalToDouble(v.Int()), Places(f.Size)));
    } else if (v.IsInt() && f.Type != FieldType::Decimal && f.Type != FieldType::Bool) {
      Check(worksheet_write_number(sheet, row, col, static_cast<double>(v.Int()), nullptr));
    } else if (v.IsText()) {
      if (!v.Text().empty()) Text(sheet, row, col, v.Text(), nullptr);
    } else {
      const std::string shown = DisplayText(v, f);
      if (!shown.empty()) Text(sheet, row, col, shown, nullptr);
    }
  }

  // A text cell; with a format even when empty (column 1 keeps its "@").
  void Text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, std::string_view cp936, lxw_format* format) {
    if (cp936.empty()) {
      if (format) Check(worksheet_write_blank(sheet, row, col, format));
      return;
    }
    utf8_.clear();
    text::AppendCp936ToUtf8Lossy(utf8_, cp936);
    Check(worksheet_write_string(sheet, row, col, utf8_.c_str(), format));
  }
  lxw_format* TextFormat() const { return text_; }

private:
  // The number format of a decimal with `places` decimals: "0", "0.0", ... "0.0000".
  lxw_format* Places(int places) {
    places = std::clamp(places, 0, 4);
    lxw_format*& format = places_[static_cast<std::size_t>(places)];
    if (!format) {
      format = workbook_add_format(book_);
      if (!format) throw WorkbookError("cannot add a format");
      const std::string code = places ? "0." + std::string(static_cast<std::size_t>(places), '0') : "0";
      format_set_num_format(format, code.c_str());
    }
    return format;
  }

  std::filesystem::path file_;
  lxw_workbook* book_ = nullptr;
  lxw_format* text_ = nullptr;
  std::array<lxw_format*, 5> places_{};
  std::string utf8_;  // the text of the cell being written
};

// Writes one sheet: widths, the heading row, then one row per record of `table` in
// its current order, the progress bar moving with every row.
void WriteSheet(Workbook& book, lxw_worksheet* sheet, std::span<const Column> columns, data::Table& table,
                ExportProgress& progress) {
  std::vector<int> fields;
  for (lxw_col_t col = 0; col < columns.size(); ++col) {
    const Column& c = columns[col];
    fields.push_back(table.FieldNo(c.Field));
    if (c.Width > 0) Check(worksheet_set_column(sheet, col, col, c.Width, nullptr));
  }
  for (lxw_col_t col = 0; col < columns.size(); ++col)
    Check(worksheet_write_string(sheet, 0, col, columns[col].Heading, col == 0 ? book.TextFormat() : nullptr));
  const int count = table.Active() ? table.RecordCount() : 0;
  for (int rec = 1; rec <= count; ++rec) {
    for (lxw_col_t col = 0; col < columns.size(); ++col) {
      const int f = fields[col];
      data::Value copy;
      const data::Value* v = table.PeekStored(rec, f);
      if (!v) v = &(copy = table.ValueAt(rec, f));
      book.Cell(sheet, static_cast<lxw_row_t>(rec), col, *v, table.FieldDefs()[static_cast<std::size_t>(f)]);
    }
    progress.Set(static_cast<int>((rec + 1) * 100LL / (count + 1)));
  }
}

// Flushes the finished file to the disk and renames it over the target; 0 or the
// errno of the failed step (the file is removed then).
int Commit(const std::filesystem::path& file, const std::filesystem::path& target) {
  int err = 0;
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) err = errno ? errno : EIO;
  if (fd >= 0) ::close(fd);
  if (err == 0 && std::rename(file.c_str(), target.c_str()) != 0) err = errno ? errno : EIO;
  if (err != 0) std::remove(file.c_str());
  return err;
}

}  // namespace

std::optional<std::string> AskWorkbookPath(platform::Host& host) {
  return AskExportPath(host, "*.xlsx|*.xlsx", text::Gbk("NewExcel文件.xlsx"), "xlsx");
}

bool ExportWorkbook(const ExportChoice& choice, TSumModule& sum, data::TDataMd& md, const tree::TreeItem& node,
                    platform::Host& host, const std::string& path) {
  const std::filesystem::path target = text::NativePath(path);
  std::filesystem::path file = target;
  file += ".writing";
  ExportProgress progress(host);
  try {
    if (path.empty()) throw WorkbookError("no file name");
    Workbook book(file);
    progress.Set(0);
    // The sheets in tab order; they are filled in the order the tables are built.
    lxw_worksheet* summary = choice.Summary ? book.AddSheet("工程量汇总表") : nullptr;
    lxw_worksheet* details = choice.Details ? book.AddSheet("工程量明细表") : nullptr;
    lxw_worksheet* variables = choice.Variables ? book.AddSheet("工程变量表") : nullptr;
    lxw_worksheet* openings = choice.Variables ? book.AddSheet("门窗表") : nullptr;
    book.AddSheet("Sheet1");
    sum.SetOutputFormat(choice.Format);
    if (choice.Variables) {
      WriteSheet(book, openings, kOpeningColumns, md.DataWindows, progress);
      WriteSheet(book, variables, kVariableColumns, md.DataSetVal, progress);
    }
    if (choice.Details) {
      sum.ClearNodes();
      sum.CollectNodes(node);
      progress.ClosedByBuild();  // the build shows its own bar and closes the window
      sum.BuildDetails(choice.ExpandValues, choice.MathSigns);
      WriteSheet(book, details, kDetailColumns, sum.SumDataSet, progress);
    }
    if (choice.Summary) {
      sum.ClearNodes();
      sum.CollectNodes(node);
      progress.ClosedByBuild();
      sum.BuildTotals();
      WriteSheet(book, summary, kSummaryColumns, sum.TotalDataSet, progress);
    }
    book.Save();
    if (const int err = Commit(file, target)) throw std::system_error(err, std::generic_category());
  } catch (const std::exception&) {
    progress.Close();
    host.MessageBox(text::Gbk("Microsoft Excel错误，或该文件正在被使用！"), platform::MsgCaption::UseExcel,
                    platform::MsgIcon::Warning, platform::MsgButtons::Ok);
    return false;
  }
  progress.Close();
  host.ShowMessage(text::Gbk("所选择数据已经导出到“") + path + text::Gbk("”！"));
  return true;
}

}  // namespace takeoff::results
