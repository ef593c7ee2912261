/*
 * Holds the state behind the modal report preview: the shown document, the current page, zoom,
 * find hits and page setup, and turns user actions into changes the view picks up. User actions
 * run through Act, which runs them inside the main controller's Guarded call and then bumps rev_.
 * Showing or relaying a document also bumps docRev_. PublishChanges compares both counters with
 * the last published values: a docRev_ change sends RowsReset, and any rev_ change sends
 * BoxesChanged. Show must come first, since Print, the exports and ApplySetup do nothing while the
 * window is closed; Close runs the report's Closed callback after clearing the state.
 */
#include "ui/report_preview.h"

#include <algorithm>
#include <array>

#include "report/export.h"
#include "results/export_common.h"
#include "text/gbk.h"
#include "text/paths.h"
#include "ui/main_controller.h"
#include "ui/report_device.h"

namespace takeoff::ui {
namespace {

// The ladder that ZoomIn and ZoomOut step along. It must stay sorted ascending for upper_bound and
// lower_bound, and its ends equal kMinZoom and kMaxZoom.
constexpr std::array<int, 8> kZoomSteps = {25, 50, 75, 100, 150, 200, 300, 400};

// Whether `line` holds `folded` (already upper-cased) starting at a character
// boundary; Latin letters match in either case, a trail byte never starts a match.
bool Holds(std::string_view line, std::string_view folded) {
  // An empty needle never matches, so an empty find yields no hits; a line shorter than the needle
  // cannot hold it.
  if (folded.empty() || line.size() < folded.size()) return false;
  // The line is folded the same way as the needle, so Latin letters compare without regard to
  // case.
  const std::string upper = text::UpperAscii(line);
  // Stepping by whole characters rather than bytes keeps a match from starting inside a multi-byte
  // character: with a two-byte character at 0, the next try starts at 2.
  for (std::size_t i = 0; i + folded.size() <= upper.size(); i += text::CharLength(upper, i))
    if (std::string_view(upper).substr(i, folded.size()) == folded) return true;
  return false;
}

}  // namespace

ReportPreview::ReportPreview(MainController& main) : main_(main) {}

const std::string& ReportPreview::Caption() {
  static const std::string caption = text::Gbk("打印预览");
  return caption;
}

std::string ReportPreview::WindowCaption() const {
  // With no title the caption stands alone; otherwise the title follows after " - ".
  return report_.Title.empty() ? Caption() : Caption() + " - " + report_.Title;
}

void ReportPreview::PublishChanges() {
  bool opened = false;
  // When shown_.Publish returns false nothing is sent; opened tells the rest whether the window
  // has just been shown.
  if (!shown_.Publish(changes_, open_, opened)) return;
  // A just-opened window always has its rows rebuilt. Otherwise rows are reset only when docRev_
  // has moved since the last publish, that is after Show or ApplySetup.
  if (opened || pubDocRev_ != docRev_) {
    pubDocRev_ = docRev_;
    changes_.Publish({ChangeKind::RowsReset});
  }
  // Show and ApplySetup bump rev_ too, through Touch, so a new or relaid document sends both
  // RowsReset and BoxesChanged.
  if (!opened && pubRev_ == rev_) return;
  pubRev_ = rev_;
  changes_.Publish({ChangeKind::BoxesChanged});
}

void ReportPreview::Act(const std::function<void()>& action) {
  // Touch runs after the action inside Guarded. An action that returns early, such as a cancelled
  // export, still counts as a change. An action that throws skips Touch.
  main_.Guarded([&] {
    action();
    Touch();
  });
}

void ReportPreview::Show(PreviewReport report) {
  report_ = std::move(report);
  // Zoom mode and percent are not reset, so they carry over from the previous report.
  open_ = true;
  setup_ = report::PageSetup{};  // each report starts on its layout's own paper and margins
  page_ = 0;
  hits_.clear();
  hit_ = -1;
  find_.clear();
  // Moving docRev_ makes the next PublishChanges reset the rows before the window is requested.
  ++docRev_;
  Touch();
  main_.RequestWindow(ToolWindow::Preview);
}

void ReportPreview::Close() {
  if (!open_) return;
  // Closed is moved out before report_ is reset inside the action, so the callback survives the
  // reset and runs on already cleared state.
  std::function<void()> closed = std::move(report_.Closed);
  Act([&] {
    open_ = false;
    report_ = PreviewReport{};
    hits_.clear();
    hit_ = -1;
    if (closed) closed();
  });
}

void ReportPreview::GoTo(int page) {
  // The target is kept within the document, and an empty document gives page 0. With 10 pages,
  // GoTo(12) lands on 9 and GoTo(-1) on 0. An unchanged page sends no change.
  const int clamped = std::clamp(page, 0, std::max(0, PageCount() - 1));
  if (clamped == page_) return;
  Act([&] { page_ = clamped; });
}

void ReportPreview::SetZoomMode(ZoomMode mode) {
  Act([&] { zoom_ = mode; });
}

void ReportPreview::SetZoomPercent(int percent) {
  Act([&] {
    zoom_ = ZoomMode::Percent;
    // Out-of-range values are pulled in: 500 becomes 400 and 10 becomes 25.
    percent_ = std::clamp(percent, kMinZoom, kMaxZoom);
  });
}

void ReportPreview::ZoomIn(int current) {
  // upper_bound takes the first step strictly above current, so both 100 and 120 go to 150. At or
  // past 400 it stays at kMaxZoom.
  const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), current);
  SetZoomPercent(next == kZoomSteps.end() ? kMaxZoom : *next);
}

