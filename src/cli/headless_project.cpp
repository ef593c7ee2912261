/*
 * Opens a project through the workspace; a refusal prints the host's last message and an exception
 * its text, as one error line.
 */
#include "cli/headless_project.h"

#include <iostream>

namespace takeoff::cli {

bool HeadlessProject::Open(const std::string& path) {
  try {
    if (Work.OpenProject(path)) return true;
    std::cout << "error: " << ShowText(Host.Shown) << '\n';
  } catch (const std::exception& e) {
    std::cout << "error: " << ShowText(e.what()) << '\n';
  }
  return false;
}

}  // namespace takeoff::cli
