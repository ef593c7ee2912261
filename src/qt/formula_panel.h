#pragma once
// The formula-library panel below the record grid: the parameter grid, the template's
// picture, the list of formula items, the record's annotation boxes with the copies,
// coefficient and addition boxes, and the group tabs of the formula libraries, which
// choose the group whose templates the panel offers.
#include <QWidget>

#include "ui/change_channel.h"

class QListWidget;
class QTabBar;
class QTableWidget;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class AnnotationFields;
class DbImage;

class FormulaPanel : public QWidget {
  Q_OBJECT
public:
  FormulaPanel(ui::MainController& controller, QWidget* parent);

  QWidget* ParameterGrid() const { return parameterGrid_; }
  AnnotationFields* Annotations() const { return annotations_; }
  DbImage* ShapeImage() const { return shapeImage_; }
  QTabBar* Tabs() const { return tabs_; }

private:
  void FollowTabs();
  void FollowItems(bool reset);
  void FollowParameters();

  ui::MainController& c_;
  QTabBar* tabs_ = nullptr;
  QListWidget* items_ = nullptr;
  QTableWidget* params_ = nullptr;
  bool following_ = false;
  ui::Subscription subscription_, templateSubscription_;
  QWidget* parameterGrid_ = nullptr;
  AnnotationFields* annotations_ = nullptr;
  DbImage* shapeImage_ = nullptr;
};

}  // namespace takeoff::qtui
