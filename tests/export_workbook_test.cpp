// The workbook export, read back by an independent reader (python3's zipfile and
// xml.etree): sheet names and tab order, headings, column widths, column 1 stored as
// text with the format "@", the cells' values and types, the progress window, the
// save dialog, and failures that leave the target as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/project_state.h"
#include "results/export_workbook.h"
#include "results/sum_module.h"
#include "support/data_fixture.h"
#include "support/files.h"
#include "text/paths.h"
#include "tree/project_tree.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;

// Prints the sheets of a workbook as JSON: names in tab order, the active tab, and per
// sheet the column widths and every cell with its kind (str, num, blank, ...), value
// and number format.
constexpr const char* kReader = R"PY(
import json, posixpath, re, sys, zipfile
import xml.etree.ElementTree as ET

M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
P = '{http://schemas.openxmlformats.org/package/2006/relationships}'
book = zipfile.ZipFile(sys.argv[1])

def part(name):
    return ET.fromstring(book.read(name))

def column(ref):
    n = 0
    for ch in re.match('[A-Z]+', ref).group(0):
        n = n * 26 + ord(ch) - 64
    return n

shared = []
if 'xl/sharedStrings.xml' in book.namelist():
    shared = [''.join(t.text or '' for t in si.iter(M + 't')) for si in part('xl/sharedStrings.xml').iter(M + 'si')]
styles = part('xl/styles.xml')
codes = {0: 'General', 49: '@'}
for f in styles.iter(M + 'numFmt'):
    codes[int(f.get('numFmtId'))] = f.get('formatCode')
formats = [codes.get(int(x.get('numFmtId', '0')), 'builtin ' + x.get('numFmtId', '0'))
           for x in styles.find(M + 'cellXfs')]

workbook = part('xl/workbook.xml')
targets = {r.get('Id'): r.get('Target') for r in part('xl/_rels/workbook.xml.rels').iter(P + 'Relationship')}
view = workbook.find(M + 'bookViews/' + M + 'workbookView')
out = {'active': int(view.get('activeTab', '0')) if view is not None else 0, 'sheets': []}
for s in workbook.find(M + 'sheets'):
    target = targets[s.get(R + 'id')]
    ws = part(target[1:] if target.startswith('/') else posixpath.normpath(posixpath.join('xl', target)))
    widths = {}
    for c in ws.iter(M + 'col'):
        for i in range(int(c.get('min')), int(c.get('max')) + 1):
            widths[str(i)] = float(c.get('width'))
    rows = []
    for row in ws.iter(M + 'row'):
        cells = []
        for c in row.iter(M + 'c'):
            t, v = c.get('t', 'n'), c.find(M + 'v')
            if t == 's':
                kind, value = 'str', shared[int(v.text)]
            elif t == 'inlineStr':
                kind, value = 'str', ''.join(x.text or '' for x in c.iter(M + 't'))
            elif v is None:
                kind, value = 'blank', ''
            else:
                kind, value = ('num' if t == 'n' else t), v.text or ''
            cells.append({'col': column(c.get('r')), 'kind': kind, 'value': value,
                          'format': formats[int(c.get('s', '0'))]})
        rows.append({'row': int(row.get('r')), 'cells': cells})
    out['sheets'].append({'name': s.get('name'), 'widths': widths, 'rows': rows})
print(json.dumps(out))
)PY";

// One cell as the reader reports it. A default Cell stands for a position the sheet leaves empty,
// which the checks below expect for an empty text field.
struct Cell {
  std::string Kind, Value, Format;  // Kind "" where the sheet has no cell
};

// Lays a sheet out as a grid, so rows and columns can be compared by index with the expected
// tables.
struct Sheet {
  std::string Name;
  std::map<int, int> Widths;             // column → whole characters
  std::vector<std::vector<Cell>> Rows;   // from row 1, each as wide as the widest row

