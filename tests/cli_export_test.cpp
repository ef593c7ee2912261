// takeoff-cli export and report: the data file and the workbook of a project opened
// as the program opens it, read back without our own code, and its reports as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/temp_folder.h"
#include "support/files.h"
#include "support/run_cli.h"

namespace takeoff::testing {
namespace {

namespace fs = std::filesystem;

TEST(CliExport, WritesTheDataFileAndTheWorkbookOfTheChosenTables) {
  const platform::TempFolder folder("takeoff-cli-export-");
  const fs::path& dir = folder.Path;
  const std::string in = (dir / "p.json").string(), mfz = (dir / "p.mfz").string();
  std::ofstream(in) << R"j({"properties":["测试工程","","","","",""],"keyCounter":3,"version":5,
    "nodes":[{"Key":0,"Parent":-1,"NodeType":0,"Name":"New","Num":1,"Id":0},
             {"Key":1,"Parent":0,"NodeType":1,"Name":"一层","Num":2,"Id":1},
             {"Key":3,"Parent":0,"NodeType":1,"Name":"二层","Num":1,"Id":2}],
    "records":[{"DM":"补1-2","Parent":1,"Name":"柱","DW":"m3","BDS":"1.25","Id":1,"AbsId":1},
               {"DM":"1-2","Parent":1,"Name":"梁","DW":"m3","BDS":"2","Id":2,"AbsId":2},
               {"DM":"1-2","Parent":3,"Name":"梁","DW":"m3","BDS":"3","Id":1,"AbsId":3}],
    "openings":[],"placements":[],"variables":[]})j";
  ASSERT_EQ(RunCli({"import-json", in, mfz}).Status, 0);

  // Per child: the item under two floors gives two lines; the leading 补 goes (its
  // code sorts after the plain 1-2, the mark's bytes being above the digits').
  const fs::path dat = dir / "out.dat";
  CliResult r = RunCli({"export", mfz, "--format", "2", "--dat", dat.string()});
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(ReadAll(dat), "1-2\t4\r\n1-2\t2.5\r\n1-2\t3\r\n");
  r = RunCli({"export", mfz, "--dat", dat.string()});
  EXPECT_EQ(ReadAll(dat), "1-2\t7\r\n1-2\t2.5\r\n");

  // The workbook's tabs, read by Python's own zip and XML readers.
  const fs::path xlsx = dir / "out.xlsx";
  r = RunCli({"export", mfz, "--summary", "--detail", "--xlsx", xlsx.string()});
  ASSERT_EQ(r.Status, 0) << r.Out;
  const fs::path script = dir / "sheets.py";
  std::ofstream(script) << "import sys, zipfile, xml.etree.ElementTree as ET\n"
                           "ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}\n"
                           "root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml'))\n"
                           "print('|'.join(s.get('name') for s in root.find('m:sheets', ns)))\n";
  const std::string command = "python3 " + script.string() + " " + xlsx.string() + " > " + (dir / "names").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadAll(dir / "names"), "工程量汇总表|工程量明细表|Sheet1\n");

  // A target that cannot be written: a failure, the message, nothing left behind.
  r = RunCli({"export", mfz, "--dat", (dir / "missing" / "x.dat").string()});
  EXPECT_EQ(r.Status, 1);
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_EQ(RunCli({"export", mfz}).Status, 2);

  // The reports as text: cover and summary, then the detail by child with its numbering.
  const fs::path text = dir / "report.txt";
  r = RunCli({"report", mfz, "--summary", "--detail", "--format", "2", "--text", text.string()});
  ASSERT_EQ(r.Status, 0) << r.Out;
  const std::string pages = ReadAll(text);
  for (const char* expected : {"工程量计算书", "工 程 量 汇 总 表", "※ §1 ※  一层", "工 程 量 明 细 表", "1.2 〖补1-2/柱〗",
                               "1.1.1\t", "本 子 目 小 计\t∑(2.1.1┈2.1.1)", "第 1 页 / 总 1 页"})
    EXPECT_NE(pages.find(expected), std::string::npos) << expected;
  EXPECT_EQ(RunCli({"report", mfz, "--text", text.string(), "--html", text.string()}).Status, 2);
}

// The reports as PDF, drawn with the program's fonts without a display: A4 in each
// layout's orientation, read back by poppler.
TEST(CliExport, WritesTheReportsAsPdfWithoutADisplay) {
  const platform::TempFolder folder("takeoff-cli-pdf-");
  const fs::path& dir = folder.Path;
  const std::string in = (dir / "p.json").string(), mfz = (dir / "p.mfz").string();
  std::ofstream(in) << R"j({"properties":["测试工程","","","","",""],"keyCounter":1,"version":5,
    "nodes":[{"Key":0,"Parent":-1,"NodeType":0,"Name":"New","Num":1,"Id":0},
             {"Key":1,"Parent":0,"NodeType":1,"Name":"一层","Num":2,"Id":1}],
    "records":[{"DM":"1-2","Parent":1,"Name":"梁","DW":"m3","BDS":"2","Id":1,"AbsId":1}],
    "openings":[],"placements":[],"variables":[]})j";
  ASSERT_EQ(RunCli({"import-json", in, mfz}).Status, 0);
  const fs::path pdf = dir / "out.pdf";
  const CliResult r = RunCli({"report", mfz, "--summary", "--detail", "--pdf", pdf.string()});
  ASSERT_EQ(r.Status, 0) << r.Out << r.Err;
  EXPECT_EQ(r.Out, "3 pages\n");
  EXPECT_EQ(r.Err, "");
  const std::string info = (dir / "info").string(), text = (dir / "text").string();
  ASSERT_EQ(std::system(("pdfinfo -f 1 -l 3 " + pdf.string() + " > " + info).c_str()), 0);
  const std::string sizes = ReadAll(info);
  for (const char* expected : {"Pages:           3", "Page    1 size:  595 x 842 pts (A4)",
                               "Page    2 size:  595 x 842 pts (A4)", "Page    3 size:  842 x 595 pts (A4)"})
    EXPECT_NE(sizes.find(expected), std::string::npos) << expected << "\n" << sizes;
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf.string() + " " + text).c_str()), 0);
  const std::string pages = ReadAll(text);
  for (const char* expected : {"工程量计算书", "工 程 量 汇 总 表", "工 程 量 明 细 表", "本 子 目 小 计", "第 1 页 / 总 1 页"})
    EXPECT_NE(pages.find(expected), std::string::npos) << expected;

  // A target that cannot be written: a failure, nothing left behind.
  EXPECT_EQ(RunCli({"report", mfz, "--pdf", (dir / "missing" / "x.pdf").string()}).Status, 1);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace takeoff::testing
