/*
 * Builds the annotation grid from editable combo boxes, the copies spin box and the coefficient
 * and addition line edits, and routes every user edit through Edited to the controller as code
 * page 936 text. The controller's BoxesChanged events call Refresh, which writes the record's
 * values back while loading_ is set, so those writes are not sent back as typing. The template
 * panel's BoxesChanged events call FollowAdjustBoxes for coefficient and addition. One event
 * filter serves all boxes: Enter moves the focus on, focus-in names the insertion target by object
 * name, and leaving the note box reports its text and resets the selection.
 */
#include "qt/annotation_fields.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

#include "ui/main_controller.h"
#include "ui/template_panel.h"
#include "qt/axis_label_delegate.h"
#include "qt/fonts.h"
#include "qt/qt_text.h"

namespace takeoff::qtui {
namespace {

// The copies box: a record without a count shows an empty box, whose spin buttons make
// it 1 before they count up or down.
class CopiesBox : public QSpinBox {
public:
  // The range's minimum doubles as the empty marker: textFromValue shows it as an empty box and
  // valueFromText maps blank text to it.
  static constexpr int kEmpty = std::numeric_limits<int>::min();

  // The range starts at kEmpty so setValue(kEmpty) is not clamped; every int above it, zero and
  // negatives included, is a count.
  explicit CopiesBox(QWidget* parent) : QSpinBox(parent) { setRange(kEmpty, std::numeric_limits<int>::max()); }

