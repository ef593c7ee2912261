#pragma once
// A quota tree on screen: the model over a controller's quota::QuotaTree (the main
// window's TV2 and the batch window's copy) and the view that forwards selection,
// double-clicks and typed keys.
#include <QAbstractItemModel>
#include <QTreeView>

#include <functional>

#include "quota/quota_tree.h"

namespace takeoff::qtui {

class QuotaTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  using Source = std::function<const quota::QuotaTree&()>;
  QuotaTreeModel(Source source, QObject* parent);

  // The tree was made anew.
  void Reset();
  QModelIndex IndexOf(int node) const;
  QModelIndex IndexOfId(std::int32_t id) const;
  std::int32_t NodeId(const QModelIndex& index) const;
  static int Node(const QModelIndex& index) { return index.isValid() ? static_cast<int>(index.internalId()) : -1; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  const quota::QuotaTree& Tree() const { return source_(); }
  int RowInParent(int node) const;

  Source source_;
  std::vector<int> rowOf_;  // each node's row among its siblings
};

class QuotaTreeView : public QTreeView {
  Q_OBJECT
public:
  QuotaTreeView(QuotaTreeModel::Source source, QWidget* parent);
  QuotaTreeModel* Model() const { return model_; }
  // Shows the tree anew, the root unfolded, and the node `selected` current.
  void Reset(int selected);
  void Follow(int selected);

signals:
  void nodeSelected(int node);
  void nodeDoubleClicked(int node);
  // A printable character or Enter ('\r') typed in the tree.
  void keyTyped(char key);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QuotaTreeModel* model_;
  bool following_ = false;
};

}  // namespace takeoff::qtui
