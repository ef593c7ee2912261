#pragma once
// A folder of its own under the system's temporary folder, for a run that must not
// touch anybody's files (command-line runs, tests, benchmarks, fuzz targets).
#include <filesystem>
#include <string_view>

namespace takeoff::platform {

class TempFolder {
public:
  // Creates a fresh folder named `prefix` followed by a random number. Throws
  // std::runtime_error when no folder can be created.
  explicit TempFolder(std::string_view prefix = "takeoff-");
  // Removes the folder with everything in it; a failure is ignored.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path Path;
};

}  // namespace takeoff::platform