  // Drops kind and format and keeps only the values, for comparison with the expected rows.
  std::vector<std::vector<std::string>> Texts() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : Rows) {
      out.emplace_back();
      for (const Cell& c : row) out.back().push_back(c.Value);
    }
    return out;
  }
};

struct Book {
  // Stays -1 when the reader fails, so a check on Active then fails too.
  int Active = -1;
  std::vector<Sheet> Sheets;

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Sheet& s : Sheets) out.push_back(s.Name);
    return out;
  }
};

// Writes the Python reader to a scratch folder, runs it through the shell with its output
// redirected to a JSON file, and rebuilds the sheets from that JSON. A failing run is recorded as
// a test failure and returns an empty Book, so the callers' checks on the sheet count or emptiness
// stop the test.
Book ReadWorkbook(const fs::path& file) {
  TempFolder scratch("takeoff-xlsx-");
  const fs::path script = scratch.Path / "read_xlsx.py", json = scratch.Path / "workbook.json";
  WriteAll(script, kReader);
  const std::string command = "python3 '" + script.string() + "' '" + file.string() + "' > '" + json.string() + "'";
  Book book;
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "the reader failed: " << command;
    return book;
  }
  const nlohmann::json j = nlohmann::json::parse(ReadAll(json));
  book.Active = j.at("active").get<int>();
  for (const auto& s : j.at("sheets")) {
    Sheet sheet;
    sheet.Name = s.at("name").get<std::string>();
    // JSON object keys are strings, so the column number is parsed back; the cast truncates, so a
    // width of 30.71 counts as 30.
    for (const auto& [col, width] : s.at("widths").items())
      sheet.Widths[std::stoi(col)] = static_cast<int>(width.get<double>());
    // A first pass finds the highest column number in the sheet, so every row gets the same width
    // and any missing cell stays default.
    std::size_t width = 0;
    for (const auto& row : s.at("rows"))
      for (const auto& c : row.at("cells")) width = std::max(width, c.at("col").get<std::size_t>());
    for (const auto& row : s.at("rows")) {
      const auto r = row.at("row").get<std::size_t>();
      // Rows are numbered from 1 and may skip numbers; growing only up to r fills any gap with
      // rows of empty cells.
      if (sheet.Rows.size() < r) sheet.Rows.resize(r, std::vector<Cell>(width));
      for (const auto& c : row.at("cells"))
        sheet.Rows[r - 1][c.at("col").get<std::size_t>() - 1] = {
            c.at("kind").get<std::string>(), c.at("value").get<std::string>(), c.at("format").get<std::string>()};
    }
    book.Sheets.push_back(std::move(sheet));
  }
  return book;
}

// Root 工程 with the floor 一层 (count 2) holding the component 柱 (count 3), the floor 二层
// and the empty floor 三层; the variable 层高 = 3 and the door M1.
class WorkbookExportTest : public DataFixture {
protected:
  // host.Progress is cleared after all the setup, so each test sees only the progress its own
  // export reports.
  WorkbookExportTest() {
    KeepOnlyRoot();  // the fixture's component and its records leave the walk
    AddNode(2, 0, 1, G("一层"));
    SetNum(2, 2);
    AddNode(3, 2, 4, G("柱"));
    SetNum(3, 3);
    AddNode(4, 0, 1, G("二层"));
    SetNum(4, 1);
    AddNode(5, 0, 1, G("三层"));
    state.Properties[0] = G("工程");
    tree.ResetTree();
    tree.BuildTreeFromTable(*tree.Root());

    AddVariable(G("层高"), "3");
    Record(3, "1-2", G("柱"), "m3", "1.5");
    // With 层高 = 3 this is 6, under 二层 (count 1); adding the 1.5 under 柱, counted 2×3, gives code
    // 1-2 a total of 9 + 6 = 15.
    Record(4, "1-2", G("柱"), "m3", G("$[层高]*2"));
    Record(4, G("补5"), G("砌墙"), "m2", "2/4");

    // One rectangular door M1 with count 2. Its sizes are stored as text and come back in the door
    // sheet as numbers with the format 0.000.
    Table& w = md.DataWindows;
    w.Append();
    w.SetAsString(w.FieldNo("Name"), "M1");
    w.SetAsString(w.FieldNo("Type"), G("矩形"));
    w.SetAsInteger(w.FieldNo("Num"), 2);
    for (auto [field, value] : {std::pair{"S", "2.1"}, {"L", "6"}, {"W1", "1"}, {"W2", "1.25"}, {"H", "2.1"}})
      w.SetAsString(w.FieldNo(field), value);
    w.Post();
    host.Progress.clear();
  }



