/*
 * Paints list items whose whole text is one axis-label character. The usual background and
 * selection are drawn with the text removed, then a circled label is drawn in the text colour in a
 * square at the left of the text area. Any other item is painted normally.
 */
#include "qt/axis_label_delegate.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "qt/fonts.h"

namespace takeoff::qtui {

void AxisLabelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QList<uint> ucs = index.data(Qt::DisplayRole).toString().toUcs4();
  // Text of more than one code point, or of none, gives 0, which IsAxisLabel rejects.
  const char32_t c = ucs.size() == 1 ? static_cast<char32_t>(ucs.front()) : 0;
  if (!IsAxisLabel(c)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  opt.text.clear();
  const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
  painter->save();
  painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(opt.font);
  const qreal side = std::min<qreal>(textRect.height(), textRect.width());
  DrawAxisLabel(*painter, QRectF(textRect.left(), textRect.top(), side, textRect.height()), c);
  painter->restore();
}

}  // namespace takeoff::qtui