void ReportPreview::ZoomOut(int current) {
  // lower_bound finds the first step not below current, and the one before it is the next lower
  // step: 100 goes to 75 and 120 to 100. At or below 25 it stays at kMinZoom.
  const auto at = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), current);
  SetZoomPercent(at == kZoomSteps.begin() ? kMinZoom : *(at - 1));
}

void ReportPreview::Find(const std::string& text) {
  Act([&] {
    find_ = text;
    Rehit();
    hit_ = -1;
    // The current hit becomes the first box on or after the current page. If every hit lies before
    // that page, it wraps to the first hit, and the page follows the chosen hit. With no hits the
    // page stays put and hit_ stays -1.
    for (std::size_t i = 0; i < hits_.size(); ++i)
      if (hits_[i].Page >= page_) {
        hit_ = static_cast<int>(i);
        break;
      }
    if (hit_ < 0 && !hits_.empty()) hit_ = 0;
    if (hit_ >= 0) page_ = hits_[static_cast<std::size_t>(hit_)].Page;
  });
}

void ReportPreview::Rehit() {
  // Hits are whole text boxes in page order and then box order, and a box is listed once however
  // many of its lines match. An empty find text leaves no hits.
  hits_.clear();
  const std::string folded = text::UpperAscii(find_);
  if (folded.empty()) return;
  const auto& pages = report_.Doc.Pages;
  for (std::size_t p = 0; p < pages.size(); ++p)
    for (std::size_t b = 0; b < pages[p].Texts.size(); ++b) {
      const auto& lines = pages[p].Texts[b].Lines;
      if (std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return Holds(l, folded); }))
        hits_.push_back({static_cast<int>(p), static_cast<int>(b)});
    }
}

void ReportPreview::FindNext() {
  if (hits_.empty()) return;
  Act([&] {
    // Moves forward with wraparound: among 5 hits, 4 goes to 0, and -1 (no current hit) goes to 0.
    hit_ = (hit_ + 1) % static_cast<int>(hits_.size());
    page_ = hits_[static_cast<std::size_t>(hit_)].Page;
  });
}

void ReportPreview::FindPrevious() {
  if (hits_.empty()) return;
  Act([&] {
    const int n = static_cast<int>(hits_.size());
    // Adding n before the modulo keeps the index non-negative: among 5 hits, 0 goes to 4 and -1
    // goes to 3.
    hit_ = (hit_ - 1 + n) % n;
    page_ = hits_[static_cast<std::size_t>(hit_)].Page;
  });
}

