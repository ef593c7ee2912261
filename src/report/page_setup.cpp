/*
 * Holds the paper sizes offered for page setup, compares setups, and writes a setup into a report.
 * Every sheet takes the new width and height but keeps its orientation, and the table sheets also
 * take the margins when the setup has some.
 */
#include "report/page_setup.h"

namespace takeoff::report {

const std::vector<PaperSize>& PaperSizes() {
  // Built once on the first call; the pointers FindPaperSize returns point into this vector and
  // stay valid afterwards.
  static const std::vector<PaperSize> sizes = {{"A4", 210, 297},         {"A3", 297, 420},
                                               {"A5", 148, 210},         {"B4", 257, 364},
                                               {"B5", 182, 257},         {"Letter", 215.9, 279.4},
                                               {"Legal", 215.9, 355.6}};
  return sizes;
}

const PaperSize* FindPaperSize(std::string_view name) {
  for (const PaperSize& p : PaperSizes())
    if (p.Name == name) return &p;
  return nullptr;
}

bool PageSetup::operator==(const PageSetup& o) const {
  const auto same = [](const Margins& a, const Margins& b) {
    return a.Left == b.Left && a.Right == b.Right && a.Top == b.Top && a.Bottom == b.Bottom;
  };
  // Paper compares by name only. Margins are compared only when both setups have them, so two
  // setups without margins and with the same paper name are equal.
  return Paper.Name == o.Paper.Name && TableMargins.has_value() == o.TableMargins.has_value() &&
         (!TableMargins || same(*TableMargins, *o.TableMargins));
}

void ApplyPageSetup(Report& report, const PageSetup& setup) {
  const auto paper = [&](Paper& sheet) {
    sheet.Width = setup.Paper.Width;
    sheet.Height = setup.Paper.Height;
  };
  if (report.Cover) paper(report.Cover->Sheet);
  for (TablePages& t : report.Tables) {
    paper(t.Sheet);
    // The cover's margins are left unchanged.
    if (setup.TableMargins) t.Sheet.Margin = *setup.TableMargins;
  }
}

Margins TableMarginsOf(const Report& report) {
  // A report without tables gives all-zero margins.
  return report.Tables.empty() ? Margins{} : report.Tables.front().Sheet.Margin;
}

}  // namespace takeoff::report