  bool Export(const results::ExportChoice& choice, const tree::TreeItem& node, const fs::path& file) {
    return results::ExportWorkbook(choice, sum, md, node, host, text::SystemText(file));
  }

  data::ProjectState state;
  tree::ProjectTree tree{md, state};
  results::TSumModule sum{md};
  TempFolder out{"takeoff-export-"};
};

TEST_F(WorkbookExportTest, WritesTheChosenSheetsInTabOrderWithHeadingsWidthsAndTypedCells) {
  const fs::path file = out.Path / "all.xlsx";
  results::ExportChoice choice;
  // Summary is left at its default. Variables also brings the door sheet, since the progress test
  // sets only Variables and still sees the door row.
  choice.Details = choice.Variables = choice.ExpandValues = choice.MathSigns = true;
  ASSERT_TRUE(Export(choice, *tree.Root(), file));
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].Text, G("所选择数据已经导出到“") + text::SystemText(file) + G("”！"));
  EXPECT_EQ(host.Messages[0].Caption, platform::MsgCaption::AppTitle);
  EXPECT_FALSE(host.ProgressShown());
  EXPECT_EQ(Listing(out.Path), std::set<std::string>{"all.xlsx"});

  const Book book = ReadWorkbook(file);
  // The new workbook's own Sheet1 stays behind the written sheets, and the summary is the active
  // tab.
  EXPECT_EQ(book.Names(), (std::vector<std::string>{"工程量汇总表", "工程量明细表", "工程变量表", "门窗表", "Sheet1"}));
  EXPECT_EQ(book.Active, 0);

  // For each sheet: the expected widths by column counted from 1, the cell texts row by row, and
  // which columns hold numbers in data rows.
  struct Expected {
    std::map<int, int> Widths;
    std::vector<std::vector<std::string>> Rows;
    std::map<std::size_t, std::string> Numbers;  // column (from 0) → number format
  } expected[] = {
      {{{2, 30}},
       {{"定额编号", "子目名称", "单位", "数量"}, {"1-2", "柱", "m3", "15"}, {"补5", "砌墙", "m2", "0.5"}},
       {{3, "0.0000"}}},
      // Format 1 orders the details by code and name; equal ones stay in walk order.
      {{{2, 30}, {5, 50}, {7, 60}},
       {{"定额编号", "子目名称", "单位", "件数", "计算式", "工程量", "部位"},
        {"1-2", "柱", "m3", "6", "1.5", "9", "一层→柱"},
        {"1-2", "柱", "m3", "1", "[层高]3×2", "6", "二层"},
        {"补5", "砌墙", "m2", "1", "2÷4", "0.5", "二层"}},
       {{3, "General"}, {5, "0.0000"}}},
      {{{2, 15}, {3, 30}},
       {{"序号", "变量名称", "计算式", "变量值", "变量说明"}, {"1", "层高", "3", "3", ""}},
       {{3, "0.000"}}},
      {{{2, 15}},
       {{"序号", "名称", "类型", "数量", "洞口面积", "侧边长", "底宽", "顶宽", "洞口高"},
        {"1", "M1", "矩形", "2", "2.1", "6", "1", "1.25", "2.1"}},
       {{3, "General"}, {4, "0.000"}, {5, "0.000"}, {6, "0.000"}, {7, "0.000"}, {8, "0.000"}}},
      {{}, {}, {}},  // the new workbook's own sheet
  };
  // There is one expected entry per sheet in tab order; the last, for Sheet1, expects no widths
  // and no rows.
  ASSERT_EQ(book.Sheets.size(), std::size(expected));
  for (std::size_t s = 0; s < book.Sheets.size(); ++s) {
    const Sheet& sheet = book.Sheets[s];
    const Expected& e = expected[s];
    SCOPED_TRACE(sheet.Name);
    EXPECT_EQ(sheet.Widths, e.Widths);
    EXPECT_EQ(sheet.Texts(), e.Rows);
    // Every cell is checked. Column 1 is text with @ in every row; number columns are numeric only
    // below the heading; anything else is General text or, when empty, no cell at all, as for the
    // variable sheet's empty 变量说明.
    for (std::size_t r = 0; r < sheet.Rows.size(); ++r) {
      for (std::size_t c = 0; c < sheet.Rows[r].size(); ++c) {
        const Cell& cell = sheet.Rows[r][c];
        SCOPED_TRACE("row " + std::to_string(r + 1) + " column " + std::to_string(c + 1));
        if (c == 0) {  // text with "@", heading and data alike
          EXPECT_EQ(cell.Kind, "str");
          EXPECT_EQ(cell.Format, "@");
        } else if (r > 0 && e.Numbers.count(c)) {
          EXPECT_EQ(cell.Kind, "num");
          EXPECT_EQ(cell.Format, e.Numbers.at(c));
        } else {  // a text field stays the text, an empty one leaves no cell
          EXPECT_EQ(cell.Kind, cell.Value.empty() ? "" : "str");
          EXPECT_EQ(cell.Format, cell.Value.empty() ? "" : "General");
        }
      }
    }
  }
}

