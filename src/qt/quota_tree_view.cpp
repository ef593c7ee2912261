/*
 * Puts a quota::QuotaTree on screen. The model asks Source for the tree on every call, and each
 * index holds its node number as the internal id. Node 0 is the only top-level row. rowOf_ caches
 * each node's row among its siblings, and IndexOf and parent depend on it, so Reset must run after
 * the tree changes. The view sends the current node, double-clicks and typed keys out as signals.
 * The flag following_ stops its own changes of the current node in Reset and Follow from being
 * sent as nodeSelected.
 */
#include "qt/quota_tree_view.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "qt/icons.h"
#include "qt/qt_text.h"

namespace takeoff::qtui {

QuotaTreeModel::QuotaTreeModel(Source source, QObject* parent)
    : QAbstractItemModel(parent), source_(std::move(source)) {
  Reset();
}

void QuotaTreeModel::Reset() {
  beginResetModel();
  const quota::QuotaTree& t = Tree();
  // Every entry starts at 0. The root is nobody's child, so it keeps row 0, which matches its
  // place at the top level. For example, if node 3 has children {5, 7}, then rowOf_[5] is 0 and
  // rowOf_[7] is 1.
  rowOf_.assign(static_cast<std::size_t>(t.Size()), 0);
  for (int n = 0; n < t.Size(); ++n) {
    const std::vector<int>& children = t.Node(n).Children;
    for (std::size_t r = 0; r < children.size(); ++r) rowOf_[static_cast<std::size_t>(children[r])] = static_cast<int>(r);
  }
  endResetModel();
}

int QuotaTreeModel::RowInParent(int node) const {
  return node >= 0 && node < static_cast<int>(rowOf_.size()) ? rowOf_[static_cast<std::size_t>(node)] : 0;
}

QModelIndex QuotaTreeModel::IndexOf(int node) const {
  if (node < 0 || node >= Tree().Size()) return {};
  return createIndex(RowInParent(node), 0, static_cast<quintptr>(node));
}

QModelIndex QuotaTreeModel::IndexOfId(std::int32_t id) const { return IndexOf(Tree().IndexOfId(id)); }

std::int32_t QuotaTreeModel::NodeId(const QModelIndex& index) const {
  const int node = Node(index);
  // Returns -1 for an invalid index or a node outside the tree.
  return node >= 0 && node < Tree().Size() ? Tree().Node(node).Id : -1;
}

QModelIndex QuotaTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const quota::QuotaTree& t = Tree();
  // The top level has only the root, and only when the tree is not empty.
  if (!parent.isValid()) return row == 0 && !t.Empty() ? createIndex(0, 0, quintptr{0}) : QModelIndex();
  const std::vector<int>& children = t.Node(Node(parent)).Children;
  if (row >= static_cast<int>(children.size())) return {};
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
}

QModelIndex QuotaTreeModel::parent(const QModelIndex& child) const {
  const int node = Node(child);
  // An invalid index gives -1 and the root is node 0, so neither has a parent. For any other node,
  // the parent's row comes from rowOf_ through IndexOf.
  if (node <= 0 || node >= Tree().Size()) return {};
  return IndexOf(Tree().Node(node).Parent);
}

int QuotaTreeModel::rowCount(const QModelIndex& parent) const {
  const quota::QuotaTree& t = Tree();
  if (!parent.isValid()) return t.Empty() ? 0 : 1;
  const int node = Node(parent);
  return node >= 0 && node < t.Size() ? static_cast<int>(t.Node(node).Children.size()) : 0;
}

int QuotaTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant QuotaTreeModel::data(const QModelIndex& index, int role) const {
  const int node = Node(index);
  if (node < 0 || node >= Tree().Size()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return FromCp936(Tree().Node(node).Text);
  // The icon is chosen by the node's kind, passed on as an int.
  if (role == Qt::DecorationRole) return QuotaIcon(static_cast<int>(Tree().Kind(node)));
  return {};
}

QuotaTreeView::QuotaTreeView(QuotaTreeModel::Source source, QWidget* parent)
    : QTreeView(parent), model_(new QuotaTreeModel(std::move(source), this)) {
  setModel(model_);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The item texts are long: the view scrolls sideways instead of cutting them.
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
    if (!following_) emit nodeSelected(QuotaTreeModel::Node(cur));
  });
  connect(this, &QTreeView::doubleClicked, this,
          [this](const QModelIndex& i) { emit nodeDoubleClicked(QuotaTreeModel::Node(i)); });
}

void QuotaTreeView::Reset(int selected) {
  // The chapters the user unfolded stay unfolded when the same library is shown anew
  // (a supplementary item added or deleted).
  std::vector<std::int32_t> unfolded;
  // Walks the tree from the root and records the Id of each expanded node below it. Ids are used
  // because after the rebuild they are mapped back through IndexOfId. A folded node's subtree is
  // not walked.
  std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& i) {
    for (int r = 0; r < model_->rowCount(i); ++r) {
      const QModelIndex c = model_->index(r, 0, i);
      if (!isExpanded(c)) continue;
      unfolded.push_back(model_->NodeId(c));
      collect(c);
    }
  };
  const QString root = model_->rowCount() > 0 ? model_->index(0, 0).data().toString() : QString();
  collect(model_->index(0, 0));
  following_ = true;
  model_->Reset();
  if (model_->rowCount() > 0) {
    const QModelIndex top = model_->index(0, 0);
    expand(top);
    // The unfolded nodes come back only when the new root shows the same text as the old one.
    if (top.data().toString() == root)
      for (std::int32_t id : unfolded) expand(model_->IndexOfId(id));
  }
  // Follow runs after following_ is cleared because it sets the flag itself.
  following_ = false;
  Follow(selected);
}

void QuotaTreeView::Follow(int selected) {
  const QModelIndex i = model_->IndexOf(selected);
  // Nothing happens for a node with no index or one that is already current.
  if (!i.isValid() || currentIndex() == i) return;
  following_ = true;
  setCurrentIndex(i);
  scrollTo(i);
  following_ = false;
}

void QuotaTreeView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    emit keyTyped('\r');
    return;
  }
  const QString text = event->text();
  // Enter becomes '\r'. A single character from 32 to 127 typed without Ctrl or Alt is sent as
  // keyTyped and never reaches the tree's own key handling. Other keys, such as the arrows, keep
  // their default behaviour.
  if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 128 &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    emit keyTyped(static_cast<char>(text[0].unicode()));
    return;
  }
  QTreeView::keyPressEvent(event);
}

}  // namespace takeoff::qtui
