#pragma once
// The project tree's item model. It shows a copy of the core's tree taken when the
// controller says the tree was made anew, so a paint between a change of the tree
// and the event never reaches an item that is gone. Items are known by node key.
#include <QAbstractItemModel>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/change_channel.h"

namespace takeoff::ui { class MainController; }
namespace takeoff::tree { class TreeItem; }

namespace takeoff::qtui {

class ProjectTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit ProjectTreeModel(ui::MainController& controller, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The node key an index shows, -1 for none.
  std::int32_t Key(const QModelIndex& index) const;
  QModelIndex IndexOfKey(std::int32_t key) const;
  // The index of the core's selected node.
  QModelIndex SelectedIndex() const;
  // Whether the node was shown unfolded when the copy was taken (the root always).
  bool Expanded(const QModelIndex& index) const;

signals:
  // The tree was made anew: the view unfolds the nodes and follows the selection.
  void treeReset();
  // The selected node moved.
  void selectionMoved();

private:
  struct Node {
    std::int32_t Key = 0;
    QString Text;
    int Image = 0, SelectedImage = 0;
    bool Expanded = false;
    int Parent = -1;  // index into nodes_, -1 for the root
    int Row = 0;      // among its parent's children
    std::vector<int> Children;
  };
  void Copy();
  int Add(const tree::TreeItem& item, int parent, int row);
  const Node* NodeAt(const QModelIndex& index) const;
  void Changed(const ui::Change& change);

  ui::MainController& c_;
  std::vector<Node> nodes_;  // nodes_[0] is the root
  std::int32_t selectedKey_ = -1;
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
