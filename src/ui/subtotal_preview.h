#pragma once
// The subtotal preview TfmPrvNow ("当前页小计预览", F2): the quantities of the records
// the record grid shows, totalled per quota item (code, name and unit) into
// PrvNowDataSet, in the order the items first occur. A snapshot: it changes only when
// the command runs again. The window is not modal; it is created on first use and
// kept, and each later use shows it again and refreshes it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/change_channel.h"

namespace takeoff::ui {

class MainController;

class SubtotalPreview {
public:
  explicit SubtotalPreview(MainController& main);
  ~SubtotalPreview();
  SubtotalPreview(const SubtotalPreview&) = delete;
  SubtotalPreview& operator=(const SubtotalPreview&) = delete;

  // RowsReset when the subtotal table was filled anew (or changed otherwise).
  ChangeChannel& Changes() { return changes_; }
  void PublishChanges();

  struct Column {
    const char* Field;  // a field of PrvNowDataSet
    std::string Title;  // centred
    int Width;          // pixels; 0: the field's default
  };
  static const std::string& Caption();             // "当前页小计预览"
  static const std::vector<Column>& Columns();     // DM, DW, Name, Val

  // "小计预览": the window requested (shown again and made normal when it exists),
  // then the table refreshed. Runs inside an action.
  void Show();
  // Fills PrvNowDataSet from the records in view. A pending edit of the current
  // record is stored first (an untouched new row goes, as on any command); the
  // records are then read in place, so the cursor and the record grid stay as they
  // are. On an error the table keeps the rows totalled so far and the error is
  // thrown for the action to report.
  void Refresh();
  // How many times the command ran (0: the window was never asked for).
  int Shown() const { return shown_; }

  // --- What the grid shows (rows 1-based, columns as Columns()).
  int RowCount() const;
  std::string CellText(int row, int column) const;

private:
  class Watch;

  MainController& main_;
  ChangeChannel changes_;
  std::unique_ptr<Watch> watch_;
  int shown_ = 0;
};

}  // namespace takeoff::ui
