#pragma once
// The door and window window TfmSetWin on screen: a modal dialog over the openings
// controller. The catalogue of opening types on top; below it the page "录入门窗"
// (the type's shape, its parameters and boxes) and the page "布置门窗" (the types
// placed on the current record). It closes itself when the controller closes the
// window.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDialog>
#include <QMetaObject>

#include "ui/change_channel.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class DbImage;
class OpeningsCatalogueModel;
class OpeningsParameterModel;
class OpeningsPlacementModel;
class PicDrawGrid;

class OpeningsDialog : public QDialog {
  Q_OBJECT
public:
  OpeningsDialog(ui::MainController& controller, QWidget* parent);
  ~OpeningsDialog() override;

  QSize sizeHint() const override;

  QTableView* Catalogue() const { return catalogue_; }
  QTabWidget* Pages() const { return pages_; }
  DbImage* ShapeImage() const { return shape_; }
  PicDrawGrid* Thumbnails() const { return thumbnails_; }
  QTableView* ParameterGrid() const { return params_; }
  QTableView* PlacementGrid() const { return placements_; }
  // The boxes by field: the type's Name, Num, GL, MemText; the placement's Num,
  // SideWidth, G (as "PlaceNum", "SideWidth", "G").
  QLineEdit* Box(const std::string& name) const;
  // The placement's switches by field (ifTop, ifgetS, ifgetGL, ifgetL, ifgetSideS).
  QCheckBox* Switch(const std::string& field) const;
  QButtonGroup* SideChoice() const { return side_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

private:
  QWidget* BuildEnterPage();
  QWidget* BuildPlacePage();
  // A box that hands its text to `commit` when editing finishes; with `step` its two
  // arrow buttons step the number by +1 and -1.
  QWidget* FieldBox(QWidget* parent, const std::string& name, std::function<void(const std::string&)> commit,
                    std::function<void(int)> step);

  void Changed(const ui::Change& change);
  void FollowBoxes();
  void FollowRows();
  void ShowThumbnails();
  void PlaceThumbnails();
  void FocusChanged(QWidget* old, QWidget* now);
  // The parameter cell and the box being typed into hand their text over.
  void CommitEdits();
  void CloseWindow();

  ui::MainController& c_;
  OpeningsCatalogueModel* catalogueModel_;
  OpeningsParameterModel* paramModel_;
  OpeningsPlacementModel* placementModel_;
  QTableView* catalogue_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* enterPage_ = nullptr;
  DbImage* shape_ = nullptr;
  PicDrawGrid* thumbnails_ = nullptr;
  bool thumbnailsFilled_ = false;
  QTableView* params_ = nullptr;
  QTableView* placements_ = nullptr;
  QButtonGroup* side_ = nullptr;
  QPushButton* totals_ = nullptr;
  std::map<std::string, QLineEdit*> boxes_;
  std::map<std::string, QCheckBox*> switches_;
  std::vector<QWidget*> placementControls_;
  bool following_ = false;
  QMetaObject::Connection focusConnection_;
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
