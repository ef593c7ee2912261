#include "qt/icons.h"

#include <array>

#include <QFile>

namespace takeoff::qtui {

QIcon CommandIcon(const std::string& name) {
  const QString path = QStringLiteral(":/icons/%1.svg").arg(QString::fromStdString(name));
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon NodeIcon(int index) {
  if (index < 0 || index > 7) return {};
  // One icon per kind for the whole run: an icon keeps the pixmaps it has drawn, so
  // the tree's repaints draw no picture twice.
  static const std::array<QIcon, 8> icons = [] {
    std::array<QIcon, 8> made;
    for (int i = 0; i < 8; ++i) made[static_cast<std::size_t>(i)] = CommandIcon("Node" + std::to_string(i));
    return made;
  }();
  return icons[static_cast<std::size_t>(index)];
}

QIcon QuotaIcon(int index) {
  if (index < 0 || index > 2) return {};
  static const std::array<QIcon, 3> icons = {CommandIcon("Quota0"), CommandIcon("Quota1"), CommandIcon("Quota2")};
  return icons[static_cast<std::size_t>(index)];
}

}  // namespace takeoff::qtui
