#pragma once
// The quota quick-search popup over the record grid (Panel2): the ticked list of
// matching quota lines (ListBox1) and the pattern box below it (Edit2). It shows the
// quota pane's popup state and forwards keys, ticks, double-clicks and the focus
// leaving it.
#include <QFrame>

#include "ui/change_channel.h"

class QLineEdit;
class QListView;

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class QuotaLinesModel;

class QuotaPopup : public QFrame {
  Q_OBJECT
public:
  QuotaPopup(ui::MainController& controller, QWidget* parent);
  QListView* List() const { return list_; }
  QLineEdit* PatternBox() const { return edit_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Changed(const ui::Change& change);
  void Follow();
  void FocusMoved(QWidget* old, QWidget* now);

  ui::MainController& c_;
  QuotaLinesModel* model_;
  QListView* list_;
  QLineEdit* edit_;
  bool following_ = false;
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
