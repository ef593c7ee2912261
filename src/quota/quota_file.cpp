/*
 * Reads and writes the .dek library container and converts its embedded table image to and from
 * quota entries. ParseQuotaFile and EncodeQuotaFile translate between bytes and the header plus
 * image. ReadQuotaFile bounds its read by the file's size before handing the bytes to
 * ParseQuotaFile, and WriteQuotaFile encodes the library and replaces the file whole.
 * DecodeQuotaTable finds the six fields by name and checks each cell's kind, while
 * EncodeQuotaTable builds a table from entries. Table-engine errors are turned into
 * QuotaFileError, so callers catch one type.
 */
#include "quota/quota_file.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "data/project_tables.h"
#include "data/table.h"
#include "data/table_storage.h"
#include "text/gbk.h"
#include "text/paths.h"

namespace takeoff::quota {
namespace {

using text::Gbk;

// Little-endian: the bytes 01 00 00 00 read as 1. The caller has already checked that four bytes
// exist at `at`.
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Throwing here ends the parse at the first failed check, so no partly filled QuotaFile is
// returned.
[[noreturn]] void Damaged(const std::string& what) { throw QuotaFileError(what); }

// Where each of the six fields sits in the stored image, by name (letter case
// ignored, as the table engine finds its fields).
struct Layout {
  int Parent = -1, Id = -1, Code = -1, Name = -1, Unit = -1, Price = -1;
};

Layout FindFields(const std::vector<data::FieldDef>& fields) {
  Layout l;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string n = text::UpperAscii(fields[i].Name);
    const int at = static_cast<int>(i);
    // Matching is by upper-cased name, so "deNumber" and "DENUMBER" both fill Code; if two fields
    // share a name, the later one wins.
    if (n == "PARENT") l.Parent = at;
    else if (n == "ID") l.Id = at;
    else if (n == "DENUMBER") l.Code = at;
    else if (n == "FXNAME") l.Name = at;
    else if (n == "DANW") l.Unit = at;
    else if (n == "DANJ") l.Price = at;
  }
  return l;
}

std::int32_t IntCell(const data::Value& v) {
  // An empty cell reads as 0 here, and as empty text or a price of 0 below, instead of counting as
  // damage.
  if (v.IsNull()) return 0;
  // Ids are int32 in the entries, so a stored integer outside that range cannot be kept and counts
  // as damage.
  if (!v.IsInt() || v.Int() < INT32_MIN || v.Int() > INT32_MAX) Damaged(Gbk("定额表的编号不是整数"));
  return static_cast<std::int32_t>(v.Int());
}

std::string TextCell(const data::Value& v) {
  if (v.IsNull()) return {};
  if (!v.IsText()) Damaged(Gbk("定额表的文字字段不是文字"));
  return v.Str();
}

double PriceCell(const data::Value& v) {
  if (v.IsNull()) return 0;
  if (v.IsDouble()) return v.Double();
  if (v.IsInt()) return static_cast<double>(v.Int());
  Damaged(Gbk("定额表的单价不是数值"));
}

}  // namespace

QuotaFile ParseQuotaFile(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes) Damaged(Gbk("定额库文件太短"));
  QuotaFile f;
  f.Header.LastItemId = static_cast<std::int32_t>(U32(bytes, 0));
  f.Header.LastOwnItemId = U32(bytes, 4);
  // A stored value below the base, zero included, is raised to it, so new supplementary ids always
  // come above 1600000000.
  if (f.Header.LastOwnItemId < kOwnItemIdBase) f.Header.LastOwnItemId = kOwnItemIdBase;
  f.Header.Kept = {static_cast<std::uint8_t>(bytes[8]), static_cast<std::uint8_t>(bytes[9])};
  f.Header.QuotaTypeMark = std::string(bytes.substr(10, 2));
  const std::int32_t n = static_cast<std::int32_t>(U32(bytes, 12));
  // After the size check above, subtracting 16 cannot underflow. For a 100-byte file, N may be up
  // to 84, and 85 is damage. Bytes after the image are ignored.
  if (n < 0 || static_cast<std::size_t>(n) > bytes.size() - kHeaderBytes) Damaged(Gbk("定额库文件的表长度超出文件"));
  f.Image = std::string(bytes.substr(kHeaderBytes, static_cast<std::size_t>(n)));
  return f;
}

