/*
 * Tests the line file helpers: WriteLines creates missing folders and ends every line, empty ones
 * included, with CR LF as raw bytes; ReadLines splits on LF, CR or CR LF and returns no lines for
 * a missing file. Each test works inside its own temporary folder, held by the fixture.
 */
#include "text/line_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/temp_folder.h"

namespace takeoff::text {
namespace {

namespace fs = std::filesystem;

class LineFileTest : public ::testing::Test {
protected:
  const platform::TempFolder folder{"takeoff-lines-"};
  const fs::path dir = folder.Path;
};

TEST_F(LineFileTest, WritesCrLfLinesAndReadsThemBack) {
  const fs::path f = dir / "useinfo" / "hstfn.ini";  // the folder is created
  const std::vector<std::string> lines = {"\xD6\xD0\xCE\xC4", "", "-1", "0"};
  ASSERT_TRUE(WriteLines(f, lines));
  std::ifstream in(f, std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(raw, "\xD6\xD0\xCE\xC4\r\n\r\n-1\r\n0\r\n");
  EXPECT_EQ(ReadLines(f), lines);
}

TEST_F(LineFileTest, ReadsAnyLineEndAndMissingFiles) {
  fs::create_directories(dir);
  const fs::path f = dir / "x.ini";
  // The CR LF pair counts as one break, so the following CR LF yields one empty line, and "last"
  // without a line end is still read as a line.
  std::ofstream(f, std::ios::binary) << "a\nb\rc\r\n\r\nlast";
  EXPECT_EQ(ReadLines(f), (std::vector<std::string>{"a", "b", "c", "", "last"}));
  EXPECT_TRUE(ReadLines(dir / "missing.ini").empty());
}

}  // namespace
}  // namespace takeoff::text
