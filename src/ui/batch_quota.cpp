/*
 * Drives the batch quota-assignment window. OpenWindow captures the grid's selected record numbers
 * (sorted, or the current row when none are selected) and resets the code, radio choice, height
 * and tree. The actions then change only this object's fields, and PublishChanges compares those
 * fields with the pub* copies it last sent to emit BoxesChanged, TreeReset or TreeChanged. A code
 * is applied through Assign or a double-clicked tree node, and both pass radio_ to AssignToBatch.
 * When Assign finds no code, it names the target records instead.
 */
#include "ui/batch_quota.h"

#include "data/records.h"
#include "quota/quota_library.h"
#include "text/gbk.h"
#include "ui/main_controller.h"
#include "ui/quota_browser.h"

namespace takeoff::ui {
namespace {

using platform::MsgButtons;
using platform::MsgCaption;
using platform::MsgIcon;
using text::Gbk;

}  // namespace

BatchQuota::BatchQuota(MainController& main) : main_(main) {}

const std::string& BatchQuota::Caption() {
  static const std::string text = Gbk("批量套定额");
  return text;
}

void BatchQuota::PublishChanges() {
  bool opened = false;
  // When shown_ reports nothing to publish, nothing is sent; when it sets opened, both the boxes
  // and the tree are republished in full.
  if (!shown_.Publish(changes_, open_, opened)) return;
  if (opened || code_ != pubCode_ || radio_ != pubRadio_ || height_ != pubHeight_) {
    pubCode_ = code_;
    pubRadio_ = radio_;
    pubHeight_ = height_;
    changes_.Publish({ChangeKind::BoxesChanged});
  }
  // A new tree revision outranks a selection change: TreeReset carries the selection too, so
  // pubSelected_ is synced without a separate TreeChanged.
  if (opened || treeRev_ != pubTree_) {
    pubTree_ = treeRev_;
    pubSelected_ = selected_;
    changes_.Publish({ChangeKind::TreeReset});
  } else if (selected_ != pubSelected_) {
    pubSelected_ = selected_;
    changes_.Publish({ChangeKind::TreeChanged});
  }
}

void BatchQuota::OpenWindow() {
  main_.Guarded([this] {
    main_.Grid().Post();
    targets_ = main_.Grid().Selected();
    std::sort(targets_.begin(), targets_.end());
    // With nothing highlighted, the current row stands in only when it is positive; a row of 0
    // leaves targets_ empty.
    if (targets_.empty() && main_.Grid().Row() > 0) targets_.push_back(main_.Grid().Row());
    code_.clear();
    radio_ = 1;
    height_ = kCollapsedHeight;
    tree_.Clear();
    selected_ = -1;
    // Bumping the revision makes the next PublishChanges send TreeReset even for a reopened
    // window.
    ++treeRev_;
    open_ = true;
    main_.RequestWindow(ToolWindow::BatchQuota);
  });
}

void BatchQuota::Browse() {
  main_.Guarded([this] {
    // Browse toggles: an expanded window drops to kTopPanelHeight, which Expanded() (height above
    // 57) reads as collapsed; otherwise it grows to 450.
    if (Expanded()) {
      height_ = kTopPanelHeight;
      return;
    }
    height_ = kExpandedHeight;
    // The library tree is copied only while tree_ has fewer than 3 nodes, so later expansions
    // reuse the copy taken after OpenWindow cleared it.
    if (tree_.Size() < 3) {
      tree_ = main_.Quota().Tree();
      ++treeRev_;
    }
  });
}

void BatchQuota::SelectNode(int node) {
  main_.Guarded([&] {
    if (node < 0 || node >= tree_.Size()) return;
    selected_ = node;
    quota::QuotaLibrary& lib = main_.Work().Quota();
    // The selection is recorded in any case, but the code box is filled only for nodes with Id
    // above kFirstItemId that the loaded library locates.
    if (tree_.Size() > 1 && lib.Loaded() && tree_.Node(node).Id > quota::kFirstItemId &&
        lib.LocateId(tree_.Node(node).Id))
      if (const auto e = lib.CurrentEntry()) code_ = e->deNumber;
  });
}

void BatchQuota::NodeDoubleClicked(int node) {
  main_.Guarded([&] {
    quota::QuotaLibrary& lib = main_.Work().Quota();
    if (tree_.Empty() || !lib.Loaded() || node < 0 || node >= tree_.Size()) return;
    // Nodes below kFirstItemId, or ones the library cannot locate, are ignored.
    if (tree_.Node(node).Id < quota::kFirstItemId || !lib.LocateId(tree_.Node(node).Id)) return;
    main_.AssignToBatch(radio_);
    Shut();
  });
}

void BatchQuota::TypeCode(const std::string& text) {
  main_.Guarded([&] { code_ = text; });
}

void BatchQuota::SetRadio(int radio) {
  // Any value other than 0 maps to 1, so radio_ is always 0 or 1.
  main_.Guarded([&] { radio_ = radio == 0 ? 0 : 1; });
}

void BatchQuota::Assign() {
  main_.Guarded([this] {
    if (!open_) return;
    quota::QuotaLibrary& lib = main_.Work().Quota();
    // A code the loaded library locates is applied to the targets with the chosen radio, and the
    // window shuts.
    if (lib.Loaded() && lib.LocateCode(code_)) {
      main_.AssignToBatch(radio_);
      Shut();
      return;
    }
    if (lib.Loaded())
      main_.Host().MessageBox(Gbk("未找到定额 ") + code_, MsgCaption::Tip, MsgIcon::Warning, MsgButtons::Ok);
    else
      TellNoQuotaLibrary(main_.Host());
    // After the warning, the user may name the targets instead; a cancelled input box restores the
    // default name.
    std::string name = Gbk("自定义字目名称");
    if (!main_.Host().InputBox(Gbk("编辑子目名"), Gbk("请输入子目名称"), name)) name = Gbk("自定义字目名称");
    data::NameRecords(main_.Data(), targets_, name, radio_ == 1);
    Shut();
  });
}

void BatchQuota::Search() {
  main_.Guarded([this] {
    if (open_) main_.Browser().OpenForBatch(radio_);
  });
}

void BatchQuota::AfterSearch() {
  const std::string code = main_.FieldText("DM");
  // The DM text loses its first two bytes and is cut to 12 bytes, e.g. "AB1-23" gives "1-23"; text
  // of 2 bytes or fewer gives an empty code.
  code_ = text::CutToBytes(code.size() > 2 ? code.substr(2) : std::string(), 12);
}

void BatchQuota::Close() {
  main_.Guarded([this] { Shut(); });
}

void BatchQuota::Shut() {
  // A second call does nothing; code_, tree_ and height_ stay for OpenWindow to reset.
  if (!open_) return;
  open_ = false;
  targets_.clear();
}

}  // namespace takeoff::ui
