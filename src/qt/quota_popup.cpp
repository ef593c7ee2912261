/*
 * Shows the quota pane's popup state in a frame: a list model and a pattern box. The model copies
 * the pane's popup lines but reads the ticks from the pane each time a row is drawn. Edits to the
 * pattern, moves of the current row, double-clicks, ticks, keys typed in the list and the focus
 * leaving the popup all go to the controller's quota pane. PopupChanged notifications come back
 * through the subscription into Follow, which updates the lines, the pattern text, the current row
 * and whether the popup is visible. The flag following_ stops Follow's own setCurrentIndex from
 * being sent back as a user selection.
 */
#include "qt/quota_popup.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "qt/qt_text.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {

// The popup's lines with their ticks, as the quota pane holds them.
class QuotaLinesModel : public QAbstractListModel {
public:
  QuotaLinesModel(ui::MainController& c, QObject* parent) : QAbstractListModel(parent), c_(c) {}

  // A full reset happens only when the lines differ from the copy in shown_. If the lines are the
  // same, only the ticks can differ, so every row is repainted for CheckStateRole; with 5 lines
  // that is rows 0 to 4. An empty list is skipped because index(-1) would be invalid.
  void Follow() {
    const std::vector<std::string>& lines = c_.Quota().PopupLines();
    if (lines != shown_) {
      beginResetModel();
      shown_ = lines;
      endResetModel();
    } else if (!shown_.empty()) {
      emit dataChanged(index(0), index(static_cast<int>(shown_.size()) - 1), {Qt::CheckStateRole});
    }
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
  }

  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid() || i.row() >= static_cast<int>(shown_.size())) return {};
    if (role == Qt::DisplayRole) return FromCp936(shown_[static_cast<std::size_t>(i.row())]);
    // A row past the end of the pane's tick vector shows as unchecked.
    if (role == Qt::CheckStateRole) {
      const std::vector<bool>& ticks = c_.Quota().Ticks();
      const auto r = static_cast<std::size_t>(i.row());
      return r < ticks.size() && ticks[r] ? Qt::Checked : Qt::Unchecked;
    }
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& i) const override {
    return QAbstractListModel::flags(i) | Qt::ItemIsUserCheckable;
  }

  // The tick goes to the pane and shown_ is left as it is. data() reads the check state back from
  // the pane's Ticks.
  bool setData(const QModelIndex& i, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || !i.isValid()) return false;
    c_.Quota().TickPopupRow(i.row(), value.toInt() == Qt::Checked);
    return true;
  }

private:
  ui::MainController& c_;
  std::vector<std::string> shown_;
};

QuotaPopup::QuotaPopup(ui::MainController& controller, QWidget* parent)
    : QFrame(parent), c_(controller), model_(new QuotaLinesModel(controller, this)) {
  setObjectName(QStringLiteral("Panel2"));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  list_ = new QListView(this);
  list_->setObjectName(QStringLiteral("ListBox1"));
  list_->setModel(model_);
  list_->setUniformItemSizes(true);
  list_->setFont(QFont(QStringLiteral("宋体"), 9));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The filter takes Backspace, Enter and printable keys away from the list's own key handling
  // (see eventFilter).
  list_->installEventFilter(this);
  layout->addWidget(list_, 1);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("Edit2"));
  layout->addWidget(edit_);
  resize(500, 240);
  // The popup starts hidden; Follow decides when it is shown.
  hide();

  // textEdited fires only for the user's edits and not for the setText in Follow, so syncing the
  // box sends nothing back to the pane.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (const std::optional<std::string> text = TryToCp936(t))
      c_.Quota().TypePattern(*text);
    else
      c_.RefuseCharacter(FirstOutsideCodePage(t));
  });
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
    if (!following_ && cur.isValid()) c_.Quota().SelectPopupRow(cur.row());
  });
  connect(list_, &QListView::doubleClicked, this,
          [this](const QModelIndex& i) { c_.Quota().PopupDoubleClicked(i.row()); });
  // The focus is watched across the whole application, because leaving the popup can land on any
  // widget.
  connect(qApp, &QApplication::focusChanged, this, &QuotaPopup::FocusMoved);
  subscription_ = ui::Subscription(c_.Quota().Changes(), [this](const ui::Change& c) { Changed(c); });
}

void QuotaPopup::Changed(const ui::Change& change) {
  if (change.Kind == ui::ChangeKind::PopupChanged) Follow();
}

void QuotaPopup::Follow() {
  following_ = true;
  const ui::QuotaPane& q = c_.Quota();
  model_->Follow();
  const QString pattern = FromCp936(q.Pattern());
  if (edit_->text() != pattern) edit_->setText(pattern);
  // A negative PopupRow clears the current row.
  const QModelIndex row = q.PopupRow() >= 0 ? model_->index(q.PopupRow()) : QModelIndex();
  if (list_->currentIndex() != row) {
    list_->setCurrentIndex(row);
    if (row.isValid()) list_->scrollTo(row);
  }
  const bool wasShown = isVisible();
  setVisible(q.PopupShown());
  following_ = false;
  if (q.PopupShown()) {
    raise();
    // The focus moves to the list only when the popup has just appeared, so later updates while it
    // is open leave the focus in the pattern box.
    if (!wasShown) list_->setFocus();
  }
}

bool QuotaPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace) {
      c_.Quota().PopupKey(ui::QuotaPane::kBackspace);
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      c_.Quota().PopupKey(ui::QuotaPane::kEnter);
      return true;
    }
    // Other keys, such as the arrows, go on to the list. A move of the list's current row then
    // reaches SelectPopupRow through currentChanged.
    const QString t = key->text();
    if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() <= 128 &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      c_.Quota().PopupKey(static_cast<char>(t[0].unicode()));
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void QuotaPopup::FocusMoved(QWidget* old, QWidget* now) {
  // Leaving the list and the pattern box gives the ticked lines to records.
  if (!isVisible() || !old || !isAncestorOf(old) || (now && isAncestorOf(now))) return;
  // Another window (a dialog, a message) taking the focus for a while is no leaving.
  if (!now || now->window() != window()) return;
  // For example, the focus moving from the list to the record grid in the same window ends up
  // here, while moving to the pattern box returned earlier.
  c_.Quota().LeavePopup();
}

}  // namespace takeoff::qtui
