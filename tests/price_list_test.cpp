// Price lists made into quota libraries: the CSV layout (encodings, quoting, chapter
// and item numbering, the supplementary chapter), the JSON document and its round
// trip, and every refused row reported with its line.
#include "quota/price_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quota/quota_tree.h"
#include "text/gbk.h"

namespace takeoff::quota {
namespace {

using text::Gbk;

// The messages of a refused list, in UTF-8.
std::vector<std::string> Refusals(std::string_view csv) {
  // An accepted list gives an empty vector; a refused one gives every issue in order, converted
  // from code page 936 to UTF-8 so the cases can be written as UTF-8 literals.
  try {
    PriceListFromCsv(csv);
  } catch (const PriceListError& e) {
    std::vector<std::string> out;
    for (const PriceListIssue& i : e.Issues()) out.push_back(text::Cp936ToUtf8(i.Message));
    return out;
  }
  return {};
}

// Same as Refusals, but for the JSON reader, so both formats can be checked message by message.
std::vector<std::string> JsonRefusals(std::string_view json) {
  try {
    PriceListFromJson(json);
  } catch (const PriceListError& e) {
    std::vector<std::string> out;
    for (const PriceListIssue& i : e.Issues()) out.push_back(text::Cp936ToUtf8(i.Message));
    return out;
  }
  return {};
}

const char* const kHeader = "level,code,name,unit,price\n";

TEST(PriceListCsv, ChaptersAndItemsAreNumberedAndLinked) {
  // The #mark line before the header sets the type mark; rows with a level are chapters, rows
  // without one are items under the latest chapter.
  const PriceList list = PriceListFromCsv(
      "#mark,土\n"
      "level,code,name,unit,price\n"
      "1,1,土石方工程,,\n"
      "2,,人工土石方,,\n"
      ",1-1,人工挖土方 三类土,100m3,2350.5\n"
      "3,*1.1.1,细目,,\n"
      ",1-2,回填土,100m3,\n"
      "2,*,机械土石方,,\n"
      ",1-3,挖掘机挖土,1000m3,-12\n"
      "1,4,混凝土工程,,\n"
      ",4-1,混凝土垫层 C15,10m3,+3950\n");
  // Fields are parent, id, code, name, unit and price. Chapters take ids 1, 2, 3… in file order
  // and items count from 1000; parent is the nearest chapter one level up, or 0 at the top.
  // Chapter codes gain a leading "*" ("1" becomes "*1"), an empty code becomes "*", and "*1.1.1"
  // is kept as written. A "+" sign is accepted, and an empty price gives 0.
  const std::vector<QuotaEntry> expected = {
      {0, 1, "*1", Gbk("土石方工程"), "", 0},
      {1, 2, "*", Gbk("人工土石方"), "", 0},
      {2, 1000, "1-1", Gbk("人工挖土方 三类土"), "100m3", 2350.5},
      {2, 3, "*1.1.1", Gbk("细目"), "", 0},
      {3, 1001, "1-2", Gbk("回填土"), "100m3", 0},
      {1, 4, "*", Gbk("机械土石方"), "", 0},
      {4, 1002, "1-3", Gbk("挖掘机挖土"), "1000m3", -12},
      {0, 5, "*4", Gbk("混凝土工程"), "", 0},
      {5, 1003, "4-1", Gbk("混凝土垫层 C15"), "10m3", 3950},
      // The supplementary chapter comes last.
      {0, 6, "*", Gbk("补充定额"), "", 0},
  };
  EXPECT_EQ(list.Entries, expected);
  // LastItemId is the highest id given out; with no items it is the last chapter id (3 below).
  EXPECT_EQ(list.Header.LastItemId, 1003);
  EXPECT_EQ(list.Header.LastOwnItemId, kOwnItemIdBase);
  EXPECT_EQ(list.Header.QuotaTypeMark, Gbk("土"));
  EXPECT_EQ(list.Header.Kept, (std::array<std::uint8_t, 2>{0, 0}));

  // In the tree every chapter can hold children and is no item; the supplementary
  // chapter is the last top-level one.
  const QuotaTree tree = BuildQuotaTree(list.Entries, Gbk("库"));
  // The tree has one node more than there are entries, so the check adds one.
  ASSERT_EQ(tree.Size(), static_cast<int>(expected.size()) + 1);
  EXPECT_EQ(tree.Node(tree.LastTopLevel()).Text, Gbk("补充定额"));
  for (const QuotaEntry& e : list.Entries) {
    // An entry is a chapter exactly when its code starts with "*", and chapter ids stay below both
    // item ids and kMaxParentId.
    const bool chapter = e.deNumber.front() == '*';
    EXPECT_EQ(chapter, e.id < kFirstItemId) << e.id;
    EXPECT_LE(e.id, chapter ? kMaxParentId : INT32_MAX);
  }
}

// A last top-level chapter whose name contains the supplementary name, even with a prefix, is
// taken as the supplementary chapter, so nothing is appended: B-1 hangs under chapter 2, and the
// two items are 1000 and 1001.
TEST(PriceListCsv, ASupplementaryChapterAtTheEndIsKept) {
  const PriceList list = PriceListFromCsv(std::string(kHeader) +
                                          "1,1,土石方工程,,\n,1-1,平整场地,100m2,1\n"
                                          "1,,第十三章 补充定额,,\n,B-1,成品保护,m2,3.8\n");
  ASSERT_EQ(list.Entries.size(), 4u);
  EXPECT_EQ(list.Entries.back().parent, 2);
  EXPECT_EQ(list.Header.LastItemId, 1001);
  // Not at the end: another one is added.
  const PriceList other = PriceListFromCsv(std::string(kHeader) + "1,,补充定额,,\n1,1,土石方工程,,\n");
  ASSERT_EQ(other.Entries.size(), 3u);
  EXPECT_EQ(other.Entries.back(), (QuotaEntry{0, 3, "*", Gbk("补充定额"), "", 0}));
  EXPECT_EQ(other.Header.LastItemId, 3);
  // An empty list is the supplementary chapter alone.
  EXPECT_EQ(PriceListFromCsv(kHeader).Entries, (std::vector<QuotaEntry>{{0, 1, "*", Gbk("补充定额"), "", 0}}));
}

// The Chinese header in another order with an extra column is accepted. Spaces outside quotes are
// trimmed, doubled quotes become one, commas inside quotes stay in the text, and a quoted price is
// trimmed. Blank lines, all-empty rows and # comments are skipped, so two items, one chapter and
// the added supplementary chapter remain.
TEST(PriceListCsv, EncodingsQuotingAndLineEndsGiveTheSameList) {
  const std::string utf8 =
      "#mark,建\n"
      "名称,层级,编号,单位,单价,备注\n"  // the Chinese header, another order, a column ignored
      "  \"砌筑工程\"  ,1,3,,,\n"
      "\"M5混合砂浆砌砖墙 一砖, 内墙\",,3-1,10m3,4150,any\n"
      "\"窗台 \"\"压顶\"\"\",,3-2,10m3,\" 4300.00 \",\n"
      "\n"
      ",,,,,\n"
      "# a comment\n";
  const PriceList list = PriceListFromCsv(utf8);
  ASSERT_EQ(list.Entries.size(), 4u);
  EXPECT_EQ(list.Entries[1].fxname, Gbk("M5混合砂浆砌砖墙 一砖, 内墙"));
  EXPECT_EQ(list.Entries[2].fxname, Gbk("窗台 \"压顶\""));
  EXPECT_EQ(list.Entries[2].danj, 4300);
  EXPECT_EQ(list.Entries[0].fxname, Gbk("砌筑工程"));

  // Reads the transformed bytes and requires the same entries and header as the plain UTF-8
  // reading.
  auto same = [&](const std::string& bytes, const char* what) {
    const PriceList other = PriceListFromCsv(bytes);
    EXPECT_EQ(other.Entries, list.Entries) << what;
    EXPECT_EQ(other.Header, list.Header) << what;
  };
  same("\xEF\xBB\xBF" + utf8, "byte order mark");
  same(Gbk(utf8), "code page 936");
  // Two copies of the text: one with every LF turned into CR LF, one with every LF turned into a
  // lone CR.
  std::string crlf, cr;
  for (char c : utf8) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  same(crlf, "CR LF");
  same(cr, "CR");
  // No line end after the last line.
  same(utf8.substr(0, utf8.size() - 1), "no last line end");
}

// Limits are counted in code page 936 bytes, where each Chinese character takes two. Item codes
// hold 12 bytes, units 10 and names 96 (48 characters). A chapter code holds 12 bytes including
// the "*" that is added or written.
TEST(PriceListCsv, TextWidthsAtTheirLimits) {
  const std::string name48 = [] {
    std::string s;
    for (int i = 0; i < 48; ++i) s += "砖";
    return s;
  }();
  const struct {
    std::string Row;
    bool Refused;
  } cases[] = {
      {",123456789012,a,m,1\n", false},
      {",1234567890123,a,m,1\n", true},
      {",1-1,a,1234567890,1\n", false},
      {",1-1,a,12345678901,1\n", true},
      {",1-1,a,平方米米米,1\n", false},  // 10 bytes
      {",1-1,a,平方米米米m,1\n", true},
      {",1-1," + name48 + ",m,1\n", false},
      {",1-1," + name48 + "a,m,1\n", true},
      {"2,12345678901,a,,\n", false},  // "*" + 11 bytes
      {"2,123456789012,a,,\n", true},
      {"2,*12345678901,a,,\n", false},
  };
  // Each row follows a valid first chapter, so only the row under test can cause a refusal.
  for (const auto& c : cases)
    EXPECT_EQ(!Refusals(std::string(kHeader) + "1,1,a,,\n" + c.Row).empty(), c.Refused) << c.Row;
}

TEST(PriceListCsv, EveryRefusedRowIsReportedWithItsLine) {
  const struct {
    std::string Csv;
    std::vector<std::string> Messages;
  } cases[] = {
      {",1-1,a,m,1\n1,1,a,,\n", {"第2行：项目前面没有章节"}},
      {"1,1,a,,\n2,,b,,\n4,,c,,\n,1-1,d,m,1\n", {"第4行：层级从2跳到4，缺少层级3的章节"}},
      {"2,1,a,,\n", {"第2行：层级2的章节前面没有层级1的章节"}},
      {"1,1,a,,\nx,,b,,\n0,,c,,\n", {"第3行：层级x不是正整数", "第4行：层级0不是正整数"}},
      {"1,1,a,,\n,1-1,b,m,1.2.3\n,1-2,b,m,12元\n,1-3,b,m,nan\n,1-4,b,m,1e999\n,1-5,b,m,0x10\n",
       {"第3行：单价“1.2.3”不是数值", "第4行：单价“12元”不是数值", "第5行：单价“nan”不是数值",
        "第6行：单价“1e999”不是数值", "第7行：单价“0x10”不是数值"}},
      {"1,1,a,,\n,1-1,挖😀土,m,1\n,1-2,b,m😀,1\n",
       {"第3行：名称含有代码页936无法表示的字符 U+1F600", "第4行：单位含有代码页936无法表示的字符 U+1F600"}},
      {"1,1,a,,\n,1-1,a,m,1\n,1-1,b,m,2\n", {"第4行：编号“1-1”与第3行重复"}},
      {"1,1,a,,\n,,a,m,1\n,*1,b,m,1\n,1-1,,m,1\n",
       {"第3行：缺少编号", "第4行：项目的编号不能以“*”开头", "第5行：缺少名称"}},
      {"1,1,a,m,\n1,2,b,,5\n", {"第2行：章节不填单位和单价", "第3行：章节不填单位和单价"}},
      {"1,1,a,,\n,1-1,\"a\nb\",m,1\n,1-2,c,m,x\n", {"第3行：名称中不能换行", "第5行：单价“x”不是数值"}},
      {"1,1,a,,\n,1-1,\"a\"b,m,1\n", {"第3行：引号之后多出文字"}},
      {"1,1,a,,\n,1-1,\"ab,m,1\n,1-2,c,m,1\n", {"第3行：引号没有结束"}},
      {"# a note,\"open\n1,1,a,,\n", {"第2行：引号没有结束"}},  // also in a comment
  };
  for (const auto& c : cases) EXPECT_EQ(Refusals(kHeader + c.Csv), c.Messages) << c.Csv;
}

// Column names and the mark key are matched without regard to case: "Code" repeats "code" and
// "#MARK" repeats "#mark". The mark must come before the header and may hold at most 2 bytes.
TEST(PriceListCsv, HeaderAndMarkRefusals) {
  const struct {
    std::string Csv;
    std::vector<std::string> Messages;
  } cases[] = {
      {"", {"没有表头（level,code,name,unit,price）"}},
      {"# only a comment\n", {"没有表头（level,code,name,unit,price）"}},
      {"level,code,name,price\n1,1,a,,\n", {"第1行：表头缺少“unit”列（应为 level,code,name,unit,price）"}},
      {"level,code,name,unit,price,Code\n", {"第1行：表头的“Code”列重复"}},
      {"#mark,建筑\nlevel,code,name,unit,price\n", {"第1行：定额类别标记“建筑”超过2个字节"}},
      {"#mark,建\n#MARK,土\nlevel,code,name,unit,price\n", {"第2行：“#mark”重复"}},
      {"level,code,name,unit,price\n#mark,建\n", {"第2行：“#mark”应写在表头之前"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusals(c.Csv), c.Messages) << c.Csv;
  // A one-byte mark is padded, none at all is two zero bytes.
  EXPECT_EQ(PriceListFromCsv("#mark,A\n" + std::string(kHeader)).Header.QuotaTypeMark, std::string("A\0", 2));
  EXPECT_EQ(PriceListFromCsv(kHeader).Header.QuotaTypeMark, std::string(2, '\0'));
}

TEST(PriceListCsv, CodePage936InputWithBytesThatAreNoCharacter) {
  // A lead byte followed by a comma is no character; valid code page 936 is never
  // taken for UTF-8.
  const std::string csv = kHeader + Gbk("1,1,土方,,\n,1-1,挖") + "\x81" + Gbk(",m,1\n,1-2,挖土,m,1\n");
  // Without a byte order mark the text is read as code page 936, and the stray lead byte is
  // reported against the name of the row that holds it.
  EXPECT_EQ(Refusals(csv), std::vector<std::string>{"第3行：名称含有代码页936无法表示的字节"});
  // With a byte order mark the text is UTF-8, and bytes that are none are refused.
  EXPECT_EQ(Refusals("\xEF\xBB\xBF" + std::string(kHeader) + "1,1,\xB5\xE7,,\n"),
            std::vector<std::string>{"第2行：名称含有无效的UTF-8字节"});
}

TEST(PriceListCsv, AtMost999Chapters) {
  // Builds n level-1 chapters; the last has an empty code and the given name, which decides
  // whether it counts as the supplementary chapter.
  auto chapters = [](int n, const char* last) {
    std::string csv = kHeader;
    for (int i = 1; i < n; ++i) csv += "1," + std::to_string(i) + ",c,,\n";
    return csv + "1,," + last + ",,\n";
  };
  const PriceList full = PriceListFromCsv(chapters(999, "补充定额"));
  EXPECT_EQ(full.Entries.size(), 999u);
  EXPECT_EQ(full.Entries.back().id, 999);
  EXPECT_EQ(full.Header.LastItemId, 999);
  EXPECT_EQ(Refusals(chapters(1000, "补充定额")), std::vector<std::string>{"第1001行：章节超过999个"});
  EXPECT_EQ(Refusals(chapters(999, "c")),
            std::vector<std::string>{"章节已有999个，无法再添加“补充定额”章节"});
}

// The first JSON line holds the header keys in order, with kept as lowercase hex. A negative
// parent, INT32_MAX, -1e300 and a name with quotes and a backslash all survive, and writing the
// read-back list gives identical text.
TEST(PriceListJson, RoundTripKeepsHeaderAndEntries) {
  PriceList list;
  list.Header = {2522, 0xFFFFFFFFu, {0xAB, 0x01}, Gbk("建")};
  list.Entries = {{0, 1, "*1", Gbk("土石方工程"), "", 0},
                  {1, 1000, "1-1", Gbk("人工挖土方 “三类土”\\"), "100m3", 0.1},
                  {-5, INT32_MAX, "", "", "", -1e300}};
  const std::string json = PriceListToJson(list);
  EXPECT_EQ(json.substr(0, json.find('\n')),
            R"({"LastItemId":2522,"LastOwnItemId":4294967295,"kept":"ab01","QuotaTypeMark":"建",)");
  const PriceList back = PriceListFromJson(json);
  EXPECT_EQ(back.Header, list.Header);
  EXPECT_EQ(back.Entries, list.Entries);
  EXPECT_EQ(PriceListToJson(back), json);

  // Marks of one byte and of none.
  for (const std::string& mark : {std::string("A\0", 2), std::string(2, '\0')}) {
    list.Header.QuotaTypeMark = mark;
    EXPECT_EQ(PriceListFromJson(PriceListToJson(list)).Header.QuotaTypeMark, mark);
  }
  // A damaged library's text is shown, and counted.
  list.Entries[1].fxname = "\x81";
  int unconvertible = 0;
  EXPECT_NE(PriceListToJson(list, &unconvertible).find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(unconvertible, 1);
}

TEST(PriceListJson, HeaderKeysHaveDefaults) {
  const PriceList list = PriceListFromJson(
      R"({"items":[{"parent":0,"id":7,"deNumber":"*","fxname":"a","danw":"","danj":0},
                   {"parent":7,"id":1000,"deNumber":"1","fxname":"b","danw":"m","danj":2}]})");
  // Missing header keys default as follows: LastItemId to the highest id in items (1000),
  // LastOwnItemId to kOwnItemIdBase, kept to zeros and the mark to two zero bytes.
  EXPECT_EQ(list.Header, (QuotaHeader{1000, kOwnItemIdBase, {0, 0}, std::string(2, '\0')}));
  EXPECT_EQ(list.Entries.size(), 2u);
}

// Header faults are all collected, with an unknown key listed first. Item faults are numbered from
// 1, and an item with several faults gets one message for each.
TEST(PriceListJson, RefusalsNameTheItem) {
  const struct {
    const char* Json;
    std::vector<std::string> Messages;
  } cases[] = {
      {"[1]", {"JSON文档应为对象"}},
      {"{\"items\":[", {"不是JSON文档（第11个字节出错）"}},
      {"{}", {"缺少items数组"}},
      {R"({"items":[{"parent":0,"id":1,"deNumber":"","fxname":"","danw":"","danj":1e999}]})",
       {"JSON文档中有超出范围的数值"}},
      {R"({"items":[],"LastItemId":2147483648,"LastOwnItemId":-1,"kept":"abc","QuotaTypeMark":"建筑","x":1})",
       {"未知的键“x”", "LastItemId应为32位整数", "LastOwnItemId应为0到4294967295的整数", "kept应为4个十六进制数字",
        "QuotaTypeMark超过2个字节"}},
      {R"({"items":[{"parent":0,"id":1,"deNumber":"*","fxname":"a","danw":""},
                    7,
                    {"parent":"0","id":1.5,"deNumber":1,"fxname":"a😀","danw":"12345678901","danj":"1","more":0}]})",
       {"第1项：缺少“danj”", "第2项：应为对象", "第3项：未知的键“more”", "第3项：parent应为32位整数",
        "第3项：id应为32位整数", "第3项：deNumber应为文字", "第3项：名称含有代码页936无法表示的字符 U+1F600",
        "第3项：单位“12345678901”超过10个字节", "第3项：danj应为数值"}},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonRefusals(c.Json), c.Messages) << c.Json;
}

}  // namespace
}  // namespace takeoff::quota
