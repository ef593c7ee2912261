#pragma once
// A project opened as the program opens it, in a scratch program folder of its own,
// for the commands that read a project file (records, summary).
#include <string>

#include "cli/cli_json.h"
#include "cli/cli_support.h"
#include "engine/evaluator.h"
#include "platform/temp_folder.h"
#include "workspace/workspace.h"

namespace takeoff::cli {

struct HeadlessProject {
  HeadlessProject() { Work.Startup(); }

  // Opens `path`; false after printing "error: " and the reason.
  bool Open(const std::string& path);

  const platform::TempFolder Folder{kScratchPrefix};
  RecordingHost Host;
  engine::Evaluator Eval{&Host};
  workspace::Workspace Work{Host, Eval, Folder.Path};
};

}  // namespace takeoff::cli
