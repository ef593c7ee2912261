#include "platform/temp_folder.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace takeoff::platform {
namespace {

namespace fs = std::filesystem;

// Names already taken are skipped; this many in a row means something is wrong.
constexpr int kAttempts = 100;

fs::path CreateFreshFolder(std::string_view prefix) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) throw std::runtime_error("no temporary folder to create a folder in: " + ec.message());
  std::random_device random;
  for (int i = 0; i < kAttempts; ++i) {
    fs::path folder = base / (std::string(prefix) + std::to_string(random()));
    if (fs::create_directory(folder, ec)) return folder;
    // An existing file of that name reports file_exists: another name is tried.
    if (ec && ec != std::errc::file_exists)
      throw std::runtime_error("cannot create the temporary folder " + folder.string() + ": " + ec.message());
  }
  throw std::runtime_error("cannot create a temporary folder under " + base.string() + ": every name tried is taken");
}

}  // namespace

TempFolder::TempFolder(std::string_view prefix) : Path(CreateFreshFolder(prefix)) {}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(Path, ec);
}

}  // namespace takeoff::platform
