/*
 * Lays the rows of one data source onto pages. Each page starts with the page header and column
 * titles and keeps room for the footer, which is placed when the page ends. Rows are read in
 * order; a change of group key closes the inner groups, printing their footers with exact field
 * totals, and opens new ones whose headers are kept on one page with their first row. Bands that
 * do not fit move to the next page, and bands taller than a page are split. All the flow state
 * lives in one TableFlow, used once through Run.
 */
#include "report/table_flow.h"

#include <algorithm>
#include <map>
#include <string>

#include "data/decimal.h"

namespace takeoff::report::internal {
namespace {

// This is a tolerance in pixels, so a band that fits exactly is not pushed to the next page by
// rounding.
constexpr double kEps = 1e-6;

// The exact sum of one field over a group's rows.
struct Total {
  // Once an overflow is seen it stays set. Any sum at or beyond kDecimalLimit prints as #######,
  // and a group where no row had a number prints empty. Places is the largest count of places
  // added: adding 1.5 and 2.25 keeps 2.
  std::int64_t Scaled = 0;
  int Places = 0;
  bool Any = false, Overflow = false;

  void Add(const Number& n) {
    Any = true;
    Places = std::max(Places, n.Places);
    if (__builtin_add_overflow(Scaled, n.Scaled, &Scaled)) Overflow = true;
  }
  std::string Text() const {
    if (!Any) return {};
    if (Overflow || Scaled <= -data::kDecimalLimit || Scaled >= data::kDecimalLimit) return "#######";
    return data::DecimalToText(Scaled, std::clamp(Places, 0, 4));
  }
};

// Number is the group's ordinal within its enclosing group. LastRow is the source index of its
// latest row, which the footer's context reads, and Totals holds one sum per field the level sums.
struct OpenGroup {
  std::string Key;
  int Number = 0;
  int Rows = 0;
  std::size_t LastRow = 0;
  std::map<std::string, Total, std::less<>> Totals;
};

class TableFlow {
public:
  TableFlow(const TablePages& t, const DataSource* src, const Variables& vars, const TextMeasurer& m,
            Document& doc, std::vector<PendingText>& pending)
      : t_(t), src_(src), m_(m), doc_(doc), pending_(pending), groups_(t.Groups.size()) {
    vars_.Caller = &vars;
    const Paper& p = t.Sheet;
    pageW_ = MmToPx(std::max(0.0, SaneMm(p.PageWidth())));
    pageH_ = MmToPx(std::max(0.0, SaneMm(p.PageHeight())));
    left_ = MmToPx(SaneMm(p.Margin.Left));
    top_ = MmToPx(SaneMm(p.Margin.Top));
    bottom_ = pageH_ - MmToPx(SaneMm(p.Margin.Bottom));
  }

  void Run() {
    // The first page is started before any row, so a source that is null or has no rows still
    // yields one page with header, titles and footer. CloseGroups(0) then prints every footer
    // still open before the last page's footer.
    StartPage();
    const std::size_t rows = src_ != nullptr ? src_->RowCount() : 0;
    for (std::size_t i = 0; i < rows; ++i) Row(i);
    CloseGroups(0);
    EndPage();
  }

private:
  // --- Pages.
  PageVars VarsNow() const {
    PageVars v = vars_;
    // PageNo is the number of pages in the whole document so far, so it counts on from the pages
    // of earlier table sets.
    v.PageNo = static_cast<int>(doc_.Pages.size());
    return v;
  }

