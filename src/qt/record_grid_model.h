#pragma once
// The record grid's item model: the current node's records as the controller shows
// them. It follows the controller's change events; typing into a cell goes to the
// controller. Only the rows on screen are read, as the view asks for them.
#include <QAbstractTableModel>

#include "ui/change_channel.h"

namespace takeoff::ui { class MainController; }

namespace takeoff::qtui {

class RecordGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit RecordGridModel(ui::MainController& controller, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The view's cell for the controller's current record and column.
  QModelIndex CurrentIndex() const;

signals:
  // The rows were made anew (after the reset): the view follows the current cell.
  void rowsMadeAnew();

private:
  void Changed(const ui::Change& change);
  void Reset();

  ui::MainController& c_;
  int rows_ = 0;                // the row count the view was last told
  bool committing_ = false;     // a cell editor is handing its text over
  bool resetWaiting_ = false;
  ui::Subscription subscription_;
};

}  // namespace takeoff::qtui
