// The tree's items, building, keys, adding, naming, order and deleting of nodes, and
// the node commands.
#include "tree/project_tree.h"

#include <algorithm>
#include <limits>
#include <set>

#include "data/project_tables.h"
#include "data/records.h"
#include "engine/naming.h"
#include "platform/host.h"
#include "text/gbk.h"
#include "text/line_file.h"
#include "tree/project_tree_private.h"

namespace takeoff::tree {

using data::Table;
using data::TableState;
using detail::CancelPending;
using detail::IntOf;
using detail::Narrow;
using detail::PostPending;
using detail::PreOrder;
using detail::StoredFields;
using platform::MsgButtons;
using platform::MsgCaption;
using platform::MsgIcon;
using text::Gbk;

namespace {

// Passed to PushRecent as the size limit of an add-node history list.
constexpr std::size_t kHistoryMax = 30;
// Counted in bytes: four ASCII letters or two double-byte characters pass.
constexpr std::size_t kMinNameBytes = 4;

const std::string& ShortNameMessage() {
  static const std::string m = Gbk("请输入结点名称(至少4个字母或2个汉字)！");
  return m;
}

}  // namespace

// ---------------------------------------------------------------------------
// Items

int TreeItem::Index() const {
  // The root answers 0, and so would a child not found in its parent's list.
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return 0;
}

int TreeItem::Level() const {
  int n = 0;
  for (const TreeItem* p = parent_; p; p = p->parent_) ++n;
  return n;
}

TreeItem* TreeItem::NextSibling() const {
  if (!parent_) return nullptr;
  // Index scans the parent's list, so walking all siblings this way takes quadratic time in their
  // number.
  const int i = Index() + 1;
  return i < parent_->Count() ? parent_->Child(i) : nullptr;
}

TreeItem* TreeItem::PrevSibling() const {
  if (!parent_) return nullptr;
  const int i = Index();
  return i > 0 ? parent_->Child(i - 1) : nullptr;
}

bool TreeItem::Contains(const TreeItem* other) const {
  for (const TreeItem* p = other; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

// Image indices 0 and 1 both mean a project. Above that, the kind is the index minus one, the
// reverse of the +1 applied when items are added.
int ItemKind(const TreeItem& item) { return item.ImageIndex <= 1 ? kKindProject : item.ImageIndex - 1; }

std::string PathOf(const TreeItem& item) {
  const std::string arrow = text::Gbk("→");
  std::string path;
  // Joins captions from the first level down with arrows, leaving out the root's caption; the root
  // itself gives an empty path.
  for (const TreeItem* i = &item; i && i->Parent(); i = i->Parent()) path = path.empty() ? i->Text : i->Text + arrow + path;
  return path;
}

// The reverse of PathOf: each arrow-separated name is matched against the children's captions, and
// the first match wins. An empty path returns the root, and any name without a match returns null.
TreeItem* FindPath(TreeItem* root, std::string_view path) {
  TreeItem* item = root;
  if (!item || path.empty()) return item;
  const std::string arrow = text::Gbk("→");
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = path.find(arrow, from);
    const std::string_view name = path.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    TreeItem* next = nullptr;
    for (int i = 0; i < item->Count() && !next; ++i)
      if (item->Child(i)->Text == name) next = item->Child(i);
    if (!next) return nullptr;
    item = next;
    if (at == std::string_view::npos) return item;
    from = at + arrow.size();
  }
}

int SelectedImageIndex(const TreeItem& item) {
  if (!item.Parent()) return 1;
  const int kind = ItemKind(item);
  if (kind == kKindComponent) return 7;
  return kind >= kKindFloor && kind <= kKindCategory ? 6 : 1;
}

// ---------------------------------------------------------------------------
// The enabling rule

bool NodeCommandStates::Enabled(int tag) const {
  // Paste depends only on the clipboard flag, whatever the disabled list holds.
  if (tag == kPasteNodeTag) return PasteEnabled;
  // binary_search needs DisabledTags sorted ascending; each list set by NodeCommandsFor is.
  return !std::binary_search(DisabledTags.begin(), DisabledTags.end(), tag);
}

NodeCommandStates NodeCommandsFor(std::optional<int> kind, bool bufferValid) {
  NodeCommandStates s;
  // No selection is treated like the project root.
  const int k = kind.value_or(kKindProject);
  if (k >= kKindFloor && k <= kKindCategory) s.DisabledTags = {1, 100};
  else if (k == kKindComponent) s.DisabledTags = {3, 4, 100};
  else s.DisabledTags = {1, 2, 3, 5, 6, 100};  // nothing, the root, a project node
  s.PasteEnabled = bufferValid;
  return s;
}

// ---------------------------------------------------------------------------
// The add-node dialog's texts and history lists

AddDialogTexts AddDialogTextsFor(int kind) {
  switch (kind) {
    case kKindFloor: return {Gbk("新建楼层或分部"), Gbk("输入新建楼层或分部名称"), Gbk("新建楼层"), "Str1.ini"};
    case kKindLocation:
      return {Gbk("输入计算部位或节点"), Gbk("输入计算部位或节点名称"), Gbk("新建部位\\节点"), "Str2.ini"};
    case kKindCategory: return {Gbk("输入分类节点"), Gbk("输入分类节点名称"), Gbk("新建分类节点"), "Str3.ini"};
    case kKindComponent: return {Gbk("新建构件"), Gbk("输入构件名称"), Gbk("新建构件"), "Str4.ini"};
    // No history file for this kind; see AskNode for how the history path behaves then.
    case kKindOpeningSummary: return {Gbk("门窗总表"), Gbk("新建门窗汇总表"), Gbk("门窗汇总表"), nullptr};
    // Any kind other than the five above throws invalid_argument.
    default: throw std::invalid_argument("no add-node dialog for node kind " + std::to_string(kind));
  }
}

// A history list: the lines of its file, empty lines left out.
std::vector<std::string> ReadHistory(const std::filesystem::path& file) {
  std::vector<std::string> out = text::ReadLines(file);
  // Removes every empty line, including blank ones in the middle of the file.
  std::erase(out, std::string());
  return out;
}

// ---------------------------------------------------------------------------
// The tree

ProjectTree::ProjectTree(data::TDataMd& md, data::ProjectState& state) : md_(md), state_(state) {
  root_ = std::make_unique<TreeItem>();
  // The root's caption mirrors the project name in Properties[0]; ShowProjectName and RenameItem
  // keep the two in step.
  root_->Text = state_.Properties[0];
}

ProjectTree::~ProjectTree() = default;

TreeItem* ProjectTree::FindKey(std::int32_t key) const {
  TreeItem* found = nullptr;
  // The walk always visits the whole tree; the first item in pre-order with the key wins.
  PreOrder(*root_, [&](TreeItem& i) {
    if (!found && i.Key == key) found = &i;
  });
  return found;
}

TreeItem* ProjectTree::AddItem(TreeItem& parent, int at, std::string text, std::int32_t key, int image) {
  auto item = std::make_unique<TreeItem>();
  item->Text = std::move(text);
  item->Key = key;
  item->ImageIndex = image;
  item->parent_ = &parent;
  TreeItem* raw = item.get();
  auto& c = parent.children_;
  // A negative position, or one past Count(), appends at the end; exactly Count() appends too.
  const auto pos = at < 0 || at > parent.Count() ? c.end() : c.begin() + at;
  c.insert(pos, std::move(item));
  Touch();
  return raw;
}

std::unique_ptr<TreeItem> ProjectTree::Detach(TreeItem& item) {
  TreeItem* p = item.parent_;
  auto& c = p->children_;
  // Precondition: the item has a parent, so the root is never passed here.
  auto it = c.begin() + item.Index();
  std::unique_ptr<TreeItem> owned = std::move(*it);
  c.erase(it);
  // The returned owner holds the whole subtree; dropping it destroys every item below.
  owned->parent_ = nullptr;
  Touch();
  return owned;
}

bool ProjectTree::LocateKey(std::int32_t key) {
  Table& n = md_.CDataSet1;
  if (!n.Active()) return false;
  PostPending(n);
  return n.Locate("Key", std::to_string(key));
}

void ProjectTree::LocateSelected() {
  if (selected_) LocateKey(selected_->Key);
}

void ProjectTree::Select(TreeItem* item) {
  selected_ = item;
  Touch();
  if (!item) return;
  data::PostPendingRecord(md_);
  LocateKey(item->Key);
  // CalcEnabled is held at false while calc is in scope, which covers setting the last record id.
  data::SwitchGuard calc(md_.CalcEnabled, false);
  data::SetLastRecordId(md_);
}

// ---------------------------------------------------------------------------
// Building

void ProjectTree::ShowProjectName() {
  // Does nothing when the caption already matches the project name.
  if (!root_ || root_->Text == state_.Properties[0]) return;
  root_->Text = state_.Properties[0];
  Touch();
}

void ProjectTree::ResetTree() {
  root_ = std::make_unique<TreeItem>();
  root_->Text = state_.Properties[0];
  selected_ = nullptr;
  // Every item of the old tree was destroyed with the old root, and generation_ records that a new
  // tree began.
  ++generation_;
  Touch();
}

void ProjectTree::ResetNodeTable() {
  ResetTree();

  Table& n = md_.CDataSet1;
  n.Close();
  n.SetFieldDefs(data::NodeFields());
  n.SetFileName(md_.WorkingFile(data::kNodeFile));
  n.CreateDataSet();
  // The new table starts with exactly one row: the project node with key 0, parent -1 and count 1.
  n.Append();
  n.SetAsInteger(n.FieldNo("Key"), 0);
  n.SetAsInteger(n.FieldNo("Parent"), -1);
  n.SetAsInteger(n.FieldNo("NodeType"), kKindProject);
  n.SetAsString(n.FieldNo("Name"), "New");
  n.SetAsInteger(n.FieldNo("Num"), 1);
  n.Post();
}

void ProjectTree::BuildTreeFromTable(TreeItem& item) {
  Table& n = md_.CDataSet1;
  if (!n.Active()) return;
  PostPending(n);
  data::SwitchGuard building(buildingFromTable_, true);
  const int keyF = n.FieldNo("Key"), typeF = n.FieldNo("NodeType"), nameF = n.FieldNo("Name");

  // The children of one item in Id order, read under the Parent restriction.
  auto children = [&](const TreeItem& parent) {
    std::vector<std::pair<std::string, std::pair<std::int32_t, int>>> out;
    n.SetFilter("Parent='" + std::to_string(parent.Key) + "'");
    // Rows are numbered from 1 under the filter. A missing Key or NodeType reads as 0, and the
    // kind gets +1 to become the image index.
    for (int row = 1; row <= n.RecordCount(); ++row) {
      const auto key = data::CellInteger(n.ValueAt(row, keyF)).value_or(0);
      const auto type = data::CellInteger(n.ValueAt(row, typeF)).value_or(0);
      out.push_back({std::string(data::CellText(n.ValueAt(row, nameF))),
                     {Narrow<std::int32_t>(key), Narrow<int>(type) + 1}});
    }
    return out;
  };

  // Each children call replaces the table's filter. Restore clears it on every exit, including an
  // exception, and swallows a failure there because it runs in a destructor.
  struct Restore {
    Table& t;
    ~Restore() {
      try {
        t.SetFilter("");
      } catch (...) {
      }
    }
  } restore{n};
  data::ViewsOff views(n);
  std::set<std::int32_t> seen;
  // Keys already in the tree are marked as seen first, so building into an existing tree never
  // adds an item twice.
  PreOrder(*root_, [&](TreeItem& i) { seen.insert(i.Key); });
  std::vector<TreeItem*> pending{&item};
  while (!pending.empty()) {
    TreeItem* p = pending.back();
    pending.pop_back();
    for (auto& [name, ki] : children(*p)) {
      if (!seen.insert(ki.first).second) continue;  // a key met twice: a cycle in the table
      AddItem(*p, -1, name, ki.first, ki.second);
    }
    // An explicit stack replaces recursion. Children are pushed last-first so that the first child
    // is expanded next, keeping stored order depth-first. A skipped key's rows below it are never
    // reached.
    for (int i = p->Count() - 1; i >= 0; --i) pending.push_back(p->Child(i));
  }
}

// ---------------------------------------------------------------------------
// Keys

std::int32_t ProjectTree::NextFreeKeyBase() {
  // New keys go above every key of the node table: a template loaded over a new
  // project brings keys the counter never handed out.
  std::int64_t top = state_.KeyCounter;
  const Table& n = md_.CDataSet1;
  if (n.Active()) {
    const int key = StoredFields(n)["Key"];
    // Scans every stored row, not just the filtered view, so the counter only ever rises.
    for (std::size_t i = 0; i < n.StoredRowCount(); ++i) top = std::max(top, IntOf(n.StoredRow(i), key));
  }
  // Clamped to the int32 maximum. The result is stored back as the counter even when no key is
  // handed out.
  state_.KeyCounter = Narrow<std::int32_t>(std::min<std::int64_t>(top, std::numeric_limits<std::int32_t>::max()));
  return state_.KeyCounter;
}

bool ProjectTree::RefuseKeys(std::int64_t needed) {
  // With the base at kMaxNodeKey - 1, one more key fits and two do not.
  if (std::int64_t{NextFreeKeyBase()} + needed <= kMaxNodeKey) return false;
  md_.GetHost().MessageBox(Gbk("结点编号已用完（最多65535个），不能再添加结点！"), MsgCaption::TipInfo,
                           MsgIcon::Warning, MsgButtons::Ok);
  return true;
}

// ---------------------------------------------------------------------------
// Adding, naming, order

std::optional<platform::AddNodeChoice> ProjectTree::AskNode(int kind) {
  const AddDialogTexts texts = AddDialogTextsFor(kind);
  // With no history file for this kind, historyPath_ keeps the last kind's path. That list is
  // still read and shown, but never written back.
  if (texts.HistoryFile) historyPath_ = md_.ProgramFolder() / "useinfo" / texts.HistoryFile;
  std::vector<std::string> history;
  if (!historyPath_.empty()) history = ReadHistory(historyPath_);

  platform::Host& host = md_.GetHost();
  std::string name = texts.DefaultName;
  std::int64_t count = 1;
  for (;;) {
    auto choice = host.AddNodeDialog(texts.Caption, texts.Prompt, name, history, count);
    if (!choice) return std::nullopt;
    // The dialog reopens with the typed name and count until a long enough name is given or the
    // dialog is cancelled.
    if (choice->Name.size() < kMinNameBytes) {  // the dialog stays open with what was typed
      host.MessageBox(ShortNameMessage(), MsgCaption::TipInfo, MsgIcon::Information, MsgButtons::Ok);
      name = choice->Name;
      count = choice->Count;
      continue;
    }
    // The name enters the history before the node is added, even if the add fails later.
    engine::PushRecent(history, choice->Name, kHistoryMax);
    if (texts.HistoryFile) text::WriteLines(historyPath_, history);  // not written when the folder cannot be made
    return choice;
  }
}

bool ProjectTree::AddNodeViaDialog(TreeItem& target, AddMode mode, int kind) {
  if (mode != AddMode::LastChild && !target.Parent()) return false;  // the root has no siblings
  // Checked before the dialog, so the dialog never opens when no key is left.
  if (RefuseKeys(1)) return false;
  const auto choice = AskNode(kind);
  if (!choice) return false;
  // An opening summary is stored as a location node, and its image comes from that stored kind.
  const int stored = kind == kKindOpeningSummary ? kKindLocation : kind;

  Table& n = md_.CDataSet1;
  try {
    TreeItem& parent = mode == AddMode::LastChild ? target : *target.Parent();
    const std::int32_t key = NextFreeKeyBase() + 1;
    // The counter takes the new key at once, so the next node gets a higher one.
    state_.KeyCounter = key;

    const int at = mode == AddMode::Before ? target.Index() : -1;
    TreeItem* item = AddItem(parent, at, choice->Name, key, stored + 1);
    // A clash with a sibling's name is settled on the item before the row is written, so the table
    // stores the final name.
    UniqueSiblingName(*item, choice->Name, true);

    if (!n.Active()) n.CreateDataSet();
    PostPending(n);
    n.Append();
    n.SetAsInteger(n.FieldNo("Key"), key);
    n.SetAsInteger(n.FieldNo("Parent"), parent.Key);
    n.SetAsInteger(n.FieldNo("NodeType"), stored);
    n.SetAsString(n.FieldNo("Name"), item->Text);
    n.SetAsInteger(n.FieldNo("Num"), choice->Count);
    n.Post();

    // Rewrites every sibling's Id to its position, because inserting before the target shifts the
    // later ones.
    RenumberSiblings(*parent.FirstChild());
    Select(item);
    md_.App().StampLastModified();
    return true;
  } catch (const std::exception&) {
    // Nothing more is reported; the item created stays.
    CancelPending(n);
    return false;
  }
}

bool ProjectTree::UniqueSiblingName(TreeItem& item, const std::string& name, bool report) {
  auto taken = [&item](const std::string& t) {
    if (!item.Parent()) return false;  // the root is never compared
    const TreeItem* p = item.Parent();
    for (int i = 0; i < p->Count(); ++i)
      if (p->Child(i) != &item && p->Child(i)->Text == t) return true;
    return false;
  };
  std::string t = name;
  bool changed = false;
  // Loops until the name is free. The message appears only for the first clash; later candidates
  // from NextName are tried silently.
  while (taken(t)) {
    if (report) {
      md_.GetHost().MessageBox(Gbk("当前目录中\"") + t + Gbk("\"已经存在，不能重复命名！"), MsgCaption::TipInfo,
                               MsgIcon::Information, MsgButtons::Ok);
      report = false;
    }
    t = engine::NextName(t, Gbk("新建结点"));
    changed = true;
  }
  if (item.Text != t) {
    item.Text = t;
    Touch();
  }
  // Reports whether a clash forced a new name, not whether item.Text changed.
  return changed;
}

void ProjectTree::RenumberSiblings(TreeItem& first) {
  Table& n = md_.CDataSet1;
  if (!n.Active()) return;
  const int id = n.FieldNo("Id");
  {
    data::ViewsOff views(n);
    for (TreeItem* i = &first; i; i = i->NextSibling()) {
      // A node without a row is skipped, and Id is written only when it differs, so unchanged rows
      // cost no post.
      if (!LocateKey(i->Key)) continue;
      const int pos = i->Index();
      if (!n.IsNull(id) && n.AsInteger(id) == pos) continue;
      n.Edit();
      n.SetAsInteger(id, pos);
      n.Post();
    }
  }
  // Each locate moved the cursor; this puts it back on the selected node.
  LocateSelected();
}

bool ProjectTree::RenameItem(TreeItem& item, const std::string& text) {
  if (text.size() < kMinNameBytes) {
    md_.GetHost().MessageBox(ShortNameMessage(), MsgCaption::TipInfo, MsgIcon::Information, MsgButtons::Ok);
    return false;
  }
  // If anything below throws, the half-done edit is cancelled and the old caption restored before
  // the exception goes on.
  const std::string old = item.Text;
  try {
    UniqueSiblingName(item, text, true);
    // Only non-root nodes have a table row; the root's name is the project name in Properties[0].
    if (item.Parent()) {
      Table& n = md_.CDataSet1;
      if (LocateKey(item.Key)) {
        if (n.State() == TableState::Browse) n.Edit();
        n.SetAsString(n.FieldNo("Name"), item.Text);
        n.Post();
      }
      LocateSelected();
    } else {
      state_.Properties[0] = item.Text;
      md_.App().MarkModified();
      if (ProjectNameChanged) ProjectNameChanged();
    }
  } catch (...) {
    CancelPending(md_.CDataSet1);
    item.Text = old;
    Touch();
    throw;
  }
  md_.App().StampLastModified();
  return true;
}

void ProjectTree::MoveAmongSiblings(int delta) {
  // Called only after CanMoveDown or CanMoveUp has approved the move.
  TreeItem* item = selected_;
  TreeItem* p = item->Parent();
  auto& c = p->children_;
  const auto i = static_cast<std::size_t>(item->Index());
  const auto j = delta > 0 ? i + 1 : i - 1;
  // Swapping the owning pointers moves the items themselves, so item pointers held elsewhere stay
  // valid.
  std::swap(c[i], c[j]);
  Touch();
  RenumberSiblings(*p->FirstChild());
}

bool ProjectTree::MoveDown() {
  if (!CanMoveDown()) return false;
  MoveAmongSiblings(+1);
  return true;
}

bool ProjectTree::MoveUp() {
  if (!CanMoveUp()) return false;
  MoveAmongSiblings(-1);
  return true;
}

// ---------------------------------------------------------------------------
// Deleting

void ProjectTree::DeleteSubtreeRows(TreeItem& item) {
  Table& n = md_.CDataSet1;
  if (!n.Active()) return;
  data::PostPendingRecord(md_);
  std::vector<std::int32_t> keys;
  // Keys are gathered before any row is deleted, parent before descendants in pre-order.
  PreOrder(item, [&](TreeItem& i) { keys.push_back(i.Key); });
  for (std::int32_t k : keys)
    if (LocateKey(k)) n.Delete();  // the node's records go first (the table's own rule)
}

bool ProjectTree::DeleteSubtree(TreeItem& item) {
  if (!item.Parent()) return false;
  const auto answer = md_.GetHost().MessageBox(Gbk("是否删除") + item.Text + Gbk("结点所有数据？"),
                                               MsgCaption::TipInfo, MsgIcon::Question, MsgButtons::YesNo);
  if (answer != platform::MsgAnswer::Yes) return false;

  // The replacement selection is chosen before anything is deleted: the next sibling, else the
  // previous one, else the parent.
  TreeItem* next = item.NextSibling();
  if (!next) next = item.PrevSibling();
  if (!next) next = item.Parent();
  // Contains counts the item itself, so selecting the deleted node or anything below it triggers a
  // new selection.
  const bool selectedGoes = selected_ && item.Contains(selected_);
  try {
    DeleteSubtreeRows(item);
  } catch (...) {
    // If deleting rows fails partway, the project is still marked modified because some rows may
    // be gone; the tree items stay.
    md_.App().MarkModified();
    throw;
  }
  // Tree items are detached only after every row deletion has succeeded.
  Detach(item);
  md_.App().MarkModified();
  if (selectedGoes) Select(next);
  else LocateSelected();
  return true;
}

// ---------------------------------------------------------------------------
// Commands

bool ProjectTree::InsertComponent() {
  if (!selected_ || !selected_->Parent()) return false;
  return AddNodeViaDialog(*selected_, AddMode::Before, kKindComponent);
}

bool ProjectTree::AppendComponent() {
  if (!selected_ || !selected_->Parent()) return false;
  TreeItem* item = selected_;
  // On a component, the new component goes after the last sibling. On any other node it becomes
  // the last child, and that node is expanded whether or not the add succeeded.
  if (ItemKind(*item) == kKindComponent) return AddNodeViaDialog(*item, AddMode::LastSibling, kKindComponent);
  const bool added = AddNodeViaDialog(*item, AddMode::LastChild, kKindComponent);
  item->Expanded = true;
  Touch();
  return added;
}

bool ProjectTree::InsertNode() {
  if (!selected_ || !selected_->Parent()) return false;
  // The new kind is the selected node's level capped at kKindCategory, so every deeper level adds
  // category nodes.
  return AddNodeViaDialog(*selected_, AddMode::Before, std::min(selected_->Level(), kKindCategory));
}

bool ProjectTree::AppendNode() {
  if (!selected_ || !selected_->Parent()) return false;
  return AddNodeViaDialog(*selected_, AddMode::LastSibling, std::min(selected_->Level(), kKindCategory));
}

bool ProjectTree::AppendChildNode() {
  // With nothing selected, the child goes under the root and takes the kind for level 1.
  TreeItem* item = selected_ ? selected_ : root_.get();
  const bool added = AddNodeViaDialog(*item, AddMode::LastChild, std::min(item->Level() + 1, kKindCategory));
  item->Expanded = true;
  Touch();
  return added;
}

bool ProjectTree::DeleteNode() { return selected_ && selected_->Parent() && DeleteSubtree(*selected_); }

bool ProjectTree::CopyNode() { return selected_ && selected_->Parent() && CopySubtree(*selected_); }

// Pastes under the selection or, when there is none, under the root.
bool ProjectTree::PasteNode() { return clip_.Valid && PasteSubtree(selected_ ? *selected_ : *root_); }

NodeCommandStates ProjectTree::Commands() const {
  std::optional<int> kind;
  // The root counts as a project node.
  if (selected_) kind = selected_->Parent() ? ItemKind(*selected_) : kKindProject;
  return NodeCommandsFor(kind, clip_.Valid);
}

}  // namespace takeoff::tree
