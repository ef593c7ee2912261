#pragma once
// The right side of the main window: the formula bar (the bracket button with the
// function menu, and the field box that edits the current column of the current
// record), the record grid, the formula-library panel, and the floating formula edit
// box and annotation panel over them. Each box forwards the user's typing to the
// controller and shows what its change events say.
#include <QWidget>

#include <vector>

#include "ui/change_channel.h"

class QAction;
class QLineEdit;
class QTextEdit;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class AnnotationFields;
class FormulaPanel;
class RecordGridModel;
class RecordGridView;
class ThumbnailPanel;

class RecordArea : public QWidget {
  Q_OBJECT
public:
  // `bracket` is the bracket command, `functions` the entries of its menu.
  RecordArea(ui::MainController& controller, QAction* bracket, const std::vector<QAction*>& functions,
             QWidget* parent);
  ~RecordArea() override;

  RecordGridView* Grid() const { return grid_; }
  QLineEdit* FieldBox() const { return fieldBox_; }
  QTextEdit* FormulaBox() const { return formulaBox_; }
  FormulaPanel* Panel() const { return panel_; }
  ThumbnailPanel* Thumbnails() const { return thumbnails_; }
  QWidget* AnnotationPanel() const { return annotationPanel_; }

signals:
  // A right click on the grid at global `at`, over `column` (-1: no cell).
  void gridMenuRequested(const QPoint& at, int column);

private:
  QWidget* BuildFormulaBar(QAction* bracket, const std::vector<QAction*>& functions);
  void BuildFormulaBox();
  void BuildAnnotationPanel();
  void Changed(const ui::Change& change);
  void ShowFieldBox(bool force);
  void ShowFormulaBoxText(bool force);
  void FollowFormulaBox();
  void FollowAnnotationPanel();
  void FieldBoxEdited(const QString& text);
  void FormulaBoxClosed(bool enter);
  void FocusMoved(QWidget* to);

  ui::MainController& c_;
  RecordGridModel* model_ = nullptr;
  RecordGridView* grid_ = nullptr;
  QLineEdit* fieldBox_ = nullptr;
  QTextEdit* formulaBox_ = nullptr;
  FormulaPanel* panel_ = nullptr;
  ThumbnailPanel* thumbnails_ = nullptr;
  QWidget* annotationPanel_ = nullptr;
  AnnotationFields* panelFields_ = nullptr;
  bool loadingFormulaBox_ = false;
  bool showingFieldBox_ = false;
  ui::Subscription subscription_;
  QMetaObject::Connection focusWatch_;
};

}  // namespace takeoff::qtui
