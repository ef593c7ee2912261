// The quota quick search: pinyin initials of first-level GB 2312 characters, the match
// of a typed pattern against code and name, and the lines listed.
#include "quota/quick_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/project_tables.h"
#include "data/table.h"
#include "quota/pinyin.h"
#include "text/gbk.h"

namespace takeoff::quota {
namespace {

using text::Gbk;

// Converts one UTF-8 character to its two code page bytes with Gbk and looks up the initial of
// that lead and trail byte, so the argument is expected to be a single character that encodes to
// two bytes.
char InitialOf(const char* utf8) {
  const std::string c = Gbk(utf8);
  return PinyinInitial(static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]));
}

// Each case holds a two-byte code with the lead byte in the high 8 bits and the trail byte in the
// low 8. The cases probe codes on either side of boundaries, where the next code turns to another
// initial or to none (0).
TEST(PinyinInitial, TableEdges) {
  const struct {
    unsigned Code;
    char Initial;
  } cases[] = {
      {0xB0A0, 0},   {0xB0A1, 'A'}, {0xB0C4, 'A'}, {0xB0C5, 'B'}, {0xB9FE, 'H'}, {0xC4C3, 'N'},
      {0xCBFA, 'T'}, {0xD188, 'X'},
      // The table leaves these out (序 to 迅): no initial.
      {0xD189, 0},   {0xD1A0, 0},   {0xD1B8, 0},
      {0xD1B9, 'Y'}, {0xD7F9, 'Z'}, {0xD7FA, 0},   {0xEDC5, 'T'}, {0xEDC4, 0},   {0x8140, 0},
  };
  // Splits each code into its lead byte (Code >> 8) and trail byte (Code & 0xFF), so 0xB0C5 gives
  // 0xB0 and 0xC5. On failure the code is printed in hex to name the case.
  for (const auto& c : cases)
    EXPECT_EQ(PinyinInitial(static_cast<unsigned char>(c.Code >> 8), static_cast<unsigned char>(c.Code & 0xFF)),
              c.Initial)
        << std::hex << c.Code;
  // Reaches the same lookup from real characters rather than raw codes, so the Gbk conversion and
  // the byte order used by InitialOf agree with the table.
  EXPECT_EQ(InitialOf("混"), 'H');
  EXPECT_EQ(InitialOf("凝"), 'N');
  EXPECT_EQ(InitialOf("土"), 'T');
  EXPECT_EQ(InitialOf("砼"), 'T');
}

TEST(QuickMatch, PatternsAgainstCodeAndName) {
  // Converted once, since QuickMatch compares code page bytes. Trace of "HNT?2": H, N and T take
  // the three characters' initials, "?" takes the Latin 'C', and '2' matches '2'.
  const std::string concrete = Gbk("混凝土C20垫层");
  const struct {
    const char* Code;
    std::string Name;
    const char* Pattern;
    bool Match;
  } cases[] = {
      {"4-1", concrete, "HNT", true},
      {"4-1", concrete, "hnt", true},
      {"4-1", concrete, "HnT", true},
      // After a Chinese character a Latin one continues only through "?".
      {"4-1", concrete, "HNTC", false},
      {"4-1", concrete, "HNT?", true},
      {"4-1", concrete, "HNT?2", true},
      {"4-1", concrete, "HNT?3", false},
      {"4-1", concrete, "HNTD", false},
      {"4-1", Gbk("砼垫层"), "TDC", true},
      {"4-1", Gbk("现浇混凝土"), "HNT", false},  // from the start only
      // Codes: from the start, letter case ignored, "?" for any one character.
      {"4-1", "", "4", true},
      {"4-12", "", "4-1", true},
      {"14-1", "", "4-1", false},
      {"a-1", "", "A-1", true},
      {"1-1", "", "?-1", true},
      {"1-10", "", "?-1", true},
      {"2-1", "", "?-1", true},
      {"1-21", "", "?-1", false},
      {"12-1", "", "?-1", false},
      {"1-1", "", "1-1-", false},  // longer than the code
      {"1-1", "", "", true},
      // Code and name are matched each on its own.
      {"1-1", Gbk("挖土"), "WT", true},
      {"1-1", Gbk("挖土"), "1W", false},
  };
  // The name is turned back into UTF-8 only so that a failure message is readable.
  for (const auto& c : cases)
    EXPECT_EQ(QuickMatch(c.Code, c.Name, c.Pattern), c.Match)
        << c.Code << " " << text::Cp936ToUtf8(c.Name) << " " << c.Pattern;
}

