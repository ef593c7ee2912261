/*
 * Turns a report layout into prepared pages in two passes. The cover, if any, and then each
 * table's pages are laid out in order. Texts that name the page count are set aside as pending.
 * Once every page exists, those texts are resolved with the total and broken into lines again. A
 * table whose source is missing or empty is skipped only when it asks to be.
 */
#include "report/prepare.h"

#include <algorithm>

#include "report/band_layout.h"
#include "report/table_flow.h"

namespace takeoff::report {
namespace {

using internal::PendingText;

void CoverPageOf(const CoverPage& cover, const Variables& vars, const TextMeasurer& m, Document& doc,
                 std::vector<PendingText>& pending) {
  const Paper& p = cover.Sheet;
  // The max with 0 keeps the page width and height from going negative.
  doc.Pages.push_back(Page{MmToPx(std::max(0.0, internal::SaneMm(p.PageWidth()))),
                           MmToPx(std::max(0.0, internal::SaneMm(p.PageHeight()))), {}, {}, {}});
  // The cover's texts as one fixed band over the printable area.
  Band band;
  band.Texts = cover.Texts;
  internal::PageVars v;
  v.Caller = &vars;
  // The cover's page number is its 1-based position, so 1 when it comes first.
  v.PageNo = static_cast<int>(doc.Pages.size());
  internal::BandLayout layout(band, Context{}, RowSpacing{}, v, m);
  std::vector<PendingText> mine;
  layout.Place(doc, doc.Pages.size() - 1, MmToPx(internal::SaneMm(p.Margin.Left)),
               MmToPx(internal::SaneMm(p.Margin.Top)), doc.Pages.back().Height, mine);
  // The band dies here: its pending texts point at the cover's own items.
  for (PendingText& t : mine) {
    // Points each pending text from the temporary band's copy to the item at the same index in the
    // cover. The cover outlives this call; the band does not, so the old pointer would dangle.
    t.Item = &cover.Texts[static_cast<std::size_t>(t.Item - band.Texts.data())];
    pending.push_back(std::move(t));
  }
}

// The texts that name the page count, once it is known.
void ResolvePending(std::vector<PendingText>& pending, Document& doc, const TextMeasurer& m) {
  const int total = static_cast<int>(doc.Pages.size());
  for (PendingText& t : pending) {
    Page& page = doc.Pages[t.Page];
    TextBox& box = page.Texts[t.Text];
    t.Vars.TotalPages = total;
    const std::string text = internal::Resolve(t.Template, t.Vars);
    box.X = t.X;
    box.W = t.W;
    box.Lines = internal::LinesOf(*t.Item, text, box.W, box.Typeface, m);
    // Drops lines whose top falls at or below the box's bottom, always keeping one. With H 20 and
    // line height 12, the second line starts at 12 and stays; a third at 24 goes.
    if (box.LineHeight > 0)  // the lines that start inside the box
      while (box.Lines.size() > 1 && static_cast<double>(box.Lines.size() - 1) * box.LineHeight >= box.H)
        box.Lines.pop_back();
    internal::FitToText(box, *t.Item, m);
    // A filled text, such as the footer's grey one, moves and resizes its fill to match the
    // refitted box.
    if (t.FillIndex) {
      FillRect& fill = page.Fills[*t.FillIndex];
      fill.X = box.X;
      fill.W = box.W;
    }
  }
}

}  // namespace

Document Prepare(const Report& report, const Sources& sources, const Variables& vars, const TextMeasurer& m) {
  Document doc;
  std::vector<PendingText> pending;
  if (report.Cover) CoverPageOf(*report.Cover, vars, m, doc, pending);
  for (const TablePages& table : report.Tables) {
    const auto it = sources.find(table.Source);
    const DataSource* source = it == sources.end() ? nullptr : it->second;
    // When the table does not skip, a missing source is passed on to FlowTable as null.
    if (table.SkipWhenEmpty && (source == nullptr || source->RowCount() == 0)) continue;
    internal::FlowTable(table, source, vars, m, doc, pending);
  }
  ResolvePending(pending, doc, m);
  return doc;
}

}  // namespace takeoff::report