// Returns box indices in hits_ order, empty for a page with no hits.
std::vector<int> ReportPreview::HitsOn(int page) const {
  std::vector<int> out;
  for (const FindHit& h : hits_)
    if (h.Page == page) out.push_back(h.Box);
  return out;
}

void ReportPreview::GoToOutline(int entry) {
  // An entry outside the outline is ignored. A valid one goes through GoTo, so its page is still
  // clamped.
  if (entry < 0 || entry >= static_cast<int>(Outline().size())) return;
  GoTo(Outline()[static_cast<std::size_t>(entry)].Page);
}

report::Margins ReportPreview::TableMargins() const {
  // Margins chosen in page setup take over; until then the report's own table margins apply.
  return setup_.TableMargins ? *setup_.TableMargins : report_.Margins;
}

void ReportPreview::ApplySetup(const report::PageSetup& setup) {
  // Without an open report or a relayout function, the call is ignored and setup_ keeps its value.
  if (!open_ || !report_.Relayout) return;
  Act([&] {
    platform::WaitCursor wait(main_.Host());
    // The document is replaced before setup_ is, so a relayout that throws leaves both the old
    // document and the old setup in place.
    report_.Doc = report_.Relayout(setup);
    setup_ = setup;
    ++docRev_;
    // The new layout may have fewer pages, so the page is clamped again: page 7 in a layout that
    // now has 5 pages moves to 4.
    page_ = std::clamp(page_, 0, std::max(0, PageCount() - 1));
    if (!find_.empty()) {
      // Boxes move with the new layout, so hits are found again and the first becomes current
      // whatever the page.
      Rehit();
      hit_ = hits_.empty() ? -1 : 0;
    }
  });
}

void ReportPreview::Print() {
  if (!open_) return;
  Act([&] { main_.Reports().Print(report_.Doc); });
}

void ReportPreview::Export(const char* filter, const char* proposed, const char* ext,
                           const std::function<bool(const std::string&)>& write) {
  if (!open_) return;
  Act([&] {
    // A dismissed save dialog ends the export with nothing written.
    const std::optional<std::string> path = results::AskExportPath(main_.Host(), filter, text::Gbk(proposed), ext);
    if (!path) return;
    platform::WaitCursor wait(main_.Host());
    // The writer returns false on failure, which is reported in an error box together with the
    // chosen path.
    if (!write(*path))
      main_.Host().MessageBox(text::Gbk("文件无法写入：") + *path, platform::MsgCaption::ErrorTip,
                              platform::MsgIcon::Error, platform::MsgButtons::Ok);
  });
}

void ReportPreview::ExportPdf() {
  Export("*.pdf|*.pdf", "工程量计算书.pdf", "pdf",
         [&](const std::string& path) { return main_.Reports().WritePdf(report_.Doc, path); });
}

void ReportPreview::ExportHtml() {
  Export("*.html|*.html;*.htm", "工程量计算书.html", "html", [&](const std::string& path) {
    // ReplaceFileContents returns 0 on success; any other value counts as a failed write.
    return text::ReplaceFileContents(text::NativePath(path), report::ExportHtml(report_.Doc, report_.Title)) == 0;
  });
}

void ReportPreview::ExportText() {
  Export("*.txt|*.txt", "工程量计算书.txt", "txt", [&](const std::string& path) {
    return text::ReplaceFileContents(text::NativePath(path), report::ExportText(report_.Doc)) == 0;
  });
}

void ReportPreview::ExportWorkbook() {
  // The workbook export runs outside Act, so it does not move the change counter; the report's
  // callback handles its own save dialog.
  if (!open_ || !report_.ExportWorkbook) return;
  report_.ExportWorkbook();
}

std::string ReportPreview::PageText(int page) const {
  // An out-of-range page gives an empty string.
  if (page < 0 || page >= PageCount()) return {};
  return report::PageText(report_.Doc.Pages[static_cast<std::size_t>(page)]);
}

}  // namespace takeoff::ui
