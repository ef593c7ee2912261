/*
 * Rewrites a formula for the detail list. It can swap * and / for × and ÷, and it can have
 * ReplaceRefs write each variable and opening reference as a bracketed label followed by its
 * value. The labels come from a single static Texts built on first use.
 */
#include "results/detail_formula.h"

#include "engine/number_text.h"
#include "text/gbk.h"

namespace takeoff::results {
namespace {

struct Texts {
  std::string Times = text::Gbk("×"), Divide = text::Gbk("÷");
  // The labels of an opening's area, height, bottom width, top width and side length.
  std::string Parts[5] = {text::Gbk("面积"), text::Gbk("洞高"), text::Gbk("洞底宽"), text::Gbk("洞顶宽"),
                          text::Gbk("侧边长")};
};

const Texts& Shown() {
  static const Texts texts;
  return texts;
}

}  // namespace

DetailFormula::DetailFormula(const std::vector<engine::ValRecords>& variables,
                             const std::vector<engine::ValWinRecords>& openings, bool expandValues, bool mathSigns)
    : variables_(variables), openings_(openings), expand_(expandValues), signs_(mathSigns) {}

std::string_view DetailFormula::Show(std::string_view formula, std::string& buffer) const {
  // '*' and '/' never occur inside a double-byte character, so bytes can be replaced.
  const bool signs = signs_ && formula.find_first_of("*/") != std::string_view::npos;
  // With nothing to change, the view points into `formula` itself and `buffer` is left alone.
  if (!signs && !expand_) return formula;
  std::string replaced(formula);
  if (signs) {
    engine::ReplaceAll(replaced, "*", Shown().Times);
    engine::ReplaceAll(replaced, "/", Shown().Divide);
  }
  // With signs only, the result lives in `buffer`.
  if (!expand_) return buffer = std::move(replaced);
  static const engine::RefText variable = [](std::string_view name, int, double value) {
    return "[" + std::string(name) + "]" + engine::CachedNumberText(value);
  };
  // The part index selects one of the five labels in Parts.
  static const engine::RefText opening = [](std::string_view name, int part, double value) {
    return "[" + std::string(name) + Shown().Parts[part] + "]" + engine::CachedNumberText(value);
  };
  const std::string_view out = engine::ReplaceRefs(replaced, variables_, openings_, buffer, variable, opening);
  // When the returned view is not in `buffer`, the sign-replaced text is moved into `buffer`. The
  // view returned then refers to storage that outlives this call.
  if (out.data() != buffer.data()) buffer = std::move(replaced);
  return buffer;
}

}  // namespace takeoff::results
