#include "qt/report_painter.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "qt/qt_text.h"

namespace takeoff::qtui {
namespace {

QColor ToQt(const report::Color& c) { return QColor(c.R, c.G, c.B); }

}  // namespace

QFont ReportFont(const report::Font& font) {
  QFont f(FromCp936(font.Family));
  f.setPixelSize(std::max(1, static_cast<int>(font.SizePx + 0.5)));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  return f;
}

struct QtReportMeasurer::Cache {
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Measured {
    report::Font Font;
    QFontMetricsF Metrics;
    std::unordered_map<std::string, double, TextHash, std::equal_to<>> Widths;
  };
  // Past this many texts of one font the widths start over (formulas rarely repeat).
  static constexpr std::size_t kMaxWidths = std::size_t{1} << 16;

  Measured& Of(const report::Font& font) {
    if (last && last->Font == font) return *last;
    for (Measured& m : fonts)
      if (m.Font == font) return *(last = &m);
    return *(last = &fonts.emplace_back(Measured{font, QFontMetricsF(ReportFont(font)), {}}));
  }

  std::deque<Measured> fonts;  // a report has a handful; the deque keeps `last` valid
  Measured* last = nullptr;
};

QtReportMeasurer::QtReportMeasurer() : cache_(std::make_unique<Cache>()) {}
QtReportMeasurer::~QtReportMeasurer() = default;

double QtReportMeasurer::Width(std::string_view text, const report::Font& font) const {
  Cache::Measured& m = cache_->Of(font);
  if (const auto it = m.Widths.find(text); it != m.Widths.end()) return it->second;
  const double w = m.Metrics.horizontalAdvance(FromCp936(text));
  if (m.Widths.size() >= Cache::kMaxWidths) m.Widths.clear();
  m.Widths.emplace(text, w);
  return w;
}

double QtReportMeasurer::LineHeight(const report::Font& font) const { return cache_->Of(font).Metrics.lineSpacing(); }

void DrawReportPage(QPainter& painter, const report::Page& page) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const report::FillRect& f : page.Fills) painter.fillRect(QRectF(f.X, f.Y, f.W, f.H), ToQt(f.Ink));
  for (const report::LineSeg& l : page.Lines) {
    QPen pen(ToQt(l.Ink));
    pen.setWidthF(l.Width);
    painter.setPen(pen);
    painter.drawLine(QPointF(l.X1, l.Y1), QPointF(l.X2, l.Y2));
  }
  // Font and pen change only between texts that differ in them: a QFont made anew
  // resolves its face again, and a pen change starts a new graphics state in a PDF.
  const report::Font* typeface = nullptr;
  QFont font;
  QFontMetricsF metrics(font);
  std::optional<report::Color> ink;
  for (const report::TextBox& t : page.Texts) {
    if (!typeface || !(*typeface == t.Typeface)) {
      typeface = &t.Typeface;
      font = ReportFont(t.Typeface);
      metrics = QFontMetricsF(font);
      painter.setFont(font);
    }
    if (ink != t.Ink) {
      ink = t.Ink;
      painter.setPen(ToQt(t.Ink));
    }
    // Each box's clip replaces the one before; the page's restore below ends the last.
    painter.setClipRect(QRectF(t.X, t.Y, t.W, t.H));
    double y = report::FirstLineY(t);
    for (const std::string& line : t.Lines) {
      const QString text = FromCp936(line);
      // A left-aligned line starts at the box's edge whatever its width.
      const double x = t.Horizontal == report::HAlign::Left ? t.X : report::LineX(t, metrics.horizontalAdvance(text));
      painter.drawText(QPointF(x, y + metrics.ascent()), text);
      y += t.LineHeight;
    }
  }
  painter.restore();
}

QPageLayout PageLayoutOf(const report::Page& page) {
  const double mm = 25.4 / 96;  // a page unit is a pixel at 96 dpi
  const bool landscape = page.Width > page.Height;
  const QSizeF portrait(std::min(page.Width, page.Height) * mm, std::max(page.Width, page.Height) * mm);
  return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

namespace {

bool WritePages(const std::vector<const report::Document*>& docs, const QString& path) {
  QSaveFile file(path);  // written beside the target, renamed over it on commit
  if (!file.open(QIODevice::WriteOnly)) return false;
  {
    QPdfWriter pdf(&file);
    pdf.setResolution(96);
    pdf.setCreator(QStringLiteral("takeoff"));
    QPainter painter;
    bool first = true;
    for (const report::Document* doc : docs) {
      for (const report::Page& page : doc->Pages) {
        pdf.setPageLayout(PageLayoutOf(page));
        if (first) {
          if (!painter.begin(&pdf)) return false;
          first = false;
        } else if (!pdf.newPage()) {
          return false;
        }
        DrawReportPage(painter, page);
      }
    }
    if (first) {
      // No page at all: one empty page, so that the file is a valid PDF.
      if (!painter.begin(&pdf)) return false;
    }
    painter.end();
  }
  return file.commit();
}

}  // namespace

bool WriteReportPdf(const std::vector<report::Document>& docs, const QString& path) {
  std::vector<const report::Document*> all;
  for (const report::Document& d : docs) all.push_back(&d);
  return WritePages(all, path);
}

bool WriteReportPdf(const report::Document& doc, const QString& path) { return WritePages({&doc}, path); }

}  // namespace takeoff::qtui
