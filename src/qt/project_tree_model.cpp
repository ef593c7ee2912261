/*
 * Serves a flat copy of the core's project tree as a one-column Qt item model. Nodes sit in nodes_
 * in preorder and refer to parent and children by position there; each index's internal id is such
 * a position. The copy is retaken only on TreeReset. On TreeChanged only the selected key is
 * compared, and the two icons it affects are repainted. Renames made in the view go back to the
 * controller by node key after the edit ends.
 */
#include "qt/project_tree_model.h"

#include "qt/icons.h"
#include "qt/qt_text.h"
#include "tree/project_tree.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {

ProjectTreeModel::ProjectTreeModel(ui::MainController& controller, QObject* parent)
    : QAbstractItemModel(parent), c_(controller) {
  Copy();
  subscription_ = ui::Subscription(c_.Changes(), [this](const ui::Change& c) { Changed(c); });
}

// The tree is copied depth first. For a root with children A and B, the root is 0, A is 1, A's
// subtree follows, and then B. The root is always marked unfolded.
int ProjectTreeModel::Add(const tree::TreeItem& item, int parent, int row) {
  const int at = static_cast<int>(nodes_.size());
  Node n;
  n.Key = item.Key;
  n.Text = FromCp936(item.Text);
  n.Image = item.ImageIndex;
  n.SelectedImage = tree::SelectedImageIndex(item);
  n.Expanded = item.Expanded || !item.Parent();
  n.Parent = parent;
  n.Row = row;
  nodes_.push_back(std::move(n));
  for (int i = 0; i < item.Count(); ++i) {
    const int child = Add(*item.Child(i), at, i);
    // nodes_[at] is looked up again after each recursive Add, because push_back there may
    // reallocate and leave any earlier reference dangling.
    nodes_[static_cast<std::size_t>(at)].Children.push_back(child);
  }
  return at;
}

void ProjectTreeModel::Copy() {
  nodes_.clear();
  // Without a root the model is empty: rowCount gives 0 and index gives no top-level row.
  if (const tree::TreeItem* root = c_.Tree().Root()) Add(*root, -1, 0);
  const tree::TreeItem* sel = c_.Tree().Selected();
  selectedKey_ = sel ? sel->Key : -1;
}

void ProjectTreeModel::Changed(const ui::Change& change) {
  if (change.Kind == ui::ChangeKind::TreeReset) {
    // The copy is replaced between beginResetModel and endResetModel, so views drop indexes whose
    // internal ids pointed into the old nodes_.
    beginResetModel();
    Copy();
    endResetModel();
    emit treeReset();
  } else if (change.Kind == ui::ChangeKind::TreeChanged) {
    const tree::TreeItem* sel = c_.Tree().Selected();
    const std::int32_t key = sel ? sel->Key : -1;
    if (key == selectedKey_) return;
    const QModelIndex was = IndexOfKey(selectedKey_);
    selectedKey_ = key;
    // The selected node shows its own icon.
    if (was.isValid()) emit dataChanged(was, was, {Qt::DecorationRole});
    if (const QModelIndex now = IndexOfKey(key); now.isValid()) emit dataChanged(now, now, {Qt::DecorationRole});
    emit selectionMoved();
  }
}

const ProjectTreeModel::Node* ProjectTreeModel::NodeAt(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  // The internal id is a position in nodes_; an id past the end gives no node.
  const auto i = static_cast<std::size_t>(index.internalId());
  return i < nodes_.size() ? &nodes_[i] : nullptr;
}

QModelIndex ProjectTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  // The only top-level row is the root, with internal id 0.
  if (!parent.isValid()) return row == 0 && !nodes_.empty() ? createIndex(0, 0, quintptr{0}) : QModelIndex();
  const Node* p = NodeAt(parent);
  if (!p || row >= static_cast<int>(p->Children.size())) return {};
  return createIndex(row, 0, static_cast<quintptr>(p->Children[static_cast<std::size_t>(row)]));
}

QModelIndex ProjectTreeModel::parent(const QModelIndex& child) const {
  const Node* n = NodeAt(child);
  if (!n || n->Parent < 0) return {};
  const Node& p = nodes_[static_cast<std::size_t>(n->Parent)];
  // The parent's stored Row is used so that this index equals the one index() would make for the
  // same node.
  return createIndex(p.Row, 0, static_cast<quintptr>(n->Parent));
}

int ProjectTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return nodes_.empty() ? 0 : 1;
  const Node* p = NodeAt(parent);
  return p ? static_cast<int>(p->Children.size()) : 0;
}

int ProjectTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ProjectTreeModel::data(const QModelIndex& index, int role) const {
  const Node* n = NodeAt(index);
  if (!n) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return n->Text;
    case Qt::DecorationRole:
      return NodeIcon(n->Key == selectedKey_ ? n->SelectedImage : n->Image);
    default:
      return {};
  }
}

Qt::ItemFlags ProjectTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ProjectTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const Node* n = NodeAt(index);
  if (!n || role != Qt::EditRole) return false;
  const QString text = value.toString();
  // Unchanged text counts as accepted and starts no rename.
  if (text == n->Text) return true;
  const std::int32_t key = n->Key;
  // The rename runs once the view is done with its editor: it may ask the user and
  // make the tree anew.
  QMetaObject::invokeMethod(
      this,
      [this, key, text] {
        const std::optional<std::string> name = TryToCp936(text);
        if (!name) {
          c_.RefuseCharacter(FirstOutsideCodePage(text));
          return;
        }
        if (tree::TreeItem* item = c_.Tree().FindKey(key)) c_.Rename(*item, *name);
      },
      Qt::QueuedConnection);
  // true is returned before the rename runs, whether or not it later succeeds.
  return true;
}

std::int32_t ProjectTreeModel::Key(const QModelIndex& index) const {
  const Node* n = NodeAt(index);
  return n ? n->Key : -1;
}

QModelIndex ProjectTreeModel::IndexOfKey(std::int32_t key) const {
  // A linear scan that returns the first node with the key; -1 finds none, because every copied
  // key comes from the core's items.
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].Key == key) return createIndex(nodes_[i].Row, 0, static_cast<quintptr>(i));
  return {};
}

QModelIndex ProjectTreeModel::SelectedIndex() const { return IndexOfKey(selectedKey_); }

bool ProjectTreeModel::Expanded(const QModelIndex& index) const {
  const Node* n = NodeAt(index);
  return n && n->Expanded;
}

}  // namespace takeoff::qtui
