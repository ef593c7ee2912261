#pragma once
// The report preview on screen: a modal window over ui::ReportPreview with the page
// view, the tool bar (paging, page number, zoom, find, page setup, print, exports,
// close) and the outline pane of the grouped layouts. It shows only what the
// controller publishes and closes itself when the controller closes the preview.
#include <vector>

#include <QDialog>

#include "ui/change_channel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QTreeWidget;

namespace takeoff::ui { class MainController; }

namespace takeoff::report { struct Page; }

namespace takeoff::qtui {

// One page at a scale, the find hits marked (the current one stronger).
class ReportPageView : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  void Show(const report::Page* page, double scale, std::vector<int> hits, int currentHit);
  double PageScale() const { return scale_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  const report::Page* page_ = nullptr;
  double scale_ = 1;
  std::vector<int> hits_;
  int current_ = -1;
};

class ReportPreviewDialog : public QDialog {
  Q_OBJECT
public:
  ReportPreviewDialog(ui::MainController& controller, QWidget* parent);
  ~ReportPreviewDialog() override;

  ReportPageView* PageView() const { return view_; }
  QSpinBox* PageBox() const { return pageBox_; }
  QComboBox* ZoomBox() const { return zoomBox_; }
  QLineEdit* FindBox() const { return findBox_; }
  QLabel* HitsLabel() const { return hitsLabel_; }
  QTreeWidget* OutlinePane() const { return outline_; }
  // The scale the page is shown at (1: a page pixel a screen pixel).
  double Scale() const;

protected:
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Changed(const ui::Change& change);
  void FollowDocument();
  void FollowState();
  void ApplyScale();
  void PageSetup();
  void FindFromBox();

  ui::MainController& c_;
  ReportPageView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  QLabel* pagesLabel_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QLineEdit* findBox_ = nullptr;
  QLabel* hitsLabel_ = nullptr;
  QTreeWidget* outline_ = nullptr;
  bool following_ = false;
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