// With the default choice only the summary sheet is written. Node 5 is the empty 三层, so its sheet
// holds just the heading.
TEST_F(WorkbookExportTest, OnlyTheSummaryGoesInFrontOfTheNewWorkbooksSheetInTheChosenFormat) {
  const std::vector<std::string> heading{"定额编号", "子目名称", "单位", "数量"};
  // Per item and direct child: 1-2 once under 一层, once under 二层.
  const std::vector<std::vector<std::string>> byChild{
      heading, {"1-2", "柱", "m3", "9"}, {"1-2", "柱", "m3", "6"}, {"补5", "砌墙", "m2", "0.5"}};
  struct Case {
    int Node, Format;
    std::vector<std::vector<std::string>> Rows;
  } cases[] = {
      {5, results::kFormatByItem, {heading}},  // nothing counted: the heading alone
      {0, results::kFormatByChild, byChild},
      {0, results::kFormatByNode, byChild},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    // Each format gets its own file, so one case's workbook is never read by the next.
    const fs::path file = out.Path / ("summary" + std::to_string(c.Format) + ".xlsx");
    results::ExportChoice choice;
    choice.Format = c.Format;
    ASSERT_TRUE(Export(choice, *tree.FindKey(c.Node), file));
    const Book book = ReadWorkbook(file);
    EXPECT_EQ(book.Names(), (std::vector<std::string>{"工程量汇总表", "Sheet1"}));
    ASSERT_FALSE(book.Sheets.empty());
    EXPECT_EQ(book.Sheets[0].Texts(), c.Rows);
  }
}

