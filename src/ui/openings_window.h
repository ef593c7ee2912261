#pragma once
// The door and window window TfmSetWin ("门窗/洞口录入与布置"): the project's catalogue
// of opening types with their shapes and parameters (page "录入门窗"), and the
// placements of types on the current record (page "布置门窗"). A modal window: it
// opens by a request of the main controller and closes when Open() turns false.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/value.h"
#include "openings/catalogue.h"
#include "ui/change_channel.h"
#include "ui/modal_window.h"
#include "ui/record_grid.h"
#include "ui/variables_window.h"

namespace takeoff::ui {

class MainController;

enum class OpeningsPage { Enter = 0, Place = 1 };
// The tint of a catalogue row by its shape's name: a door opening, a window opening,
// any other.
enum class OpeningTint { Door, Window, Other };

class OpeningsWindow {
public:
  explicit OpeningsWindow(MainController& main);
  OpeningsWindow(const OpeningsWindow&) = delete;
  OpeningsWindow& operator=(const OpeningsWindow&) = delete;

  // RowsReset (the catalogue), RowChanged (the placements), CurrentMoved, BoxesChanged
  // (the page, the shape, the parameters and the fields), WindowClosed.
  ChangeChannel& Changes() { return changes_; }
  void PublishChanges();

  static const std::string& Caption();  // "门窗/洞口录入与布置"
  static const std::vector<TableColumn>& CatalogueColumns();
  static const std::vector<TableColumn>& PlacementColumns();
  static Rgb TintColour(OpeningTint tint, bool current);

  // The window's table hooks (installed once, they stay): dimensions computed and the
  // records recomputed when a type is stored, the totals enabled after a delete.
  void InstallHooks();

  // "定义布置门窗": a record line first when the node has none, then the window on
  // the page that fits.
  void OpenWindow();
  // The window from inside an action (a formula named an opening the project lacks).
  void ShowWindow();
  bool Open() const { return open_; }
  OpeningsPage Page() const { return page_; }
  void SetPage(OpeningsPage page);
  // The close box, "退  出" and "确  定": a pending type is stored, a type without an
  // area is confirmed (Cancel takes the last change back), the window closes.
  void Close();

  // --- The catalogue grid (1-based rows).
  int CatalogueRows() const;
  int CatalogueRow() const;
  std::string CatalogueCell(int row, int column) const;
  OpeningTint Tint(int row) const;
  void MoveCatalogue(int row);
  // A double-click on a row: on the page "布置门窗" the type is placed on the record.
  void CatalogueDoubleClicked(int row);

  // --- Page "录入门窗".
  // The shape library's current shape (1-based row), and its thumbnails.
  int ShapeRow() const;
  int ShapeCount() const;
  bool ShapeThumbnails() const { return thumbnails_; }
  void ShowShapeThumbnails();
  void HideShapeThumbnails();
  // Clicking a thumbnail: that shape with its default parameters, the type in edit.
  void ChooseShape(int row);
  // The parameter grid "门窗参数": row 0 the labels, row 1 the values.
  const openings::ShapeParameters& Parameters() const { return params_; }
  void TypeParameter(int column, const std::string& value);
  void LeaveParameters();  // the type is stored
  // The current type's boxes: Name, Num, GL, MemText.
  std::string TypeField(const std::string& field) const;
  void SetTypeField(const std::string& field, const std::string& text);
  void StepTypeField(const std::string& field, int step);
  void AddType();     // "添加门窗"
  void InsertType();  // "插入门窗"
  void DeleteType();  // "删除门窗"
  void SaveType();    // " 保  存"
  void Totals();      // "取门窗表总量"
  bool TotalsEnabled() const;

  // --- Page "布置门窗".
  int PlacementRows() const;
  int PlacementRow() const;
  std::string PlacementCell(int row, int column) const;
  void MovePlacement(int row);
  bool PlacementControlsEnabled() const;
  int Side() const { return side_; }  // the position choice
  void ChooseSide(int side);
  // The current placement's fields: Num, SideWidth, G, and the switches ifTop,
  // ifgetS, ifgetGL, ifgetL, ifgetSideS.
  std::string PlacementField(const std::string& field) const;
  void SetPlacementField(const std::string& field, const std::string& text);
  void StepPlacementField(const std::string& field, int step);
  void DeleteSelected();  // "删除选中"
  void DeleteAll();       // "全部删除"

private:
  void ShowType();         // the current type's shape and parameter values
  void LoadShapeDefaults();
  void EditType();         // the type into edit (or a new one when there is none)
  void PostType();
  void Act(const std::function<void()>& action);
  bool Editing() const;

  MainController& main_;
  ChangeChannel changes_;
  bool open_ = false;
  OpeningsPage page_ = OpeningsPage::Enter;
  int side_ = 0;
  bool thumbnails_ = false;
  openings::ShapeParameters params_;
  bool hooksInstalled_ = false;
  // The type's stored values before the pending change (nothing: a new type).
  std::optional<std::vector<data::Value>> undo_;
  bool undoInsert_ = false;
  std::uint64_t rev_ = 0, pubRev_ = ~0ull;
  int pubCatalogue_ = -1, pubPlacement_ = -1;
  ModalShown shown_;
};

}  // namespace takeoff::ui
