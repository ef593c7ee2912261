/*
 * Builds the shared pieces of the main window's left column. SongTi makes a 宋体 font sized in
 * pixels, and Bar makes a fixed 28-pixel row with tight margins. TitledPane puts such a bar,
 * headed by a bold 14-pixel label, as the first row of a column with no margins.
 */
#include "qt/pane_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace takeoff::qtui {

QFont SongTi(int pixels, bool bold) {
  QFont f(QStringLiteral("宋体"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

QWidget* Bar(QWidget* parent, QHBoxLayout*& layout) {
  auto* bar = new QWidget(parent);
  bar->setFixedHeight(28);
  layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(2);
  return bar;
}

QWidget* TitledPane(QWidget* parent, const QString& title, QVBoxLayout*& column, QHBoxLayout*& bar) {
  auto* pane = new QWidget(parent);
  column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* b = Bar(pane, bar);
  auto* label = new QLabel(title, b);
  label->setFont(SongTi(14, true));
  bar->addWidget(label);
  column->addWidget(b);
  return pane;
}

}  // namespace takeoff::qtui
