#pragma once
// The report preview: the pages of one prepared report on screen, modal. Paging
// (first, previous, next, last, a page number), zoom (fit width, fit page, 25 to 400
// per cent), find with every hit marked, the outline of the grouped layouts, page
// setup (paper and margins, laid out again), print, and the exports (PDF, HTML, plain
// text, spreadsheet). Opened by the print window for each chosen report in turn.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "report/page.h"
#include "report/page_setup.h"
#include "ui/change_channel.h"
#include "ui/modal_window.h"

namespace takeoff::ui {

class MainController;

enum class ZoomMode { FitWidth, FitPage, Percent };

// A text box of a page where the find text occurs.
struct FindHit {
  int Page = 0;
  int Box = 0;  // index into the page's Texts
  bool operator==(const FindHit&) const = default;
};

// What the print window hands the preview for one report.
struct PreviewReport {
  std::string Title;  // the report's name, in the window's caption
  report::Document Doc;
  report::Margins Margins;  // the table pages' own, the page setup's start
  // The same report laid out again on another page setup.
  std::function<report::Document(const report::PageSetup&)> Relayout;
  // The report's rows as a spreadsheet (the save dialog first).
  std::function<void()> ExportWorkbook;
  // Runs once the preview has closed.
  std::function<void()> Closed;
};

class ReportPreview {
public:
  static constexpr int kMinZoom = 25;
  static constexpr int kMaxZoom = 400;

  explicit ReportPreview(MainController& main);
  ReportPreview(const ReportPreview&) = delete;
  ReportPreview& operator=(const ReportPreview&) = delete;

  // RowsReset (a document shown or laid out again), BoxesChanged (page, zoom, find,
  // setup), WindowClosed.
  ChangeChannel& Changes() { return changes_; }
  void PublishChanges();

  static const std::string& Caption();  // "打印预览"
  // The caption with the report's title.
  std::string WindowCaption() const;

  void Show(PreviewReport report);
  bool Open() const { return open_; }
  // Closes the window, then runs the report's Closed.
  void Close();

  const report::Document& Doc() const { return report_.Doc; }
  const std::string& Title() const { return report_.Title; }
  int PageCount() const { return static_cast<int>(report_.Doc.Pages.size()); }

  // --- Paging (pages 0-based).
  int Page() const { return page_; }
  void GoTo(int page);  // kept within the document
  void First() { GoTo(0); }
  void Previous() { GoTo(page_ - 1); }
  void Next() { GoTo(page_ + 1); }
  void Last() { GoTo(PageCount() - 1); }

  // --- Zoom.
  ZoomMode Zoom() const { return zoom_; }
  int ZoomPercent() const { return percent_; }
  void SetZoomMode(ZoomMode mode);
  void SetZoomPercent(int percent);  // kept within 25 to 400; the mode becomes Percent
  // The next step of 25, 50, 75, 100, 150, 200, 300, 400 up or down from `current`
  // (the scale the view shows, which fit modes compute).
  void ZoomIn(int current);
  void ZoomOut(int current);

  // --- Find: every text box whose lines hold `text` (letters of the Latin alphabet
  // in either case); the first hit at or after the current page becomes current.
  void Find(const std::string& text);
  const std::string& FindText() const { return find_; }
  const std::vector<FindHit>& Hits() const { return hits_; }
  int CurrentHit() const { return hit_; }  // -1: none
  void FindNext();
  void FindPrevious();
  // The boxes of `page` that are hits.
  std::vector<int> HitsOn(int page) const;

  // --- Outline: the groups of the report with their pages.
  const std::vector<report::OutlineEntry>& Outline() const { return report_.Doc.Outline; }
  void GoToOutline(int entry);

  // --- Page setup.
  const report::PageSetup& Setup() const { return setup_; }
  // The margins the table pages have now.
  report::Margins TableMargins() const;
  void ApplySetup(const report::PageSetup& setup);

  // --- Output.
  void Print();
  void ExportPdf();
  void ExportHtml();
  void ExportText();
  void ExportWorkbook();

  // The text of a page as the plain-text export writes it; empty out of range.
  std::string PageText(int page) const;

private:
  void Act(const std::function<void()>& action);
  void Touch() { ++rev_; }
  void Rehit();
  void Export(const char* filter, const char* proposed, const char* ext,
              const std::function<bool(const std::string&)>& write);

  MainController& main_;
  ChangeChannel changes_;
  PreviewReport report_;
  report::PageSetup setup_;
  bool open_ = false;
  int page_ = 0;
  ZoomMode zoom_ = ZoomMode::FitWidth;
  int percent_ = 100;
  std::string find_;
  std::vector<FindHit> hits_;
  int hit_ = -1;
  std::uint64_t rev_ = 0, pubRev_ = ~0ull, docRev_ = 0, pubDocRev_ = ~0ull;
  ModalShown shown_;
};

}  // namespace takeoff::ui
