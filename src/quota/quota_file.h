#pragma once
// The quota library container (.dek): a fixed 16-byte header and the image of the
// quota table as the table engine stores it.
//
//   0  4  LastItemId, signed, little-endian
//   4  4  LastOwnItemId, unsigned, little-endian; below 1600000000 it reads as 1600000000
//   8  2  two bytes carried through unchanged
//  10  2  QuotaTypeMark, two bytes of code page 936 (normally one Chinese character)
//  12  4  N, the length of the table image, signed, little-endian
//  16  N  the table image
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace takeoff::quota {

// The first id of supplementary items the user adds; such items carry the mark "自".
inline constexpr std::uint32_t kOwnItemIdBase = 1600000000u;
inline constexpr std::size_t kHeaderBytes = 16;

// A library file that cannot be read: missing, short, or its lengths or table image
// damaged. Nothing of it has been taken over when this is thrown.
class QuotaFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct QuotaHeader {
  std::int32_t LastItemId = 0;
  std::uint32_t LastOwnItemId = kOwnItemIdBase;
  std::array<std::uint8_t, 2> Kept{};
  std::string QuotaTypeMark = std::string(2, '\0');  // always two bytes
  bool operator==(const QuotaHeader&) const = default;
};

struct QuotaFile {
  QuotaHeader Header;
  std::string Image;  // the quota table's storage image
};

// One entry of the quota table (dekDataSet).
struct QuotaEntry {
  std::int32_t parent = 0;
  std::int32_t id = 0;
  std::string deNumber;  // a code beginning with "*" heads a chapter
  std::string fxname;
  std::string danw;
  double danj = 0;
  bool operator==(const QuotaEntry&) const = default;
};

// The container from its bytes; a length that runs past the end is damage.
QuotaFile ParseQuotaFile(std::string_view bytes);
std::string EncodeQuotaFile(const QuotaFile& file);

// Reads a library file, bounded by the file's size: never more than the file holds.
QuotaFile ReadQuotaFile(const std::string& path);
// Writes a library beside its target, flushes it to the disk and renames it over the
// target: a crash or a full disk leaves the old library as it was. Throws
// QuotaFileError naming the file when that failed.
void WriteQuotaFile(const std::string& path, const QuotaFile& file);

// The six fields of the quota table from a table image, checked: an image without
// them, or with values of the wrong kind, is damage.
std::vector<QuotaEntry> DecodeQuotaTable(std::string_view image);
std::string EncodeQuotaTable(const std::vector<QuotaEntry>& entries);

}  // namespace takeoff::quota