  void StartPage() {
    doc_.Pages.push_back(Page{pageW_, pageH_, {}, {}, {}});
    page_ = doc_.Pages.size() - 1;
    PageVars v = VarsNow();
    const Context none;
    y_ = top_;
    BandLayout header(t_.PageHeader, none, t_.Spacing, v, m_);
    y_ += header.Place(doc_, page_, left_, y_, bottom_ - y_, pending_);
    // The footer is put at the end of the page; here it keeps its room.
    v.Running = current_;
    footerTop_ = bottom_ - BandLayout(t_.PageFooter, none, t_.Spacing, v, m_).Height();
    // The titles may use only the room above the footer. bodyTop_ marks where rows begin, which
    // tells whether a band could fit on an empty page.
    BandLayout titles(t_.ColumnTitles, none, t_.Spacing, v, m_);
    y_ += titles.Place(doc_, page_, left_, y_, footerTop_ - y_, pending_);
    bodyTop_ = y_;
    // fresh_ lets the first band go on this page whatever its height. Clearing first_ lets the
    // next group header that starts here name the page.
    fresh_ = true;
    named_ = false;
    first_.clear();
  }

  void EndPage() {
    PageVars v = VarsNow();
    // The footer's running text is the first group whose header started on this page, or else the
    // group still in progress from earlier pages.
    v.Running = named_ ? first_ : current_;
    BandLayout footer(t_.PageFooter, Context{}, t_.Spacing, v, m_);
    footer.Place(doc_, page_, left_, footerTop_, bottom_ - footerTop_, pending_);
  }

  void NewPage() {
    EndPage();
    StartPage();
  }

  double Room() const { return footerTop_ - y_; }

  // Puts a band on the pages: on this one when it fits, else on the next one; a band
  // higher than a whole page is split where it starts (or cut when not one line fits).
  // Returns the page it starts on and where.
  std::pair<std::size_t, double> Place(const Band& band, const Context& ctx) {
    BandLayout b(band, ctx, t_.Spacing, VarsNow(), m_);
    std::pair<std::size_t, double> start{page_, y_};
    bool started = false;
    while (!b.Done()) {
      const double h = b.Height();
      // A band moves on only when this page already holds something, the band exceeds the room,
      // and either it fits an empty page body or not even one of its lines fits here. On a fresh
      // page it is always placed, so the loop cannot turn forever.
      if (!fresh_ && h > Room() + kEps && (h <= footerTop_ - bodyTop_ + kEps || !b.SomeLinesFit(Room()))) {
        NewPage();
        continue;
      }
      // The start is taken after any page break, so outline entries point to where the band really
      // begins.
      if (!started) start = {page_, y_}, started = true;
      y_ += b.Place(doc_, page_, left_, y_, Room(), pending_);
      fresh_ = false;
      // Whatever is left of a split band continues on a new page.
      if (!b.Done()) NewPage();
    }
    return start;
  }

  // --- Rows and groups.
  Context GroupContext(std::size_t level, std::size_t row) const {
    Context c;
    c.Row = RowRef(src_, row);
    for (std::size_t l = 0; l <= level; ++l) c.Numbers.push_back(groups_[l].Number);
    c.RowNumber = rowNumber_;
    return c;
  }

  void CloseGroups(std::size_t from) {
    if (!anyRow_) return;
    // Levels are closed innermost first, down to `from`, so inner footers print above outer ones.
    // The sums map lives only for this Place call.
    for (std::size_t l = groups_.size(); l-- > from;) {
      const GroupLevel& level = t_.Groups[l];
      OpenGroup& g = groups_[l];
      if (!level.Footer.Empty()) {
        Context c = GroupContext(l, g.LastRow);
        c.RowInGroup = g.Rows;
        std::map<std::string, std::string, std::less<>> sums;
        for (const auto& [field, total] : g.Totals) sums[field] = total.Text();
        c.Sums = &sums;
        Place(level.Footer, c);
      }
    }
  }

