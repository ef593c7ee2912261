// The layers of the source tree: a file may include headers of its own folder and of
// the folders below it, never of one above; the core folders never include Qt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder of src/ with the folders its files may include besides its own. The
// link lines of the CMake targets follow the same table.
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> allowed = [] {
    std::map<std::string, std::set<std::string>> a;
    a["text"] = {};
    a["platform"] = {"text"};
    a["engine"] = {"text", "platform"};
    a["data"] = {"text", "platform", "engine"};
    a["shapes"] = {"text", "platform", "engine", "data"};
    a["tree"] = {"text", "platform", "engine", "data"};
    a["quota"] = {"text", "platform", "engine", "data"};
    a["formulas"] = {"text", "platform", "engine", "data", "shapes"};
    a["openings"] = {"text", "platform", "engine", "data", "shapes", "formulas"};
    a["results"] = {"text", "platform", "engine", "data", "tree"};
    a["report"] = {"text", "platform", "engine", "data"};
    a["workspace"] = {"text", "platform", "engine", "data", "tree", "quota", "formulas", "openings"};
    a["ui"] = {"text", "platform", "engine", "data", "shapes", "tree", "quota", "formulas", "openings", "results",
               "report", "workspace"};
    a["cli"] = a["ui"];
    a["cli"].insert("ui");
    a["cli"].insert("qt");  // its render files alone, checked below
    a["qt"] = a["cli"];
    a["app"] = a["qt"];
    a["app"].insert("qt");
    return a;
  }();
  return allowed;
}

const std::set<std::string> kQtFolders = {"qt", "app", "cli"};

// The part of src/qt that needs Qt GUI alone (fonts, text, report pages): the one
// part takeoff-cli may use, and it uses no other part of src/qt.
const std::set<std::string> kRenderFiles = {"qt/fonts.h",        "qt/fonts.cpp",         "qt/qt_text.h",
                                            "qt/qt_text.cpp",    "qt/report_painter.h", "qt/report_painter.cpp"};

struct Include {
  std::string File;
  int Line = 0;
  std::string Target;
  bool Angle = false;
};

std::vector<Include> Includes(const fs::path& file, const std::string& shown) {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::smatch m;
    if (std::regex_search(line, m, include)) out.push_back({shown, n, m[2], m[1] == "<"});
  }
  return out;
}

TEST(Layering, EveryIncludeGoesToTheSameLayerOrOneBelow) {
  const fs::path src = fs::path(TAKEOFF_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src));
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const fs::path ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const fs::path rel = fs::relative(entry.path(), src);
    const std::string folder = rel.begin()->string();
    const auto allowed = Allowed().find(folder);
    ASSERT_NE(allowed, Allowed().end()) << "src/" << folder << " has no place in the table of layers";
    ++files;
    for (const Include& inc : Includes(entry.path(), "src/" + rel.generic_string())) {
      const std::string where = inc.File + ":" + std::to_string(inc.Line) + " includes " + inc.Target;
      if (inc.Angle) {
        // Qt's headers start with Q (QWidget, QtCore/...).
        const bool qt = !inc.Target.empty() && inc.Target[0] == 'Q';
        EXPECT_TRUE(!qt || kQtFolders.count(folder)) << where << ": Qt outside the Qt layer";
        continue;
      }
      const std::size_t slash = inc.Target.find('/');
      if (slash == std::string::npos) continue;  // a file beside it (generated moc output)
      const std::string to = inc.Target.substr(0, slash);
      EXPECT_TRUE(to == folder || allowed->second.count(to)) << where << ": src/" << folder << " may not use src/" << to;
      const bool fromRender = kRenderFiles.count(rel.generic_string()) > 0;
      if (to == "qt" && (folder == "cli" || fromRender)) {
        EXPECT_TRUE(kRenderFiles.count(inc.Target)) << where << ": only the Qt GUI render files there";
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
