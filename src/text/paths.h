#pragma once
// Paths and whole-file writes. Paths are code page 936 like every text of the system;
// the file system takes them in UTF-8. A path that is no valid code page 936 text is
// passed as it is.
#include <filesystem>
#include <string>
#include <string_view>

namespace takeoff::text {

std::filesystem::path NativePath(std::string_view path);
// A path of the file system as a text of the system.
std::string SystemText(const std::filesystem::path& path);

// Writes `bytes` beside `target`, flushes them to the disk and renames the new file
// over the target, so that a failed write or a crash leaves the old file as it was.
// Returns 0, or the errno of the step that failed (the temporary file is removed then).
int ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

}  // namespace takeoff::text