TEST_F(WorkbookExportTest, TheProgressBarMovesWithEveryRowOfEverySheet) {
  // Two more variables give the variable sheet three rows.
  AddVariable("b", "1");
  AddVariable("c", "2");
  host.Progress.clear();
  results::ExportChoice choice;
  choice.Summary = false;
  choice.Variables = true;
  ASSERT_TRUE(Export(choice, *tree.Root(), out.Path / "v.xlsx"));
  // Shown at the start, then row × 100 ÷ (records + 1): the door sheet's one row, the
  // variable sheet's three.
  std::vector<int> shown;
  // Rows count from the heading as row 1. The door row is row 2 of 2, giving 100; the variable
  // rows 2 to 4 of 4 give 50, 75 and 100. The door sheet's progress comes first, although its tab
  // follows the variable sheet's.
  for (const auto& p : host.Progress) shown.push_back(p.Percent.value_or(-1));
  EXPECT_EQ(shown, (std::vector<int>{0, 100, 50, 75, 100, -1}));
}

TEST_F(WorkbookExportTest, AFailureWarnsAndLeavesTheTargetAsItWas) {
  fs::create_directory(out.Path / "dir.xlsx");
  WriteAll(out.Path / "old.xlsx", "old contents");
  struct Case {
    const char* What;
    fs::path Target;
    bool Overflow;  // a quantity beyond the decimal's range stops the detail build
  } cases[] = {
      {"the target is a folder", out.Path / "dir.xlsx", false},
      {"the folder is missing", out.Path / "missing" / "a.xlsx", false},
      {"the build fails over an existing file", out.Path / "old.xlsx", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Added only in the last case, so the earlier cases fail on the target alone; 800000000000000
    // × 6 is 4.8e15. The record stays in the data afterwards.
    if (c.Overflow) Record(3, "9-9", "huge", "m", "800000000000000");  // × 6
    host.Messages.clear();
    results::ExportChoice choice;
    choice.Details = choice.Variables = true;
    EXPECT_FALSE(Export(choice, *tree.Root(), c.Target));
    ASSERT_EQ(host.Messages.size(), 1u);
    // Every failure, whether in reaching the target or in building the workbook, gives the same
    // warning text and caption.
    EXPECT_EQ(host.Messages[0].Text, G("Microsoft Excel错误，或该文件正在被使用！"));
    EXPECT_EQ(platform::CaptionText(host.Messages[0].Caption), G("使用Microsoft Excel"));
    EXPECT_EQ(host.Messages[0].Icon, platform::MsgIcon::Warning);
    EXPECT_FALSE(host.ProgressShown());
    // The listing shows that no temporary or partial file is left beside the target, and old.xlsx
    // keeps its contents although it was the target of the failed build.
    EXPECT_EQ(Listing(out.Path), (std::set<std::string>{"dir.xlsx", "old.xlsx"}));
    EXPECT_TRUE(fs::is_empty(out.Path / "dir.xlsx"));
    EXPECT_EQ(ReadAll(out.Path / "old.xlsx"), "old contents");
  }
}

// The dialog must be a save dialog. The answer gets .xlsx only when its last path part has no
// extension, and an existing extension is kept whatever its letter case.
TEST(WorkbookPath, TheSaveDialogProposesAWorkbookAndAddsItsExtension) {
  struct Case {
    std::optional<std::string> Answer, Path;
  } cases[] = {
      {"out", "out.xlsx"},
      {"a.b/out", "a.b/out.xlsx"},  // a dot in a folder's name is no extension
      {"out.XLS", "out.XLS"},
      {text::Gbk("表"), text::Gbk("表.xlsx")},
      {std::nullopt, std::nullopt},  // cancelled
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.AnswerFileDialog(c.Answer);
    // A cancelled dialog gives no path, and either way the dialog is shown exactly once per call.
    EXPECT_EQ(results::AskWorkbookPath(host), c.Path);
    ASSERT_EQ(host.FileDialogs.size(), 1u);
    EXPECT_TRUE(host.FileDialogs[0].Save);
    EXPECT_EQ(host.FileDialogs[0].Filter, "*.xlsx|*.xlsx");
    EXPECT_EQ(host.FileDialogs[0].DefaultName, text::Gbk("NewExcel文件.xlsx"));
  }
}

}  // namespace
}  // namespace takeoff::testing
