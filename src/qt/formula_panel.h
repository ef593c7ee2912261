#pragma once
// The formula-library panel below the record grid: the parameter grid, the template's
// picture, the list of formula items, the record's annotation boxes with the copies,
// coefficient and addition boxes, and the group tabs. The formula library itself
// comes later; its parts stand empty.
#include <QWidget>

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

private:
  QWidget* parameterGrid_ = nullptr;
  AnnotationFields* annotations_ = nullptr;
  DbImage* shapeImage_ = nullptr;
};

}  // namespace takeoff::qtui