  void stepBy(int steps) override {
    // From empty, a step in either direction gives 1 instead of kEmpty + steps (one up step would
    // otherwise give INT_MIN + 1).
    if (value() == kEmpty)
      setValue(1);
    else
      QSpinBox::stepBy(steps);
  }

protected:
  QValidator::State validate(QString& text, int& pos) const override {
    // Blank or whitespace-only text is Acceptable so the user can clear the box; other text gets
    // the normal integer check.
    return text.trimmed().isEmpty() ? QValidator::Acceptable : QSpinBox::validate(text, pos);
  }
  int valueFromText(const QString& text) const override {
    return text.trimmed().isEmpty() ? kEmpty : QSpinBox::valueFromText(text);
  }
  QString textFromValue(int value) const override { return value == kEmpty ? QString() : QSpinBox::textFromValue(value); }
  StepEnabled stepEnabled() const override {
    // An empty box enables both arrows so that stepBy can turn it into 1.
    if (value() == kEmpty) return StepUpEnabled | StepDownEnabled;
    if (value() == kEmpty + 1) return StepUpEnabled;  // counting down never empties the box
    return QSpinBox::stepEnabled();
  }
};

// Medium grey while coefficient and addition take no value (two or more sub-items).
const QColor kAdjustOff(160, 160, 164);

}  // namespace

AnnotationFields::AnnotationFields(ui::MainController& controller, const QString& prefix, QWidget* parent)
    : QWidget(parent), c_(controller) {
  loading_ = true;  // building the boxes is no typing
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(2);
  // One editable combo box for each field that ui::AnnotationBoxes lists, stored in combos_ by
  // field name; the grid placement below looks them up by those names.
  for (const ui::AnnotationBox& b : ui::AnnotationBoxes()) {
    QComboBox* box = AddCombo(b.Field);
    // The prefix keeps the names of the two copies apart; eventFilter sends these names to the
    // controller as the insertion target.
    box->setObjectName(prefix + QString::fromLatin1(b.Field));
    box->setToolTip(FromCp936(b.Hint));
  }
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  grid->addWidget(label("纵 轴"), 0, 0);
  grid->addWidget(combos_["AX1"], 0, 1);
  grid->addWidget(label("→"), 0, 2);
  grid->addWidget(combos_["AX2"], 0, 3);
  grid->addWidget(label("横 轴"), 1, 0);
  grid->addWidget(combos_["AX3"], 1, 1);
  grid->addWidget(label("→"), 1, 2);
  grid->addWidget(combos_["AX4"], 1, 3);
  grid->addWidget(label("图/号"), 2, 0);
  grid->addWidget(combos_["TU"], 2, 1);
  grid->addWidget(label("/"), 2, 2);
  grid->addWidget(combos_["TH"], 2, 3);
  grid->addWidget(label("注 释"), 3, 0);
  grid->addWidget(combos_["BDSZS"], 3, 1, 1, 3);

  copies_ = new CopiesBox(this);
  copies_->setObjectName(prefix + "BDSNum");
  coefficient_ = new QLineEdit(this);
  coefficient_->setObjectName(prefix + "XSVal");
  addition_ = new QLineEdit(this);
  addition_->setObjectName(prefix + "AddVal");
  // Copies, coefficient and addition sit in columns 4 and 5 of rows 0 to 2, and the two buttons
  // sit in row 3.
  grid->addWidget(label("复 件 数"), 0, 4);
  grid->addWidget(copies_, 0, 5);
  grid->addWidget(label("系数调整"), 1, 4);
  grid->addWidget(coefficient_, 1, 5);
  grid->addWidget(label("增减调整"), 2, 4);
  grid->addWidget(addition_, 2, 5);
  auto* clear = new QPushButton(QStringLiteral("清除数据"), this);
  clear->setObjectName(prefix + "SpeedButton13");
  auto* generate = new QPushButton(QStringLiteral("生成算式"), this);
  generate->setObjectName(prefix + "BitBtn1");
  generate->setToolTip(QStringLiteral("生成算式（Ctrl+Enter）"));
  grid->addWidget(clear, 3, 4);
  grid->addWidget(generate, 3, 5);
  // Both buttons act on the template panel; these boxes catch up only through the change
  // subscriptions below.
  connect(clear, &QPushButton::clicked, this, [this] { c_.Templates().ClearData(); });
  connect(generate, &QPushButton::clicked, this, [this] { c_.Templates().Generate(); });

  for (QLineEdit* e : {coefficient_, addition_}) {
    // The filter restricts the keys typed into these two boxes and moves the focus on Enter.
    e->installEventFilter(this);
    const char* field = e == coefficient_ ? "XSVal" : "AddVal";
    // Typed or changed through the text commands: either goes to the record.
    connect(e, &QLineEdit::textChanged, this, [this, field](const QString& t) { Edited(field, t); });
  }
  copies_->installEventFilter(this);
  connect(copies_, &QSpinBox::valueChanged, this,
          [this](int v) { Edited("BDSNum", v == CopiesBox::kEmpty ? QString() : QString::number(v)); });
  subscription_ = ui::Subscription(c_.Changes(), [this](const ui::Change& c) {
    // The change's Force flag is passed on, so the controller can overwrite even a box that has
    // the focus.
    if (c.Kind == ui::ChangeKind::BoxesChanged) Refresh(c.Force);
  });
  // The palette is taken before FollowAdjustBoxes first greys the boxes, so enabling them later
  // restores the original look.
  adjustOn_ = coefficient_->palette();
  templateSubscription_ = ui::Subscription(c_.Templates().Changes(), [this](const ui::Change& c) {
    if (c.Kind == ui::ChangeKind::BoxesChanged) FollowAdjustBoxes();
  });
  // Both run once so the boxes show the current record before any change event arrives.
  Refresh();
  FollowAdjustBoxes();
}

void AnnotationFields::FollowAdjustBoxes() {
  const bool on = c_.Templates().CoefficientEnabled();
  QPalette look = adjustOn_;
  // Only the Base colour changes; the rest of the palette stays as it was taken.
  if (!on) look.setColor(QPalette::Base, kAdjustOff);
  // Keeps the setText below from reaching Edited and being sent back as typing.
  loading_ = true;
  for (QLineEdit* box : {coefficient_, addition_}) {
    box->setEnabled(on);
    box->setPalette(look);
    // A box taken away while typed into shows what the record holds now.
    const QString text = FromCp936(c_.FieldText(box == coefficient_ ? "XSVal" : "AddVal"));
    // Only a disabled box is reset to the record; an enabled one keeps what was typed.
    if (!on && box->text() != text) box->setText(text);
  }
  loading_ = false;
}

QComboBox* AnnotationFields::AddCombo(const char* field) {
  auto* box = new QComboBox(this);
  box->setEditable(true);
  // Typed text is not added to the list, which holds only the field's fixed choices or, for the
  // note box, what Refresh puts there.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setItemDelegate(new AxisLabelDelegate(box));
  box->installEventFilter(this);
  // Both the combo box and its line edit are filtered: key presses and focus go to the line edit,
  // and the focus-in handler maps it back to its combo box through its parent.
  box->lineEdit()->installEventFilter(this);
  for (const ui::AnnotationBox& b : ui::AnnotationBoxes())
    if (std::string(b.Field) == field)
      for (const std::string& item : b.List) box->addItem(WithAxisLabelStandIns(FromCp936(item)), FromCp936(item));
  const std::string name = field;
  connect(box, &QComboBox::textActivated, this, [this, box, name](const QString&) {
    // An item without data, such as a note added by Refresh, falls back to its shown text.
    const QVariant raw = box->currentData();
    Edited(name, raw.isValid() ? raw.toString() : box->currentText());
  });
  // Typed (the list shows stand-ins for the axis labels, which a pick takes back).
  connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, name](const QString& t) { Edited(name, t); });
  combos_[name] = box;
  return box;
}