  void Row(std::size_t i) {
    const RowRef row(src_, i);
    const std::size_t n = groups_.size();
    std::vector<std::string> keys(n);
    for (std::size_t l = 0; l < n; ++l) keys[l] = t_.Groups[l].Key ? t_.Groups[l].Key(row) : std::string();
    // The outermost level whose group changes with this row; n when none does.
    std::size_t changed = anyRow_ ? n : 0;
    for (std::size_t l = 0; l < n && anyRow_; ++l)
      if (keys[l] != groups_[l].Key) {
        changed = l;
        break;
      }
    CloseGroups(changed);
    ++rowNumber_;
    for (std::size_t l = changed; l < n; ++l) {
      OpenGroup& g = groups_[l];
      // The changed level counts on, and the deeper levels restart at 1. For example, numbers 2,3
      // become 2,4 when only the inner key changes, and 3,1 when the outer one does.
      g.Number = l == changed ? g.Number + 1 : 1;
      g.Key = keys[l];
      g.Rows = 0;
      g.Totals.clear();
    }
    // r_ counts the rows since any group last opened, that is, the rows of the innermost group.
    if (changed < n) r_ = 0;
    anyRow_ = true;
    ++r_;
    for (std::size_t l = 0; l < n; ++l) {
      OpenGroup& g = groups_[l];
      ++g.Rows;
      g.LastRow = i;
      // Every level adds the row, so outer totals include the rows of all their inner groups. A
      // field without a number adds nothing.
      for (const std::string& field : t_.Groups[l].Sums)
        if (const std::optional<Number> v = row.Num(field)) g.Totals[field].Add(*v);
    }

    Context detail;
    detail.Row = row;
    for (const OpenGroup& g : groups_) detail.Numbers.push_back(g.Number);
    detail.RowInGroup = n == 0 ? rowNumber_ : r_;
    detail.RowNumber = rowNumber_;

    // Headers are placed before the detail row, so they can be kept on a page with it.
    if (changed < n) Headers(changed, i, detail);
    Place(t_.Detail, detail);
  }

  // The headers of the groups that start with row i, kept on one page with the row.
  void Headers(std::size_t from, std::size_t i, const Context& detail) {
    double need = 0;
    for (std::size_t l = from; l < groups_.size(); ++l)
      need += BandLayout(t_.Groups[l].Header, GroupContext(l, i), t_.Spacing, VarsNow(), m_).Height();
    const double row = BandLayout(t_.Detail, detail, t_.Spacing, VarsNow(), m_).Height();
    // The detail's height is capped at the page body, so a row taller than a page does not force a
    // page break that gains nothing.
    need += std::min(row, footerTop_ - bodyTop_);
    if (!fresh_ && need > Room() + kEps) NewPage();
    for (std::size_t l = from; l < groups_.size(); ++l) {
      const GroupLevel& level = t_.Groups[l];
      Context c = GroupContext(l, i);
      c.RowInGroup = 0;
      // A level without a header reports the current position for its outline entry.
      const auto [page, y] = level.Header.Empty() ? std::pair<std::size_t, double>{page_, y_} : Place(level.Header, c);
      if (level.Outline)
        doc_.Outline.push_back(OutlineEntry{groups_[l].Key, static_cast<int>(l), static_cast<int>(page), y});
      if (level.Running) {
        current_ = level.Running(c);
        // A header that started on an earlier page does not name this page.
        if (!named_ && page == page_) {
          first_ = current_;
          named_ = true;
        }
      }
    }
  }

  const TablePages& t_;
  const DataSource* src_;
  const TextMeasurer& m_;
  Document& doc_;
  std::vector<PendingText>& pending_;
  PageVars vars_;
  double pageW_ = 0, pageH_ = 0, left_ = 0, top_ = 0, bottom_ = 0;

  std::size_t page_ = 0;
  double y_ = 0, bodyTop_ = 0, footerTop_ = 0;
  bool fresh_ = true;  // nothing put below the column titles yet

  std::vector<OpenGroup> groups_;
  bool anyRow_ = false;
  int rowNumber_ = 0, r_ = 0;

  // The running footer text: the first group naming this page, the group in progress.
  std::string first_, current_;
  bool named_ = false;
};

}  // namespace

void FlowTable(const TablePages& table, const DataSource* source, const Variables& vars, const TextMeasurer& m,
               Document& doc, std::vector<PendingText>& pending) {
  // A TableFlow is built for each set of table pages and run once.
  TableFlow(table, source, vars, m, doc, pending).Run();
}

}  // namespace takeoff::report::internal
