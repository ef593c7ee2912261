#include "qt/record_area.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "qt/annotation_fields.h"
#include "qt/formula_panel.h"
#include "qt/pane_parts.h"
#include "qt/qt_text.h"
#include "qt/record_grid_model.h"
#include "qt/record_grid_view.h"
#include "qt/thumbnail_panel.h"
#include "ui/main_controller.h"

namespace takeoff::qtui {
namespace {

// The floating formula edit box: Enter closes it and moves on in the grid; leaving
// it closes it too.
class FormulaEditBox : public QTextEdit {
public:
  explicit FormulaEditBox(QWidget* parent) : QTextEdit(parent) {}
  std::function<void(bool enter)> Closed;

protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      if (Closed) Closed(true);
      return;
    }
    QTextEdit::keyPressEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QTextEdit::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    if (isVisible() && Closed) Closed(false);
  }
  void insertFromMimeData(const QMimeData* source) override {
    // Plain text only: the box edits one field.
    if (source->hasText()) insertPlainText(source->text());
  }
};

// Whether a focus change is the window going inactive or a menu opening.
bool Passing(const QFocusEvent* e) {
  return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}

// The field box: leaving it posts a pending edit of the record.
class FieldBoxEdit : public QLineEdit {
public:
  explicit FieldBoxEdit(QWidget* parent) : QLineEdit(parent) {}
  std::function<void()> Left;

protected:
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (!Passing(e) && Left) Left();
  }
};

}  // namespace

RecordArea::RecordArea(ui::MainController& controller, QAction* bracket, const std::vector<QAction*>& functions,
                       QWidget* parent)
    : QWidget(parent), c_(controller) {
  setMinimumWidth(150);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildFormulaBar(bracket, functions));

  model_ = new RecordGridModel(c_, this);
  grid_ = new RecordGridView(c_, *model_, this);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex i = grid_->indexAt(at);
    emit gridMenuRequested(grid_->viewport()->mapToGlobal(at), i.isValid() ? i.column() : -1);
  });
  layout->addWidget(grid_, 1);

  panel_ = new FormulaPanel(c_, this);
  layout->addWidget(panel_);
  // The templates of the group, over the grid's lower left above the panel.
  thumbnails_ = new ThumbnailPanel(c_, grid_, panel_->ParameterGrid(), this);

  BuildFormulaBox();
  BuildAnnotationPanel();
  subscription_ = ui::Subscription(c_.Changes(), [this](const ui::Change& c) { Changed(c); });
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* to) { FocusMoved(to); });
  ShowFieldBox(true);
}

// The focus moves while the children go; by then this area is no area any more.
RecordArea::~RecordArea() { disconnect(focusWatch_); }

QWidget* RecordArea::BuildFormulaBar(QAction* bracket, const std::vector<QAction*>& functions) {
  QHBoxLayout* fl = nullptr;
  QWidget* bar = Bar(this, fl);
  auto* button = new QToolButton(bar);
  button->setDefaultAction(bracket);
  button->setText(QStringLiteral("( )"));
  button->setPopupMode(QToolButton::MenuButtonPopup);
  auto* menu = new QMenu(button);
  for (QAction* a : functions) menu->addAction(a);
  button->setMenu(menu);
  button->setFocusPolicy(Qt::NoFocus);
  fl->addWidget(button);
  auto* sep = new QFrame(bar);
  sep->setFrameShape(QFrame::VLine);
  fl->addWidget(sep);
  auto* box = new FieldBoxEdit(bar);
  box->Left = [this] { c_.LeaveFieldBox(); };
  fieldBox_ = box;
  fieldBox_->setObjectName(ui::kTargetFieldBox);
  fieldBox_->setFont(SongTi(14));
  // Every change the user makes, typed or through the text commands (brackets,
  // functions, pasted symbols), goes to the record.
  connect(fieldBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!showingFieldBox_) FieldBoxEdited(text);
  });
  connect(fieldBox_, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  fl->addWidget(fieldBox_, 1);
  fl->addSpacing(50);
  return bar;
}

void RecordArea::BuildFormulaBox() {
  auto* box = new FormulaEditBox(this);
  formulaBox_ = box;
  formulaBox_->setObjectName(ui::kTargetFormulaBox);
  formulaBox_->setAcceptRichText(false);
  formulaBox_->setFont(SongTi(14));
  formulaBox_->setStyleSheet(QStringLiteral("color: blue; background: rgb(255, 255, 225)"));
  formulaBox_->hide();
  box->Closed = [this](bool enter) { FormulaBoxClosed(enter); };
  connect(formulaBox_, &QTextEdit::textChanged, this, [this] {
    if (!formulaBox_->isVisible() || loadingFormulaBox_) return;
    // What is typed goes to the record at once, as in the field box.
    const QString text = formulaBox_->toPlainText();
    if (const std::optional<std::string> t = TryToCp936(text))
      c_.TypeIntoFormulaBox(*t);
    else
      c_.RefuseCharacter(FirstOutsideCodePage(text));
    const std::size_t bytes = ToCp936Replacing(text).size();
    const QRect cell = grid_->visualRect(model_->CurrentIndex());
    const ui::BoxSize s = ui::FormulaBoxSize(cell.width(), grid_->x(), bytes);
    formulaBox_->resize(s.Width, s.Height);
  });
}

