// The quota library container (.dek): the header kept byte for byte, the table image
// read by field name, and damaged files refused with QuotaFileError.
#include "quota/quota_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/table.h"
#include "data/table_storage.h"
#include "platform/temp_folder.h"
#include "support/files.h"
#include "text/gbk.h"

namespace takeoff::quota {
namespace {

using data::FieldDef;
using data::FieldType;
using data::Value;
using testing::ReadAll;
using testing::WriteAll;
using text::Gbk;

std::string U32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A container of `image` whose length field says `n`.
std::string Container(std::int64_t n, const std::string& image, std::uint32_t lastOwn = kOwnItemIdBase) {
  // The header is LastItemId 7, lastOwn, two kept bytes, the two-byte mark and the length, 16
  // bytes in all. The cast wraps a negative n, so -1 is stored as 0xFFFFFFFF and INT32_MIN as
  // 0x80000000.
  return U32(7) + U32(lastOwn) + std::string("\x12\x34", 2) + Gbk("土") + U32(static_cast<std::uint32_t>(n)) + image;
}

// Chapters (parent 0) and items under chapter 1, with an empty unit, a fractional price and a
// negative price, all of which must survive encoding unchanged.
const std::vector<QuotaEntry> kEntries = {
    {0, 1, "*1", Gbk("土石方工程"), "", 0},
    {1, 1000, "1-1", Gbk("人工挖土方 三类土 深度2m以内"), "100m3", 2350.5},
    {1, 1001, "1-2", Gbk("混凝土垫层 C15"), "10m3", -0.25},
    {0, 2, "*", Gbk("补充定额"), "", 0},
};

// Builds a field of the given name and type; a size of 0 is used for the fixed-size types.
FieldDef Def(std::string name, FieldType type, int size = 0) {
  FieldDef d;
  d.Name = std::move(name);
  d.Type = type;
  d.Size = size;
  return d;
}

// The storage image of a table with these fields and rows.
std::string Image(const std::vector<FieldDef>& defs, std::vector<std::vector<Value>> rows) {
  // Builds a table image directly from the data module, so tests can make layouts and cell types
  // that EncodeQuotaTable itself never writes.
  data::Table t;
  t.SetFieldDefs(defs);
  t.Load(defs, std::move(rows), 0);
  return data::EncodeTable(t);
}

TEST(QuotaFile, ContainerRoundTripKeepsEveryHeaderByte) {
  QuotaFile file;
  // Each header field gets its own recognisable bytes, so a field written at the wrong offset or
  // in the wrong byte order shows in the comparison below.
  file.Header.LastItemId = 0x01020304;
  file.Header.LastOwnItemId = 1600000123u;
  file.Header.Kept = {0xAB, 0x00};
  file.Header.QuotaTypeMark = Gbk("建");
  file.Image = EncodeQuotaTable(kEntries);

  const std::string bytes = EncodeQuotaFile(file);
  // The expected header: LastItemId byte-reversed, LastOwnItemId, the two kept bytes, the mark and
  // the image length, all little-endian.
  EXPECT_EQ(bytes.substr(0, kHeaderBytes), std::string("\x04\x03\x02\x01", 4) + U32(1600000123u) +
                                               std::string("\xAB\x00", 2) + Gbk("建") +
                                               U32(static_cast<std::uint32_t>(file.Image.size())));
  const QuotaFile back = ParseQuotaFile(bytes);
  EXPECT_EQ(back.Header, file.Header);
  EXPECT_EQ(back.Image, file.Image);
  // Encoding the parsed file again must give the same bytes, so reading normalises nothing in this
  // header.
  EXPECT_EQ(EncodeQuotaFile(back), bytes);
  EXPECT_EQ(DecodeQuotaTable(back.Image), kEntries);

  // Through a file: written whole, read back the same.
  const platform::TempFolder folder("takeoff-quota-file-");
  const std::filesystem::path path = folder.Path / "库.dek";
  // The path is handed over as GBK text, since the name holds a Chinese character.
  WriteQuotaFile(Gbk(path.string()), file);
  EXPECT_EQ(ReadAll(path), bytes);
  const QuotaFile read = ReadQuotaFile(Gbk(path.string()));
  EXPECT_EQ(read.Header, file.Header);
  EXPECT_EQ(read.Image, file.Image);
  // A one-byte mark is padded to the header's two bytes.
  file.Header.QuotaTypeMark = "A";
  // Offset 10 follows the two 4-byte ids and the 2 kept bytes, so these are the mark's two bytes.
  EXPECT_EQ(EncodeQuotaFile(file).substr(10, 2), std::string("A\0", 2));
}

TEST(QuotaFile, LastOwnItemIdBelowTheBaseReadsAsTheBase) {
  const struct {
    // Stored is the value written in the container; Read is the value ParseQuotaFile is expected
    // to report.
    std::uint32_t Stored, Read;
  } cases[] = {
      {0, kOwnItemIdBase},
      {kOwnItemIdBase - 1, kOwnItemIdBase},
      {kOwnItemIdBase, kOwnItemIdBase},
      {kOwnItemIdBase + 5, kOwnItemIdBase + 5},
      // Negative as a signed number, but compared unsigned: kept as it is.
      {0x80000000u, 0x80000000u},
      {0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseQuotaFile(Container(0, "", c.Stored)).Header.LastOwnItemId, c.Read) << c.Stored;
}

TEST(QuotaFile, DamagedContainersAreRefusedFromBytesAndFromFiles) {
  const std::string image = EncodeQuotaTable(kEntries);
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"empty", ""},
      {"shorter than the header", Container(0, "").substr(0, kHeaderBytes - 1)},
      {"length one past the end", Container(static_cast<std::int64_t>(image.size()) + 1, image)},
      {"length far past the end", Container(0x7FFFFFFF, image)},
      {"negative length", Container(-1, image)},
      {"most negative length", Container(INT32_MIN, image)},
  };
  const platform::TempFolder folder("takeoff-quota-file-");
  for (const auto& c : cases) {
    EXPECT_THROW(ParseQuotaFile(c.Bytes), QuotaFileError) << c.Name;
    // Every case reuses the same file name; WriteAll replaces the previous case's bytes.
    const std::filesystem::path path = folder.Path / "damaged.dek";
    WriteAll(path, c.Bytes);
    EXPECT_THROW(ReadQuotaFile(path.string()), QuotaFileError) << c.Name;
  }
  // Bytes after the image are not part of it.
  const QuotaFile longer = ParseQuotaFile(Container(static_cast<std::int64_t>(image.size()), image + "tail"));
  EXPECT_EQ(longer.Image, image);
  // Neither a missing file nor a folder is a library.
  EXPECT_THROW(ReadQuotaFile((folder.Path / "missing.dek").string()), QuotaFileError);
  // The temp folder exists but is a directory, so reading it must fail as a library error rather
  // than yield an empty file.
  EXPECT_THROW(ReadQuotaFile(folder.Path.string()), QuotaFileError);
}

TEST(QuotaFile, BadTableImagesAreRefused) {
  // The five fields EncodeQuotaTable names, without the price field danj; the variants below each
  // add or change one field to a wrong type.
  std::vector<FieldDef> withoutPrice = {Def("parent", FieldType::Int32), Def("id", FieldType::Int32),
                                        Def("deNumber", FieldType::Text, 12), Def("fxname", FieldType::Text, 96),
                                        Def("danw", FieldType::Text, 10)};
  std::vector<FieldDef> textId = withoutPrice;
  textId[1] = Def("id", FieldType::Text, 10);
  textId.push_back(Def("danj", FieldType::Double));
  std::vector<FieldDef> numberName = withoutPrice;
  numberName[3] = Def("fxname", FieldType::Double);
  numberName.push_back(Def("danj", FieldType::Double));
  std::vector<FieldDef> textPrice = withoutPrice;
  textPrice.push_back(Def("danj", FieldType::Text, 10));

  std::string flipped = EncodeQuotaTable(kEntries);
  // Flips the lowest bit of the middle byte; even this one-bit change must be refused.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
  const std::string good = EncodeQuotaTable(kEntries);

  const struct {
    const char* Name;
    std::string Image;
  } cases[] = {
      {"no image", ""},
      {"not a table", "not a table image"},
      {"a byte changed", flipped},
      {"cut short", good.substr(0, good.size() - 1)},
      {"no price field", Image(withoutPrice, {{std::int64_t{0}, std::int64_t{1}, "*", "a", ""}})},
      {"a text id", Image(textId, {{std::int64_t{0}, "x", "1-1", "a", "m", 1.0}})},
      {"a number as name", Image(numberName, {{std::int64_t{0}, std::int64_t{1000}, "1-1", 2.0, "m", 1.0}})},
      {"a text price", Image(textPrice, {{std::int64_t{0}, std::int64_t{1000}, "1-1", "a", "m", "abc"}})},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(DecodeQuotaTable(c.Image), QuotaFileError) << c.Name;
    // A whole file with such an image reads as a container, and its table is refused.
    EXPECT_THROW(DecodeQuotaTable(ParseQuotaFile(Container(static_cast<std::int64_t>(c.Image.size()), c.Image)).Image),
                 QuotaFileError)
        << c.Name;
  }
}

TEST(QuotaFile, FieldsAreFoundByNameInAnyOrderAndLetterCase) {
  // Another writer's layout: other order, other case, an extra field, integer prices,
  // empty cells.
  const std::vector<FieldDef> defs = {Def("DANJ", FieldType::Int32),     Def("Extra", FieldType::Text, 4),
                                      Def("FXNAME", FieldType::Text, 96), Def("Id", FieldType::Int32),
                                      Def("DeNumber", FieldType::Text, 12), Def("danw", FieldType::Text, 10),
                                      Def("PARENT", FieldType::Int32)};
  const std::string image =
      Image(defs, {{std::int64_t{12}, "x", Gbk("挖土"), std::int64_t{1000}, "1-1", "m3", std::int64_t{5}},
                   {Value{}, Value{}, Value{}, std::int64_t{1001}, Value{}, Value{}, Value{}}});
  // PARENT 5 becomes parent, the integer DANJ 12 becomes the price, and the empty cells of the
  // second row read as 0 and "".
  const std::vector<QuotaEntry> expected = {{5, 1000, "1-1", Gbk("挖土"), "m3", 12}, {0, 1001, "", "", "", 0}};
  EXPECT_EQ(DecodeQuotaTable(image), expected);
}

TEST(QuotaFile, AFailedWriteThrowsAndLeavesNoFile) {
  const platform::TempFolder folder("takeoff-quota-file-");
  const std::filesystem::path path = folder.Path / "no-such-folder" / "a.dek";
  // The parent folder does not exist, so opening the file fails.
  EXPECT_THROW(WriteQuotaFile(path.string(), QuotaFile{}), QuotaFileError);
  // The failed write must not create the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
}

}  // namespace
}  // namespace takeoff::quota
