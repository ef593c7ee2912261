#pragma once
// Item views' cells that hold one axis-label character, painted as circled labels.
#include <QStyledItemDelegate>

namespace takeoff::qtui {

// Paints items whose whole text is one axis-label character as a circled label;
// every other item as usual.
class AxisLabelDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace takeoff::qtui
