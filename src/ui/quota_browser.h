#pragma once
// The quota browser Tfmsearch ("浏览查询定额"): the loaded library filtered by a code
// or a name text, giving the chosen quota to the current record, a new record or the
// records of the batch window. A modal window: it opens by a request of the main
// controller and closes when Open() turns false (WindowClosed).
#include <string>
#include <vector>

#include "ui/change_channel.h"
#include "ui/modal_window.h"
#include "ui/variables_window.h"

namespace takeoff::ui {

class MainController;

// The name modes of a batch; 255 while the browser serves the current record.
inline constexpr int kServesCurrentRecord = 255;

class QuotaBrowser {
public:
  explicit QuotaBrowser(MainController& main);
  QuotaBrowser(const QuotaBrowser&) = delete;
  QuotaBrowser& operator=(const QuotaBrowser&) = delete;

  // RowsReset, CurrentMoved, BoxesChanged (search box and radio), WindowClosed.
  ChangeChannel& Changes() { return changes_; }
  void PublishChanges();

  static const char* ClassName() { return "Tfmsearch"; }
  static const std::string& Caption();               // "浏览查询定额"
  static const std::vector<TableColumn>& Columns();  // denumber, fxname, danw, danj

  bool Open() const { return open_; }
  int DialogMode() const { return dialogMode_; }  // QuotaDialogMode
  // "添加" and "插入" serve the current record only.
  bool AddInsertEnabled() const { return dialogMode_ == kServesCurrentRecord; }
  const std::string& SearchText() const { return edit_; }
  int Radio() const { return radio_; }  // 0 "搜编号", 1 "搜名称"

  // The grid: the library's entries that pass the search (1-based rows).
  int RowCount() const;
  int CurrentRow() const;
  std::string CellText(int row, int column) const;

  // The "…" button of the record grid's code (`name` false) or name column.
  void OpenFromGrid(bool name);
  // "搜索定额" of the batch window: the browser serves the batch with name mode `nameMode`.
  void OpenForBatch(int nameMode);

  void TypeSearch(const std::string& text);
  void SetRadio(int radio);
  void Search();  // "重新搜索"
  void MoveTo(int row);
  // Double-click or Enter in the grid: the quota is given, the browser closes.
  void Choose();
  // Any other character typed in the grid closes the browser.
  void KeyTyped();
  // "添加", "插入", "刷新" (also the pop-up menu's "添加子目", "插入子目", "改写子目").
  void Add() { Give(0); }
  void Insert() { Give(1); }
  void Refresh() { Give(2); }
  // "退出", the close box, Esc.
  void Close();

private:
  void Show(int dialogMode);
  void Give(int mode);
  void Shut();

  MainController& main_;
  ChangeChannel changes_;
  bool open_ = false;
  int dialogMode_ = kServesCurrentRecord;
  std::string edit_;
  int radio_ = 0;
  std::uint64_t rowsRev_ = 0, pubRows_ = 0;
  int pubRow_ = -1;
  std::string pubEdit_;
  int pubRadio_ = 0;
  ModalShown shown_;
};

}  // namespace takeoff::ui
