// Copying and pasting a subtree of the project tree with its records and placements.
#include "tree/project_tree.h"

#include <map>

#include "data/record_fields.h"
#include "data/records.h"
#include "platform/host.h"
#include "text/gbk.h"
#include "tree/project_tree_private.h"

namespace takeoff::tree {

using data::Table;
using detail::CancelPending;
using detail::Cell;
using detail::IntOf;
using detail::Narrow;
using detail::PostPending;
using detail::PreOrder;
using detail::StoredFields;
using detail::TextOf;
using platform::MsgButtons;
using platform::MsgCaption;
using platform::MsgIcon;
using text::Gbk;

// ---------------------------------------------------------------------------
// Copying and pasting

void ProjectTree::ClearNodeClipboard() { clip_ = NodeClipboard{}; }

// Fills clip_ by walking the subtree in pre-order: one NodeEntry for each node found in the node
// table, then that node's records, with Ids renumbered from 1, and each record's placements.
// Returns whether any node was copied.
bool ProjectTree::CopySubtree(TreeItem& item) {
  // The root cannot be copied; the buffer is marked invalid so paste stays disabled.
  if (!item.Parent()) {
    clip_.Valid = false;
    md_.GetHost().MessageBox(Gbk("不能复制整个工程！"), MsgCaption::TipInfo, MsgIcon::Warning, MsgButtons::Ok);
    return false;
  }
  ClearNodeClipboard();
  // Pending edits are posted first so that the stored rows read below include them.
  data::PostPendingRecord(md_);
  PostPending(md_.CDataSet1);

  // The stored rows are read in place: no cursor moves and no record is computed.
  const Table& n = md_.CDataSet1;
  const Table& r = md_.dataCDataset;
  const Table& p = md_.DataSetWin;
  if (!n.Active()) return false;

  const StoredFields nf(n);
  const int nKey = nf["Key"], nType = nf["NodeType"], nNum = nf["Num"], nId = nf["Id"];
  std::map<std::int64_t, std::size_t> nodeRow;
  // Key to stored row; with a duplicate key, emplace keeps the first row.
  for (std::size_t i = 0; i < n.StoredRowCount(); ++i) nodeRow.emplace(IntOf(n.StoredRow(i), nKey), i);

  // Records by node in record order (the table is ordered by Parent, Id).
  const StoredFields rf(r);
  std::map<std::int64_t, std::vector<std::size_t>> recordsOf;
  if (r.Active())
    for (std::size_t i = 0; i < r.StoredRowCount(); ++i) recordsOf[IntOf(r.StoredRow(i), rf["Parent"])].push_back(i);
  const StoredFields pf(p);
  std::map<std::int64_t, std::vector<std::size_t>> placementsOf;
  if (p.Active())
    for (std::size_t i = 0; i < p.StoredRowCount(); ++i) placementsOf[IntOf(p.StoredRow(i), pf["AbsId"])].push_back(i);

  std::map<std::int32_t, int> seqOfKey;
  PreOrder(item, [&](TreeItem& i) {
    auto found = nodeRow.find(i.Key);
    // An item without a node row is skipped; its children then attach to the nearest copied
    // ancestor instead.
    if (found == nodeRow.end()) return;
    const auto& row = n.StoredRow(found->second);
    NodeEntry e;
    e.Seq = ++clip_.Sequence;
    // ParentSeq is the Seq of the nearest copied ancestor. Copying A with child B and grandchild C
    // gives A 1/0, B 2/1, C 3/2; the first entry keeps 0.
    if (&i != &item)
      for (const TreeItem* a = i.Parent(); a; a = a->Parent())
        if (auto s = seqOfKey.find(a->Key); s != seqOfKey.end()) {
          e.ParentSeq = s->second;
          break;
        }
    seqOfKey[i.Key] = e.Seq;
    e.NodeType = Narrow<std::int16_t>(IntOf(row, nType));
    e.Name = i.Text;
    if (!data::IsNull(Cell(row, nNum))) e.Num = Narrow<std::int32_t>(IntOf(row, nNum));
    if (!data::IsNull(Cell(row, nId))) e.Id = Narrow<std::int32_t>(IntOf(row, nId));
    clip_.Records.push_back(std::move(e));

    std::int32_t id = 0;
    for (std::size_t ri : recordsOf[i.Key]) {
      const auto& rec = r.StoredRow(ri);
      NodeRecordEntry d;
      d.NodeSeq = clip_.Sequence;
      // Record Ids restart at 1 for every node, in the table's Parent, Id order.
      d.Id = ++id;
      data::TakeCarriedFields(
          d.Record, [&](const data::CarriedField& c) { return TextOf(rec, rf[c.Name]); },
          [&](const data::CarriedField& c) { return Narrow<std::int32_t>(IntOf(rec, rf[c.Name])); });
      // Taken before the push_back below, so it equals the index this record gets in Data.
      const int recordIndex = static_cast<int>(clip_.Data.size());
      for (std::size_t pi : placementsOf[IntOf(rec, rf["AbsId"])]) {
        const auto& pl = p.StoredRow(pi);
        data::setWindRecord w;
        w.RecordIndex = recordIndex;
        w.Name = TextOf(pl, pf["Name"]);
        w.Num = Narrow<std::int32_t>(IntOf(pl, pf["Num"]));
        w.G = Narrow<std::int16_t>(IntOf(pl, pf["G"]));
        w.Side = Narrow<std::int16_t>(IntOf(pl, pf["Side"]));
        w.SideWidth = Narrow<std::int16_t>(IntOf(pl, pf["SideWidth"]));
        w.ifTop = IntOf(pl, pf["ifTop"]) != 0;
        w.ifgetS = IntOf(pl, pf["ifgetS"]) != 0;
        w.ifgetGl = IntOf(pl, pf["ifgetGL"]) != 0;
        w.ifgetL = IntOf(pl, pf["ifgetL"]) != 0;
        w.ifgetSideS = IntOf(pl, pf["ifgetSideS"]) != 0;
        w.ifDoor = IntOf(pl, pf["ifDoor"]) != 0;
        clip_.Placements.push_back(std::move(w));
      }
      clip_.Data.push_back(std::move(d));
    }
  });
  // A copy counts only if at least one node row was found.
  clip_.Valid = !clip_.Records.empty();
  return clip_.Valid;
}

bool ProjectTree::PasteSubtree(TreeItem& at) {
  if (!clip_.Valid || clip_.Records.empty()) return false;
  TreeItem* target = &at;
  while (target->Parent() && ItemKind(*target) > kKindCategory) target = target->Parent();
  const auto count = static_cast<std::int64_t>(clip_.Records.size());
  if (RefuseKeys(count)) return false;  // the buffer stays: nothing was pasted
  // New keys are base + Seq: with base 120 and three entries the keys are 121, 122 and 123, and
  // the counter ends at 123.
  const std::int32_t base = state_.KeyCounter;

  Table& n = md_.CDataSet1;
  Table& r = md_.dataCDataset;
  Table& p = md_.DataSetWin;
  // The destructor runs on a normal return and when an exception leaves the function, so keys are
  // spent and the buffer is cleared either way.
  struct Finish {
    ProjectTree& tree;
    std::int32_t counter;
    ~Finish() {
      // Whatever happened: a copy is pasted once and its keys are spent.
      tree.state_.KeyCounter = counter;
      tree.ClearNodeClipboard();
    }
  } finish{*this, Narrow<std::int32_t>(base + count)};
  data::SwitchGuard bulk(md_.BulkOpInProgress, true);

  // The loops read this local copy, so later changes to clip_ do not reach them.
  const NodeClipboard clip = clip_;
  data::PostPendingRecord(md_);
  if (!n.Active()) n.CreateDataSet();
  PostPending(n);
  const int kKey = n.FieldNo("Key"), kParent = n.FieldNo("Parent"), kName = n.FieldNo("Name"), kNum = n.FieldNo("Num"),
            kId = n.FieldNo("Id"), kType = n.FieldNo("NodeType");
  try {
    data::ViewsOff views(n);
    TreeItem* prev = nullptr;
    TreeItem* first = nullptr;
    for (const NodeEntry& e : clip.Records) {
      const std::int32_t key = base + e.Seq;
      TreeItem* parent = target;
      // Pre-order guarantees the parent entry was added earlier and lies on the chain from the
      // last added item upward. With entries A, B (child of A), C (child of B) and D (child of A),
      // the search for D climbs C, then B, then A and stops at key base + 1.
      if (prev) {
        // The nearest ancestor-or-self of the item added last that carries the parent key.
        const std::int32_t parentKey = base + e.ParentSeq;
        parent = prev;
        while (parent && parent->Key != parentKey) parent = parent->Parent();
        // If no such ancestor is found inside the pasted subtree, the node goes under the pasted
        // top item.
        if (!parent || !first->Contains(parent)) parent = first;
      }
      TreeItem* item = AddItem(*parent, -1, e.Name, key, e.NodeType + 1);
      // The name may change to a free one in its series; the row stores item->Text, so the row and
      // the item agree.
      UniqueSiblingName(*item, e.Name, false);
      prev = item;
      if (!first) first = item;
      n.Append();
      n.SetAsInteger(kKey, key);
      n.SetAsInteger(kParent, parent->Key);
      n.SetAsString(kName, item->Text);
      if (e.Num) n.SetAsInteger(kNum, *e.Num);
      if (e.Id) n.SetAsInteger(kId, *e.Id);
      n.SetAsInteger(kType, e.NodeType);
      n.Post();
    }
  } catch (...) {
    // The half-written row is dropped; Finish still spends the keys.
    CancelPending(n);
    throw;
  }
  // At least one item was added, so FirstChild is not null; every child of target gets its
  // position as Id.
  RenumberSiblings(*target->FirstChild());
  Select(target->FirstChild());
  Select(target);

  // The records go in with the master link off, each with its node's new key; the
  // placements follow their records by the records' new AbsIds.
  struct Relink {
    Table& t;
    // Relink reattaches the master link on every exit from the block, including an exception.
    ~Relink() { t.AttachMaster(); }
  };
  std::vector<std::int64_t> absIds;
  {
    Relink relinkRecords{r};
    Relink relinkPlacements{p};
    r.DetachMaster();
    p.DetachMaster();
    const data::RecordFieldNos& f = md_.RecordFields();
    data::SwitchGuard quiet(md_.QuietFieldHooks, true);
    try {
      for (const NodeRecordEntry& d : clip.Data) {
        r.Append();
        r.SetAsInteger(f.Parent, base + d.NodeSeq);
        r.SetAsInteger(f.Id, d.Id);
        data::PutCarriedFields(r, f, d.Record);
        r.Post();
        // absIds[k] belongs to clip.Data[k], the index that each placement's RecordIndex holds.
        absIds.push_back(r.AsInteger(f.AbsId));
      }
      data::RestorePlacements(md_, clip.Placements, absIds, true);
    } catch (...) {
      CancelPending(r);
      CancelPending(p);
      throw;
    }
  }
  // BulkOpInProgress is set back before the last record Id and the records are recomputed.
  bulk.Restore();
  data::SetLastRecordId(md_);
  md_.RecalcRecords();
  return true;
}

}  // namespace takeoff::tree
