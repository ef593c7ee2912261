#include <algorithm>
#include <cmath>

#include "report/layout_parts.h"
#include "report/layouts.h"

namespace takeoff::report {

double PrintPoints(const ReportOptions& options) {
  // The font dialog's size above 12 points prints with 12.
  return std::isfinite(options.FontPoints) ? std::clamp(options.FontPoints, 1.0, 12.0) : 10.0;
}

Font PrintFont(const ReportOptions& options) {
  Font f = parts::SongTi(PointsToPx(PrintPoints(options)));
  if (!options.FontFamily.empty()) f.Family = options.FontFamily;
  return f;
}

}  // namespace takeoff::report