void AnnotationFields::Edited(const std::string& field, const QString& text) {
  // Skipped while the code itself fills the boxes.
  if (loading_) return;
  // Text that code page 936 cannot hold is not sent; the controller is told its first such
  // character instead.
  if (const std::optional<std::string> value = TryToCp936(text))
    c_.TypeAnnotation(field, *value);
  else
    c_.RefuseCharacter(FirstOutsideCodePage(text));
}

void AnnotationFields::Refresh(bool force) {
  loading_ = true;
  for (auto& [field, box] : combos_) {
    const QString shown = WithAxisLabelStandIns(FromCp936(c_.FieldText(field)));
    // A focused box keeps the text being typed unless force is set.
    if ((force || !box->lineEdit()->hasFocus()) && box->currentText() != shown) box->setEditText(shown);
    box->setEnabled(c_.AnnotationEnabled(field));
  }
  QComboBox* notes = combos_["BDSZS"];
  QStringList wanted, have;
  for (const std::string& n : c_.NoteList()) wanted << FromCp936(n);
  for (int i = 0; i < notes->count(); ++i) have << notes->itemText(i);
  // The note list is rebuilt only when it differs, and the text is put back afterwards because
  // clear() empties the edit text.
  if (have != wanted) {
    const QString keep = notes->currentText();
    notes->clear();
    notes->addItems(wanted);
    notes->setEditText(keep);
  }
  auto show = [&](QLineEdit* box, const char* field) {
    const QString text = FromCp936(c_.FieldText(field));
    if ((force || !box->hasFocus()) && box->text() != text) box->setText(text);
  };
  show(coefficient_, "XSVal");
  show(addition_, "AddVal");
  if (force || !copies_->hasFocus()) {
    const QString copies = QString::fromStdString(c_.FieldText("BDSNum")).trimmed();
    // A blank field gives the empty marker, and text that toInt cannot read gives 0.
    copies_->setValue(copies.isEmpty() ? CopiesBox::kEmpty : copies.toInt());
  }
  loading_ = false;
}

bool AnnotationFields::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in any filtered box is consumed and moves the focus on, so it never reaches the combo
    // box or spin box.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
    // Only keys that produce text are checked; backspace and keys without text, such as the
    // arrows, pass through.
    if ((watched == coefficient_ || watched == addition_) && !key->text().isEmpty() && key->text() != "\b") {
      // Only the first code point of the key's text is tested.
      const char32_t ch = key->text().toUcs4().value(0);
      if (!ui::AcceptsAdjustKey(ch)) return true;  // swallowed without a word
    }
  } else if (event->type() == QEvent::FocusIn) {
    if (auto* w = qobject_cast<QWidget*>(watched)) {
      // A combo box's line edit reports its combo box, so the target is the combo box's prefixed
      // object name.
      QWidget* target = qobject_cast<QComboBox*>(w->parentWidget()) ? w->parentWidget() : w;
      c_.NoteInsertionTarget(target->objectName().toStdString());
    }
  } else if (event->type() == QEvent::FocusOut) {
    // When the note box's editor loses the focus, the controller gets its text if it encodes, and
    // the box returns to its first entry while loading_ is set, so this change is not sent as
    // typing.
    if (watched == combos_["BDSZS"]->lineEdit()) {
      QComboBox* notes = combos_["BDSZS"];
      if (const auto t = TryToCp936(notes->currentText())) c_.LeaveNoteBox(*t);
      if (notes->count() > 0 && !notes->currentText().isEmpty()) {
        loading_ = true;
        notes->setCurrentIndex(0);
        loading_ = false;
      }
    }
  }
  // Other events, and keys not consumed above, continue to the default handling.
  return QWidget::eventFilter(watched, event);
}

}  // namespace takeoff::qtui
