#pragma once
// Batch assignment TfmMultDe ("批量套定额"): one quota item for every record selected
// in the record grid (the current record when none is), found by its code, by the
// quota tree or by the browser; a code the library lacks still lets the records be
// named. A modal window: it opens by a request and closes when Open() turns false.
#include <string>
#include <vector>

#include "quota/quota_tree.h"
#include "ui/change_channel.h"
#include "ui/modal_window.h"

namespace takeoff::ui {

class MainController;

class BatchQuota {
public:
  explicit BatchQuota(MainController& main);
  BatchQuota(const BatchQuota&) = delete;
  BatchQuota& operator=(const BatchQuota&) = delete;

  // BoxesChanged (code box, radio, expanded), TreeReset, TreeChanged, WindowClosed.
  ChangeChannel& Changes() { return changes_; }
  void PublishChanges();

  static const char* ClassName() { return "TfmMultDe"; }
  static const std::string& Caption();  // "批量套定额"
  static constexpr int kCollapsedHeight = 45, kTopPanelHeight = 47, kExpandedHeight = 450;

  bool Open() const { return open_; }
  // BatchTargets: record numbers of the record table, in table order.
  const std::vector<int>& Targets() const { return targets_; }
  const std::string& Code() const { return code_; }
  int Radio() const { return radio_; }  // 0 "刷新名称", 1 "追加名称"
  bool Expanded() const { return height_ > kTopPanelHeight + 10; }
  int ClientHeight() const { return height_; }
  const quota::QuotaTree& Tree() const { return tree_; }
  int SelectedNode() const { return selected_; }

  // Action_MultGetDe.
  void OpenWindow();
  // "浏览定额": expands the window with a copy of the quota tree, or collapses it.
  void Browse();
  void SelectNode(int node);
  void NodeDoubleClicked(int node);
  void TypeCode(const std::string& text);
  void SetRadio(int radio);
  // "调用定额", or Enter in the code box.
  void Assign();
  // "搜索定额": the browser serves the batch; afterwards the code box shows the
  // current record's code.
  void Search();
  void AfterSearch();
  void Close();

private:
  void Shut();

  MainController& main_;
  ChangeChannel changes_;
  bool open_ = false;
  std::vector<int> targets_;
  std::string code_;
  int radio_ = 1;
  int height_ = kCollapsedHeight;
  quota::QuotaTree tree_;
  int selected_ = -1;
  std::uint64_t treeRev_ = 0, pubTree_ = 0;
  int pubSelected_ = -1;
  std::string pubCode_;
  int pubRadio_ = 1, pubHeight_ = kCollapsedHeight;
  ModalShown shown_;
};

}  // namespace takeoff::ui