std::string EncodeQuotaFile(const QuotaFile& file) {
  std::string out;
  out.reserve(kHeaderBytes + file.Image.size());
  PutU32(out, static_cast<std::uint32_t>(file.Header.LastItemId));
  PutU32(out, file.Header.LastOwnItemId);
  out.push_back(static_cast<char>(file.Header.Kept[0]));
  out.push_back(static_cast<char>(file.Header.Kept[1]));
  std::string mark = file.Header.QuotaTypeMark;
  // The mark is always written as exactly two bytes: a shorter one is padded with zero bytes and a
  // longer one is cut, so the length field stays at offset 12.
  mark.resize(2, '\0');
  out += mark;
  // N is read back as signed, so an image over INT32_MAX bytes cannot be described by the header.
  if (file.Image.size() > static_cast<std::size_t>(INT32_MAX)) throw QuotaFileError(Gbk("定额表太大"));
  PutU32(out, static_cast<std::uint32_t>(file.Image.size()));
  out += file.Image;
  return out;
}

QuotaFile ReadQuotaFile(const std::string& path) {
  const std::filesystem::path native = text::NativePath(path);
  // Each failure path below closes the file itself before Damaged throws.
  std::FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) Damaged(Gbk("无法打开定额库文件“") + path + Gbk("”"));
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    Damaged(Gbk("定额库不是文件“") + path + Gbk("”"));
  }
  // Only the header first: the image's length is checked against the file's size
  // before anything of that size is allocated.
  char header[kHeaderBytes];
  const std::size_t got = std::fread(header, 1, kHeaderBytes, f);
  if (got < kHeaderBytes) {
    std::fclose(f);
    Damaged(Gbk("定额库文件太短"));
  }
  const std::int32_t n = static_cast<std::int32_t>(U32(std::string_view(header, kHeaderBytes), 12));
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // A negative N, or one larger than the bytes after the header, is refused here, before the
  // resize below allocates N bytes.
  if (n < 0 || static_cast<std::uint64_t>(n) > size - kHeaderBytes) {
    std::fclose(f);
    Damaged(Gbk("定额库文件的表长度超出文件"));
  }
  std::string bytes(header, kHeaderBytes);
  bytes.resize(kHeaderBytes + static_cast<std::size_t>(n));
  const std::size_t read = std::fread(bytes.data() + kHeaderBytes, 1, static_cast<std::size_t>(n), f);
  std::fclose(f);
  // A short read, as when the file shrank after fstat, is damage too. ParseQuotaFile then checks
  // the assembled bytes once more.
  if (read != static_cast<std::size_t>(n)) Damaged(Gbk("定额库文件太短"));
  return ParseQuotaFile(bytes);
}

void WriteQuotaFile(const std::string& path, const QuotaFile& file) {
  // ReplaceFileContents reports failure as a nonzero error number, which is turned into its system
  // text after the file name.
  if (const int err = text::ReplaceFileContents(text::NativePath(path), EncodeQuotaFile(file)))
    throw QuotaFileError(Gbk("无法写入定额库文件“") + path + Gbk("”：") + std::strerror(err));
}

std::vector<QuotaEntry> DecodeQuotaTable(std::string_view image) {
  data::TableImage img;
  try {
    img = data::DecodeTable(image);
  } catch (const data::TableError& e) {
    // Rethrown as QuotaFileError, so QuotaLibrary::Load, which catches only that type, shows the
    // damaged-library message.
    Damaged(e.what());
  }
  const Layout l = FindFields(img.Fields);
  if (l.Parent < 0 || l.Id < 0 || l.Code < 0 || l.Name < 0 || l.Unit < 0 || l.Price < 0)
    Damaged(Gbk("定额表缺少字段"));
  std::vector<QuotaEntry> entries;
  entries.reserve(img.Rows.size());
  for (const auto& row : img.Rows) {
    QuotaEntry e;
    e.parent = IntCell(row[static_cast<std::size_t>(l.Parent)]);
    e.id = IntCell(row[static_cast<std::size_t>(l.Id)]);
    e.deNumber = TextCell(row[static_cast<std::size_t>(l.Code)]);
    e.fxname = TextCell(row[static_cast<std::size_t>(l.Name)]);
    e.danw = TextCell(row[static_cast<std::size_t>(l.Unit)]);
    e.danj = PriceCell(row[static_cast<std::size_t>(l.Price)]);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string EncodeQuotaTable(const std::vector<QuotaEntry>& entries) {
  data::Table t("dekDataSet");
  t.SetFieldDefs(data::QuotaFields());
  std::vector<std::vector<data::Value>> rows;
  rows.reserve(entries.size());
  for (const QuotaEntry& e : entries)
    rows.push_back({data::Value(std::int64_t{e.parent}), data::Value(std::int64_t{e.id}), data::Value(e.deNumber),
                    data::Value(e.fxname), data::Value(e.danw), data::Value(e.danj)});
  t.Load(data::QuotaFields(), std::move(rows), 0);
  return data::EncodeTable(t);
}

}  // namespace takeoff::quota
