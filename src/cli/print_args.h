#pragma once
// The arguments `report` and `export` share: the project, the summed node and the
// print window's choices, and the project opened with that node found.
#include <string>
#include <string_view>

#include "cli/headless_project.h"
#include "ui/print_window.h"

namespace takeoff::tree { class TreeItem; }

namespace takeoff::cli {

struct PrintArgs {
  std::string File, Node;  // code page 936
  ui::PrintChoices Choices = Defaults();

  // The window's choices with the formula signs as stored: the command line asks for
  // "×" and "÷" with --math-signs.
  static ui::PrintChoices Defaults();

  // Takes argv[i] (and its value) when it is one of the shared options or the file:
  // --node PATH, --format 1|2|3, --summary, --detail, --variables, --expand-values,
  // --math-signs. False for any other argument; a bad value throws UsageError(usage).
  bool Take(int argc, char** argv, int& i, std::string_view command, const char* usage);
  // After the last argument: the summary alone when no table was named.
  void Finish();

  // Opens the project as the program opens it and finds the node; prints the error
  // and gives nullptr when either fails.
  tree::TreeItem* OpenSummedNode(HeadlessProject& project) const;

private:
  bool chosen_ = false, summary_ = false;
};

// A whole-number argument within lo..hi, else UsageError(usage).
int NumberArg(std::string_view text, int lo, int hi, const char* usage);

}  // namespace takeoff::cli
