#pragma once
// Page setup of a report: another paper size for every page, and other margins for
// the table pages, laid out again. Each page keeps the orientation its layout gives.
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "report/layout.h"

namespace takeoff::report {

struct PaperSize {
  std::string Name;              // "A4", "A3", ...
  double Width = 0, Height = 0;  // in mm, as held in portrait
};

// The paper sizes offered: A4 (the layouts' own), A3, A5, B4, B5 (JIS), Letter, Legal.
const std::vector<PaperSize>& PaperSizes();
// The size named `name`, or nullptr.
const PaperSize* FindPaperSize(std::string_view name);

struct PageSetup {
  PaperSize Paper = PaperSizes().front();
  std::optional<Margins> TableMargins;  // none: each layout's own
  bool operator==(const PageSetup& other) const;
};

// `report` on the setup's paper, its table pages with the setup's margins.
void ApplyPageSetup(Report& report, const PageSetup& setup);

// The margins of the first table pages of `report` (the page-setup dialog's start).
Margins TableMarginsOf(const Report& report);

}  // namespace takeoff::report
