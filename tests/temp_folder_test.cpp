// The temporary folder of headless runs: fresh, its own, gone with everything in it.
#include "platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/files.h"

namespace takeoff::platform {
namespace {

namespace fs = std::filesystem;

// Two folders with the same prefix differ, lie directly in the system temporary folder and carry
// the prefix. A nested folder with a file inside must be removed with them when they go out of
// scope.
TEST(TempFolder, IsAnEmptyFolderOfItsOwnRemovedWithItsContents) {
  fs::path gone;
  {
    const TempFolder a("takeoff-test-"), b("takeoff-test-");
    ASSERT_TRUE(fs::is_directory(a.Path));
    EXPECT_TRUE(fs::is_empty(a.Path));
    EXPECT_NE(a.Path, b.Path);
    EXPECT_TRUE(fs::equivalent(a.Path.parent_path(), fs::temp_directory_path()));
    EXPECT_EQ(a.Path.filename().string().rfind("takeoff-test-", 0), 0u) << a.Path;
    fs::create_directories(a.Path / "sub" / "deeper");
    testing::WriteAll(a.Path / "sub" / "deeper" / "f.txt", "x");
    gone = a.Path;
  }
  EXPECT_FALSE(fs::exists(gone));
}

// TMPDIR set for the scope, restored at its end.
class TmpDirSetting {
public:
  explicit TmpDirSetting(const fs::path& dir) {
    // Remembers the earlier value only if one was set, so the destructor can tell restoring from
    // unsetting.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TmpDirSetting() {
    if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  // Copies are deleted so that the old value is restored just once.
  TmpDirSetting(const TmpDirSetting&) = delete;
  TmpDirSetting& operator=(const TmpDirSetting&) = delete;

private:
  std::optional<std::string> old_;
};

TEST(TempFolder, ThrowsWhenTheSystemTemporaryFolderIsUnusable) {
  // Created before TMPDIR changes, so it lives in the real temporary folder and can hold the
  // regular file used below.
  const TempFolder outer;
  const fs::path notAFolder = outer.Path / "file";
  testing::WriteAll(notAFolder, "x");
  // fs::temp_directory_path reads TMPDIR on POSIX, so the inner folder would go under a regular
  // file.
  const TmpDirSetting setting(notAFolder);
  try {
    const TempFolder inner;
    ADD_FAILURE() << "created " << inner.Path;
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("temporary folder"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace takeoff::platform
