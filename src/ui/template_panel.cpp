/*
 * Fills the panel from the current row of CurrentLibrary: the memo fields, split into lines, give
 * the check-list texts, the formula of each sub-item and the parameter definitions, and ticking,
 * selecting or typing then rebuilds the parameter grid and the status text. Each change bumps one
 * of three revision counters. PublishChanges compares each counter with the value it last
 * published, so several changes within one action publish once. Tick, SelectSubItem and
 * TypeParameter run their bodies through main_.Guarded.
 */
#include "ui/template_panel.h"

#include "data/table.h"
#include "formulas/template_lines.h"
#include "text/gbk.h"
#include "ui/main_controller.h"

namespace takeoff::ui {
namespace {

// A table without the field gives an empty memo, and so empty lists, rather than an error.
std::string Memo(const data::Table& t, const char* field) {
  const int f = t.FieldIndex(field);
  return f < 0 ? std::string() : t.AsString(f);
}

}  // namespace

TemplatePanel::TemplatePanel(MainController& main) : main_(main) {}

// A new list also marks the tick revision as seen, because the ticks were reset with it and must
// not be published a second time as RowChanged.
void TemplatePanel::PublishChanges() {
  if (listRev_ != pubList_) {
    pubList_ = listRev_;
    pubTick_ = tickRev_;
    changes_.Publish({ChangeKind::RowsReset});
  } else if (tickRev_ != pubTick_) {
    pubTick_ = tickRev_;
    changes_.Publish({ChangeKind::RowChanged});
  }
  if (boxRev_ != pubBox_) {
    pubBox_ = boxRev_;
    changes_.Publish({ChangeKind::BoxesChanged});
  }
}

// The lists are cleared first, so with no group tab or an empty library the panel ends empty and
// the ticks are sized to zero.
void TemplatePanel::ShowTemplate() {
  listTexts_.clear();
  formulas_.clear();
  params_.clear();
  data::Table& t = main_.CurrentLibrary();
  if (main_.GroupTab() >= 0 && t.Active() && !t.IsEmpty()) {
    const std::string items = Memo(t, "fjBDSName"), codes = Memo(t, "deDMs"), types = Memo(t, "deTypes");
    const std::vector<std::string> lines = formulas::MemoLines(items);
    for (std::size_t i = 0; i < lines.size(); ++i)
      listTexts_.push_back(formulas::SubItemListText(lines[i], formulas::MemoLine(types, i), formulas::MemoLine(codes, i)));
    formulas_ = formulas::MemoLines(Memo(t, "BDSs"));
    params_ = formulas::MemoLines(Memo(t, "vals"));
  }
  ticks_.assign(listTexts_.size(), false);
  selected_ = -1;
  values_.clear();
  // The old grid and values are dropped before Rebuild, which passes grid_ to BuildParameterGrid,
  // so nothing from the previous template feeds the new grid.
  grid_ = {};
  coefficientEnabled_ = true;
  Rebuild();
  // selected_ is -1 here, so the status shows the hint that no sub-item is selected.
  ShowSelected();
  Bump(listRev_);
}

// Only ticked sub-items that have a formula line contribute; a tick beyond the count of formula
// lines adds nothing.
void TemplatePanel::Rebuild() {
  std::vector<std::string> ticked;
  for (std::size_t i = 0; i < ticks_.size(); ++i)
    if (ticks_[i] && i < formulas_.size()) ticked.push_back(formulas_[i]);
  grid_ = formulas::BuildParameterGrid(params_, ticked, values_, grid_);
  Bump(boxRev_);
}

void TemplatePanel::ShowSelected() {
  if (selected_ < 0 || selected_ >= static_cast<int>(listTexts_.size())) {
    main_.SetFormulaStatus(text::Gbk("当前没有选定计算项目，选定计算项目后显示公式及参数列表！"));
    return;
  }
  const auto i = static_cast<std::size_t>(selected_);
  main_.SetFormulaStatus(
      formulas::SubItemStatusText(listTexts_[i], i < formulas_.size() ? formulas_[i] : std::string(), params_));
}

// An index outside the list is ignored before any guarded work runs.
void TemplatePanel::Tick(int item, bool on) {
  if (item < 0 || item >= static_cast<int>(ticks_.size())) return;
  main_.Guarded([&] {
    ticks_[static_cast<std::size_t>(item)] = on;
    int count = 0;
    for (bool t : ticks_) count += t ? 1 : 0;
    // Zero or one tick keeps coefficient and addition enabled. For example, a second tick disables
    // them and empties XSVal and AddVal on the current record if they hold text.
    coefficientEnabled_ = count < 2;
    if (!coefficientEnabled_) {
      // Coefficient and addition apply to a single sub-item: their texts go.
      const data::Table& t = main_.Data().dataCDataset;
      for (const char* field : {"XSVal", "AddVal"})
        if (t.Active() && !main_.FieldText(field).empty()) main_.Grid().SetField(field, "");
    }
    Bump(tickRev_);
    Rebuild();
  });
}

void TemplatePanel::SelectSubItem(int item) {
  main_.Guarded([&] {
    selected_ = item >= 0 && item < static_cast<int>(listTexts_.size()) ? item : -1;
    Bump(tickRev_);
    ShowSelected();
  });
}

// Only an existing grid column with a non-empty key accepts a value; typing into a keyless column
// is ignored.
void TemplatePanel::TypeParameter(int column, const std::string& value) {
  if (column < 0 || column >= static_cast<int>(grid_.Values.size()) || grid_.Keys[static_cast<std::size_t>(column)].empty())
    return;
  main_.Guarded([&] {
    grid_.Values[static_cast<std::size_t>(column)] = value;
    // ParamValues follow the grid as BuildParameterGrid takes them over.
    for (std::size_t i = 0; i < params_.size(); ++i)
      if (formulas::ParameterKey(params_[i]) == grid_.Keys[static_cast<std::size_t>(column)]) values_[i] = value;
  });
}

}  // namespace takeoff::ui
