/*
 * Converts paths between the system's code page 936 text and the UTF-8 the file system takes,
 * falling back to the bytes as they are when conversion fails. It also replaces a file's contents
 * through a temporary file named after the target with ".writing" appended.
 */
#include "text/paths.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "text/gbk.h"

namespace takeoff::text {

std::filesystem::path NativePath(std::string_view path) {
  try {
    return std::filesystem::path(Cp936ToUtf8(path));
  } catch (const ConversionError&) {
    return std::filesystem::path(std::string(path));
  }
}

std::string SystemText(const std::filesystem::path& path) {
  try {
    return Utf8ToCp936(path.string());
  } catch (const ConversionError&) {
    return path.string();
  }
}

int ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes) {
  const std::string temp = target.string() + ".writing";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  // EIO is returned when errno is unset, so a failure never comes back as 0, which means success.
  if (!f) return errno ? errno : EIO;
  int err = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0 ||
      ::fsync(fileno(f)) != 0)
    err = errno ? errno : EIO;
  if (std::fclose(f) != 0 && err == 0) err = errno ? errno : EIO;
  if (err == 0 && std::rename(temp.c_str(), target.c_str()) != 0) err = errno ? errno : EIO;
  if (err != 0) std::remove(temp.c_str());
  return err;
}

}  // namespace takeoff::text