// Rows of parent, id, code, name, unit and price, in the order loaded into the table below. The
// parent-0 rows with codes starting "*" are chapters; the items hang under chapter 1, and chapter
// 2 has none.
const std::vector<QuotaEntry> kLibrary = {
    {0, 1, "*4", Gbk("混凝土及钢筋混凝土工程"), "", 0},
    {1, 1000, "4-1", Gbk("混凝土垫层 C15"), "10m3", 3950},
    {1, 1001, "4-12", Gbk("现浇混凝土 矩形柱 C30"), "10m3", 4982.5},
    {1, 1002, "1-2", Gbk("人工挖沟槽 三类土"), "100m3", 0},
    {0, 2, "*", Gbk("补充定额"), "", 0},
};

// Lets the expected lines be written as readable UTF-8 literals while QuotaQuickLines returns code
// page text.
std::vector<std::string> Utf8Lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(text::Cp936ToUtf8(l));
  return out;
}

// Each line reads code/name[price元/unit], with the price printed without trailing zeros (3950,
// 4982.5, 0). "4-1" also lists 4-12 because codes match by prefix. "BC" spells the initials of the
// second chapter's name, so its empty result shows chapters are left out by name as well as by
// code.
TEST(QuotaQuickLines, ListsMatchingItemsButNeverChapters) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* Pattern;
    Lines Expected;
  } cases[] = {
      {"",
       {"4-1/混凝土垫层 C15[3950元/10m3]", "4-12/现浇混凝土 矩形柱 C30[4982.5元/10m3]",
        "1-2/人工挖沟槽 三类土[0元/100m3]"}},
      {"hnt", {"4-1/混凝土垫层 C15[3950元/10m3]"}},
      {"4-1", {"4-1/混凝土垫层 C15[3950元/10m3]", "4-12/现浇混凝土 矩形柱 C30[4982.5元/10m3]"}},
      {"*", {}},  // a chapter's code never lists it
      {"BC", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Lines(QuotaQuickLines(kLibrary, c.Pattern)), c.Expected) << c.Pattern;
}

TEST(QuotaQuickLines, TheTableListsWhatTheEntriesList) {
  data::Table table("dekDataSet");
  EXPECT_TRUE(QuotaQuickLines(table, "").empty());  // no library loaded
  EXPECT_EQ(QuotaQuickList(table, ""), "");
  std::vector<std::vector<data::Value>> rows;
  // Values go in the QuotaFields order (parent, id, code, name, unit, price), mirroring the entry
  // fields one for one.
  for (const QuotaEntry& e : kLibrary)
    rows.push_back({std::int64_t{e.parent}, std::int64_t{e.id}, e.deNumber, e.fxname, e.danw, e.danj});
  table.SetFieldDefs(data::QuotaFields());
  table.Load(data::QuotaFields(), std::move(rows), 0);
  // "?-" tests the wildcard on codes, and "xjh" tests name initials, which only the 4-12 item's
  // name starts with.
  for (const char* pattern : {"", "hnt", "4-1", "?-", "xjh"}) {
    EXPECT_EQ(QuotaQuickLines(table, pattern), QuotaQuickLines(kLibrary, pattern)) << pattern;
  }
  // Pattern "4" lists 4-1 and 4-12 but not the chapter "*4". QuotaQuickList joins the lines with
  // "\r" and adds none after the last.
  EXPECT_EQ(QuotaQuickList(table, "4"),
            QuotaQuickLines(kLibrary, "4")[0] + "\r" + QuotaQuickLines(kLibrary, "4")[1]);
}

}  // namespace
}  // namespace takeoff::quota
