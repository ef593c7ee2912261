#pragma once
// The formula library container (sys.gsk, use.gsk, winpic.mck): N, the length of the
// template table's image (signed 32-bit little-endian), the image, then the group
// names as text, one per line, each ended by CR LF.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace takeoff::data { class Table; }

namespace takeoff::formulas {

// A library file that cannot be read: its length runs past the end of the file.
class LibraryFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct LibraryFile {
  std::string Image;                // the template table's storage image
  std::vector<std::string> Groups;  // in their order: the tab order of the window
};

LibraryFile ParseLibraryFile(std::string_view bytes);
std::string EncodeLibraryFile(const LibraryFile& file);

// Loads a library into `table` through the table's working file (written anew from
// the image) and replaces `groups` by the file's group names. False, without a word,
// when the file cannot be read or is damaged; `groups` is then left as it was.
bool LoadLibraryFile(const std::string& path, data::Table& table, std::vector<std::string>& groups);

// Writes a library from a table image already saved to `workingFile` and the group
// names in their order, through a temporary file renamed over the target. False when
// that failed (the target is then as it was).
bool SaveLibraryFile(const std::string& targetPath, const std::string& workingFile,
                     const std::vector<std::string>& groups);

}  // namespace takeoff::formulas
