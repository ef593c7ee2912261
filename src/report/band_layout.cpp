/*
 * Lays out one report band. The constructor resolves each text item's variables, brings its
 * geometry and font into range and breaks its text into lines. Height and SomeLinesFit tell the
 * caller whether the rest of the band fits. Place draws the next piece of the band and moves each
 * cell's Next past the lines it drew, so a growing band can be split over pages by repeated Place
 * calls until Done; a fixed band is placed once at its own height. A static text that uses
 * [TotalPages#] is recorded as a PendingText so its box can be filled in once the page count is
 * known.
 */
#include "report/band_layout.h"

#include <algorithm>
#include <cmath>

namespace takeoff::report::internal {
namespace {

constexpr double kEps = 1e-6;
const std::string kTotalPages = "[TotalPages#]";

}  // namespace

// A text without '[' is returned as is. The engine's names are checked before the caller's, so a
// caller variable named Page# never replaces the page number, and [TotalPages#] gives nullopt
// until the count is set.
std::string Resolve(std::string_view text, const PageVars& vars) {
  if (text.find('[') == std::string_view::npos) return std::string(text);
  return Substitute(text, [&](std::string_view name) -> std::optional<std::string> {
    if (name == "Page#") return std::to_string(vars.PageNo);
    if (name == "TotalPages#")
      return vars.TotalPages ? std::optional<std::string>(std::to_string(*vars.TotalPages)) : std::nullopt;
    if (name == "BootStr") return vars.Running;
    if (vars.Caller != nullptr) {
      const auto it = vars.Caller->find(name);
      if (it != vars.Caller->end()) return it->second;
    }
    return std::nullopt;
  });
}

// It looks at the raw text, before resolution, for the exact bracketed name.
bool NeedsTotalPages(std::string_view text) { return text.find(kTotalPages) != std::string_view::npos; }

// NaN and sizes below 1 become 1; sizes above 1000 become 1000.
Font SaneFont(const Font& f) {
  Font out = f;
  if (!std::isfinite(out.SizePx) || out.SizePx < 1) out.SizePx = 1;
  if (out.SizePx > 1000) out.SizePx = 1000;
  return out;
}

double SaneMm(double mm) {
  // NaN and infinities become 0 before the clamp, because std::clamp keeps a NaN as NaN.
  if (!std::isfinite(mm)) return 0;
  return std::clamp(mm, -100000.0, 100000.0);
}

std::vector<std::string> LinesOf(const TextItem& item, std::string_view text, double widthPx, const Font& font,
                                 const TextMeasurer& m) {
  return item.Stretch ? WrapText(text, widthPx, font, m) : HardLines(text);
}

void FitToText(TextBox& box, const TextItem& item, const TextMeasurer& m) {
  if (!item.FitWidth) return;
  double widest = 0;
  for (const std::string& line : box.Lines) widest = std::max(widest, m.Width(line, box.Typeface));
  // The box never grows. With W 100 and a widest line of 40, w is 42; a right-aligned box moves
  // right by 58 so its right edge stays, and a centred one moves by 29.
  const double w = std::min(box.W, widest + 2);
  if (box.Horizontal == HAlign::Right) box.X += box.W - w;
  else if (box.Horizontal == HAlign::Center) box.X += (box.W - w) / 2;
  box.W = w;
}

BandLayout::BandLayout(const Band& band, const Context& ctx, const RowSpacing& spacing, const PageVars& vars,
                       const TextMeasurer& m)
    : band_(band), spacing_(spacing), m_(m), vars_(vars) {
  minHeight_ = std::max(0.0, MmToPx(SaneMm(band.Height)));
  const std::optional<Color> ink = band.Ink ? band.Ink(ctx) : std::nullopt;
  cells_.reserve(band.Texts.size());
  for (const TextItem& item : band.Texts) {
    Cell c;
    c.Item = &item;
    c.X = MmToPx(SaneMm(item.Left));
    c.W = std::max(0.0, MmToPx(SaneMm(item.Width)));
    c.Top = MmToPx(SaneMm(item.Top));
    // An item with no height of its own reaches from its top to the bottom of the band: a 50 px
    // band and a top of 10 give 40.
    c.BoxH = item.Height > 0 ? MmToPx(SaneMm(item.Height)) : std::max(0.0, minHeight_ - c.Top);
    c.Typeface = SaneFont(item.Style.Typeface);
    c.LineH = std::max(0.0, m.LineHeight(c.Typeface));
    // A colour from the band's Ink function overrides the ink of every item in the band.
    c.Ink = ink.value_or(item.Style.Ink);
    std::string text;
    // Text from a Value function is used as given; only the item's fixed Text is resolved and may
    // be kept as a template.
    if (item.Value) {
      text = item.Value(ctx);
    } else {
      text = Resolve(item.Text, vars_);
      if (NeedsTotalPages(item.Text)) c.Template = item.Text;
    }
    c.Lines = LinesOf(item, text, c.W, c.Typeface, m);
    cells_.push_back(std::move(c));
  }
}

std::size_t BandLayout::LinesLeft() const {
  std::size_t n = 0;
  // Next is the index of the first line not yet placed, so this counts the lines still to draw.
  for (const Cell& c : cells_) n += c.Lines.size() - c.Next;
  return n;
}

double BandLayout::HeightWith(const std::vector<std::size_t>& take) const {
  double content = 0;
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (take[i] > 0) content = std::max(content, cells_[i].Top + static_cast<double>(take[i]) * cells_[i].LineH);
  const double h = content + spacing_.ExtraPx;
  // The band's minimum height applies only to its first piece, so a continuation on a later page
  // can be shorter.
  return placed_ ? h : std::max(h, minHeight_);
}

double BandLayout::Height() const {
  // A fixed band takes its minimum height once and nothing after it has been placed.
  if (!band_.Grow) return placed_ ? 0 : minHeight_;
  if (Done()) return 0;
  std::vector<std::size_t> all;
  for (const Cell& c : cells_) all.push_back(c.Lines.size() - c.Next);
  return HeightWith(all);
}

bool BandLayout::SomeLinesFit(double available) const {
  if (!band_.Grow) return Height() <= available + kEps;
  // A growing band fits when any cell with lines left can fit its next line below its own Top;
  // kEps absorbs rounding.
  for (const Cell& c : cells_)
    if (c.Next < c.Lines.size() && c.Top + c.LineH + spacing_.ExtraPx <= available + kEps) return true;
  return false;
}

double BandLayout::Place(Document& doc, std::size_t pageIndex, double x, double y, double available,
                         std::vector<PendingText>& pending) {
  // How many lines of each text go into this piece, and its height.
  std::vector<std::size_t> take;
  for (const Cell& c : cells_) take.push_back(c.Lines.size() - c.Next);
  double h = band_.Grow ? HeightWith(take) : minHeight_;
  // The whole remainder does not fit, so each cell takes only the lines that fit below its top.
  if (band_.Grow && h > available + kEps) {
    bool any = false;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const Cell& c = cells_[i];
      const double room = available - spacing_.ExtraPx - c.Top;
      // For available 100, ExtraPx 4, Top 10 and LineH 12, room is 86 and 7 lines fit. A zero line
      // height takes every remaining line.
      const double fit = c.LineH > 0 ? std::floor(room / c.LineH + kEps) : static_cast<double>(take[i]);
      // The cap at 1e9 keeps the cast to size_t in range when room is huge.
      take[i] = fit <= 0 ? 0 : std::min(take[i], static_cast<std::size_t>(std::min(fit, 1e9)));
      any = any || take[i] > 0;
    }
    if (!any)  // not one line fits: a line of every text left, cut to the room there is
      for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].Next < cells_[i].Lines.size()) take[i] = 1;
    // The piece never claims more than the room given, even when the forced lines need more.
    h = std::min(HeightWith(take), std::max(available, 0.0));
  }

  Page& page = doc.Pages[pageIndex];
  // Only growing bands shift their texts down by the spacing's TopPx.
  const double textTop = band_.Grow ? spacing_.TopPx : 0;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    Cell& c = cells_[i];
    const TextItem& item = *c.Item;
    TextBox box;
    box.X = x + c.X;
    box.W = c.W;
    box.Y = y + c.Top + textTop;
    // A growing text box reaches to the bottom of the piece; a fixed box keeps its own height.
    box.H = band_.Grow ? std::max(0.0, h - c.Top - textTop) : c.BoxH;
    box.LineHeight = c.LineH;
    box.Typeface = c.Typeface;
    box.Horizontal = item.Style.Horizontal;
    box.Vertical = item.Style.Vertical;
    box.Ink = c.Ink;
    // For a fixed box, ceil(H / LineH - kEps) counts the lines that start inside it: a height of
    // 30 with 12 px lines keeps 3, the third starting at 24.
    std::size_t n = take[i];
    if (!band_.Grow)  // a fixed box keeps the lines that start inside it
      n = std::min(n, c.LineH > 0 ? static_cast<std::size_t>(std::max(0.0, std::ceil(box.H / c.LineH - kEps))) : n);
    box.Lines.assign(c.Lines.begin() + static_cast<std::ptrdiff_t>(c.Next),
                     c.Lines.begin() + static_cast<std::ptrdiff_t>(c.Next + n));
    // A fixed band uses up all its lines, even those cut off, so Done is true after one Place.
    c.Next = band_.Grow ? c.Next + take[i] : c.Lines.size();
    FitToText(box, item, m_);
    // The fill's index is kept so a pending text can find its background later.
    std::optional<std::size_t> fillIndex;
    if (item.Style.Fill) {
      fillIndex = page.Fills.size();
      page.Fills.push_back(FillRect{box.X, box.Y, box.W, box.H, *item.Style.Fill});
    }
    const Frame& f = item.Style.Border;
    // Borders are 1 px black lines on the edges of the box as fitted to its text.
    const double r = box.X + box.W, b = box.Y + box.H;
    if (f.Left) page.Lines.push_back(LineSeg{box.X, box.Y, box.X, b, 1, kBlack});
    if (f.Top) page.Lines.push_back(LineSeg{box.X, box.Y, r, box.Y, 1, kBlack});
    if (f.Right) page.Lines.push_back(LineSeg{r, box.Y, r, b, 1, kBlack});
    if (f.Bottom) page.Lines.push_back(LineSeg{box.X, b, r, b, 1, kBlack});
    // The pending entry takes the index the box is about to get, and the box's X and W before
    // fitting, so the final text can be measured and fitted again.
    if (!c.Template.empty())
      pending.push_back(PendingText{pageIndex, page.Texts.size(), &item, c.Template, vars_, x + c.X, c.W, fillIndex});
    page.Texts.push_back(std::move(box));
  }
  // Rule positions are relative to the band's x and y. Vertical, top and bottom rules use this
  // piece's height h, so they frame only what is drawn on this page.
  for (const RuleItem& rule : band_.Rules) {
    const double x1 = x + MmToPx(SaneMm(rule.X1)), x2 = x + MmToPx(SaneMm(rule.X2));
    // A rule width that is not finite becomes 1 px; any other width is clamped to 0..100.
    const double w = std::isfinite(rule.WidthPx) ? std::clamp(rule.WidthPx, 0.0, 100.0) : 1.0;
    switch (rule.Span) {
      case RuleItem::Kind::Vertical: page.Lines.push_back(LineSeg{x1, y, x1, y + h, w, rule.Ink}); break;
      case RuleItem::Kind::Top: page.Lines.push_back(LineSeg{x1, y, x2, y, w, rule.Ink}); break;
      case RuleItem::Kind::Bottom: page.Lines.push_back(LineSeg{x1, y + h, x2, y + h, w, rule.Ink}); break;
      case RuleItem::Kind::Free:
        page.Lines.push_back(
            LineSeg{x1, y + MmToPx(SaneMm(rule.Y1)), x2, y + MmToPx(SaneMm(rule.Y2)), w, rule.Ink});
        break;
    }
  }
  // Once the band is placed, its minimum height no longer applies, and a fixed band reports a
  // height of 0.
  placed_ = true;
  return h;
}

}  // namespace takeoff::report::internal
