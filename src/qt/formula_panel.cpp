#include "qt/formula_panel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qt/annotation_fields.h"
#include "qt/db_image.h"

namespace takeoff::qtui {

FormulaPanel::FormulaPanel(ui::MainController& controller, QWidget* parent) : QWidget(parent) {
  setFixedHeight(213);
  auto* pl = new QVBoxLayout(this);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->setSpacing(0);
  auto* params = new QTableWidget(1, 8, this);
  params->setObjectName(QStringLiteral("StrG"));
  params->setFixedHeight(60);
  params->setEnabled(false);
  parameterGrid_ = params;
  pl->addWidget(params);
  auto* lower = new QWidget(this);
  lower->setFixedHeight(127);
  auto* ll = new QHBoxLayout(lower);
  ll->setContentsMargins(0, 0, 0, 0);
  // The current template's picture; black (an empty shape) until a library is loaded.
  shapeImage_ = new DbImage(QSize(120, 120), lower);
  shapeImage_->setObjectName(QStringLiteral("MyDBImage"));
  shapeImage_->setToolTip(QStringLiteral("点击后可选择相应的图形"));
  shapeImage_->SetPicField("Pic");
  shapeImage_->SetPicNameField("PicName");
  ll->addWidget(shapeImage_);
  auto* items = new QListWidget(lower);
  items->setToolTip(QStringLiteral("选择需要计算的项目"));
  ll->addWidget(items, 1);
  annotations_ = new AnnotationFields(controller, QString(), lower);
  annotations_->setFixedWidth(416);
  ll->addWidget(annotations_);
  pl->addWidget(lower);
  auto* tabs = new QTabBar(this);
  tabs->setShape(QTabBar::RoundedSouth);
  pl->addWidget(tabs);
}

}  // namespace takeoff::qtui