void RecordArea::BuildAnnotationPanel() {
  auto* frame = new QFrame(this, Qt::Widget);
  annotationPanel_ = frame;
  auto* apl = new QHBoxLayout(frame);
  apl->setContentsMargins(1, 1, 1, 1);
  panelFields_ = new AnnotationFields(c_, QStringLiteral("Panel"), frame);
  apl->addWidget(panelFields_);
  auto* strip = new QToolButton(frame);
  strip->setText(QStringLiteral("×"));
  strip->setFixedWidth(18);
  strip->setAutoRaise(true);
  connect(strip, &QToolButton::clicked, this, [this] { c_.HideAnnotationPanel(); });
  apl->addWidget(strip, 0, Qt::AlignTop);
  frame->setFrameShape(QFrame::Box);
  frame->setAutoFillBackground(true);
  frame->hide();
}

void RecordArea::Changed(const ui::Change& change) {
  switch (change.Kind) {
    case ui::ChangeKind::BoxesChanged:
      ShowFieldBox(change.Force);
      ShowFormulaBoxText(change.Force);
      break;
    case ui::ChangeKind::FormulaBoxChanged: FollowFormulaBox(); break;
    case ui::ChangeKind::AnnotationPanelChanged: FollowAnnotationPanel(); break;
    default: break;
  }
}

void RecordArea::ShowFormulaBoxText(bool force) {
  // The box shows what the record holds; while typed into, only after a refusal.
  if (!formulaBox_->isVisible() || (formulaBox_->hasFocus() && !force)) return;
  const QString text = FromCp936(c_.CellText(c_.CurrentDisplayRow(), c_.FormulaBoxColumn()));
  if (formulaBox_->toPlainText() == text) return;
  loadingFormulaBox_ = true;
  formulaBox_->setPlainText(text);
  formulaBox_->moveCursor(QTextCursor::End);
  loadingFormulaBox_ = false;
}

void RecordArea::ShowFieldBox(bool force) {
  // The box edits the current column: not the read-only ones, which it only shows.
  const bool readOnly = ui::RecordColumns()[static_cast<std::size_t>(c_.Column())].ReadOnly;
  fieldBox_->setReadOnly(readOnly);
  if (fieldBox_->hasFocus() && !force && !readOnly) return;  // what is being typed stays
  const QString text = FromCp936(c_.FieldBoxText());
  if (fieldBox_->text() == text) return;
  showingFieldBox_ = true;
  fieldBox_->setText(text);
  showingFieldBox_ = false;
}

void RecordArea::FieldBoxEdited(const QString& text) {
  if (const std::optional<std::string> t = TryToCp936(text))
    c_.TypeIntoFieldBox(*t);
  else
    c_.RefuseCharacter(FirstOutsideCodePage(text));
}

void RecordArea::FollowFormulaBox() {
  if (!c_.FormulaBoxOpen()) {
    if (formulaBox_->isVisible()) formulaBox_->hide();
    return;
  }
  if (formulaBox_->isVisible()) return;
  const QRect cell = grid_->visualRect(model_->CurrentIndex());
  const QPoint at = grid_->viewport()->mapTo(this, cell.topLeft());
  const QString text = FromCp936(c_.CellText(c_.CurrentDisplayRow(), c_.FormulaBoxColumn()));
  loadingFormulaBox_ = true;
  formulaBox_->setPlainText(text);
  loadingFormulaBox_ = false;
  const ui::BoxSize s = ui::FormulaBoxSize(cell.width(), grid_->x(), ToCp936Replacing(text).size());
  formulaBox_->setGeometry(at.x(), at.y(), s.Width, s.Height);
  formulaBox_->show();
  formulaBox_->raise();
  formulaBox_->setFocus();
  formulaBox_->moveCursor(QTextCursor::End);
}

void RecordArea::FormulaBoxClosed(bool enter) {
  if (enter)
    c_.FormulaBoxEnter();
  else
    c_.FormulaBoxLeft();
}

void RecordArea::FollowAnnotationPanel() {
  if (!c_.AnnotationPanelShown()) {
    annotationPanel_->hide();
    return;
  }
  // At the right edge of the record area, 30 pixels below the top of the cell.
  const QRect cell = grid_->visualRect(model_->CurrentIndex());
  annotationPanel_->adjustSize();
  const int top = grid_->viewport()->mapTo(this, cell.topLeft()).y() + 30;
  annotationPanel_->move(width() - annotationPanel_->width(), std::min(top, height() - annotationPanel_->height()));
  annotationPanel_->show();
  annotationPanel_->raise();
}

void RecordArea::FocusMoved(QWidget* to) {
  // The focus leaving the record area hides the annotation panel.
  if (!to || !c_.AnnotationPanelShown() || to->window() != window() || isAncestorOf(to)) return;
  c_.HideAnnotationPanel();
}

}  // namespace takeoff::qtui
