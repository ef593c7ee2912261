#pragma once
// Small parts the panes of the main window share: the 宋体 font by pixel size, the
// 28-pixel bars and the titled panes of the left column.
#include <QColor>
#include <QFont>
#include <QString>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace takeoff::qtui {

inline const QColor kPaleYellow(255, 255, 225);

QFont SongTi(int pixels, bool bold = false);

// A bar of the left column or the formula bar, 28 pixels high; `layout` is its row.
QWidget* Bar(QWidget* parent, QHBoxLayout*& layout);

// A pane of the left column: a column whose first row is a bar headed by a bold
// title. The pane's column and the bar's row come back for the caller to fill.
QWidget* TitledPane(QWidget* parent, const QString& title, QVBoxLayout*& column, QHBoxLayout*& bar);

}  // namespace takeoff::qtui
