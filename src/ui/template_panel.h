#pragma once
// The template side of the formula-library panel: the current template of
// CurrentLibrary shown as its check list of sub-items, the parameter grid of the
// ticked ones, whether coefficient and addition may be typed, and the status text of
// the selected sub-item. Runs its actions through the main controller; its settle
// publishes what changed here.
#include <cstdint>
#include <string>
#include <vector>

#include "formulas/template_panel.h"
#include "ui/change_channel.h"

namespace takeoff::ui {

class MainController;

class TemplatePanel {
public:
  explicit TemplatePanel(MainController& main);
  TemplatePanel(const TemplatePanel&) = delete;
  TemplatePanel& operator=(const TemplatePanel&) = delete;

  // RowsReset (a template shown anew), RowChanged (ticks, selection), BoxesChanged
  // (the parameter grid, coefficient and addition).
  ChangeChannel& Changes() { return changes_; }
  void PublishChanges();

  // ShowTemplate: the template under CurrentLibrary's cursor (none: an empty panel).
  void ShowTemplate();

  const std::vector<std::string>& SubItems() const { return listTexts_; }  // CkLBoxBDS
  const std::vector<bool>& Ticks() const { return ticks_; }
  int Selected() const { return selected_; }  // -1 for none
  const formulas::ParameterGrid& Grid() const { return grid_; }  // StriGrid
  const std::vector<std::string>& ParamValues() const { return values_; }
  // Coefficient and addition apply to a single ticked sub-item only.
  bool CoefficientEnabled() const { return coefficientEnabled_; }

  // CkLBoxBDSClickCheck, CkLBoxBDSClick, typing into row 1 of the parameter grid.
  void Tick(int item, bool on);
  void SelectSubItem(int item);
  void TypeParameter(int column, const std::string& value);

  // BitBtn1Click ("生成算式"): one record per ticked sub-item under the current
  // component, the openings placed on the current record deducted; the records
  // written stand selected afterwards.
  void Generate();
  // SpeedButton13Click ("清除数据"): the parameter values, the ticks and the current
  // record's copies, notes, axes, coefficient and addition.
  void ClearData();
  // RestoreRecordTemplate: a generated record shows its template, sub-item and values.
  void RestoreRecordTemplate();
  // After an action: RestoreRecordTemplate when the record cursor moved since.
  void FollowRecord();
  void ForgetRecord() { followed_ = ~0ull; }
  bool GenerationBusy() const { return busy_; }

  // The thumbnail panel PnPic: MyDBImageClick shows it, PicGridClick chooses the
  // template of cell `cell` (row * 3 + column) and hides it, PicGridExit hides it.
  bool ThumbnailsShown() const { return thumbnails_; }
  void ShowThumbnails();
  void PickThumbnail(int cell);
  void HideThumbnails();

private:
  // Runs inside an action: the body of Generate.
  void GenerateRecords();
  void ClearValueRow();
  void Rebuild();       // BuildParameterGrid
  void ShowSelected();  // status panel 2
  void Bump(std::uint64_t& rev) { ++rev; }

  MainController& main_;
  ChangeChannel changes_;
  std::vector<std::string> listTexts_, formulas_, params_;
  std::vector<bool> ticks_;
  int selected_ = -1;
  std::vector<std::string> values_;
  formulas::ParameterGrid grid_;
  bool coefficientEnabled_ = true;
  bool busy_ = false;
  bool thumbnails_ = false;
  std::uint64_t followed_ = ~0ull;  // the record RestoreRecordTemplate last ran for
  std::uint64_t listRev_ = 0, tickRev_ = 0, boxRev_ = 0, pubList_ = 0, pubTick_ = 0, pubBox_ = 0;
};

}  // namespace takeoff::ui
