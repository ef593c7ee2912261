/*
 * Shows the controller's openings window as a dialog with a catalogue grid above two tabs: one
 * enters an opening type (shape picture, parameter grid, text and number boxes), the other places
 * the current type (placement grid, side choice, switches, number boxes). Three models and all
 * boxes read their contents from the controller's OpeningsWindow, and each user action goes to an
 * OpeningsWindow method, with typed text committed first by CommitEdits so the controller sees it
 * before the action. The window's change channel drives Changed, which refreshes models and calls
 * FollowRows or FollowBoxes. Those set following_ while they move views, tabs and focus, so the
 * handlers do not send those moves back. The dialog ends only when the controller reports
 * WindowClosed.
 */
#include "qt/openings_dialog.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/table.h"
#include "qt/db_image.h"
#include "qt/pic_draw_grid.h"
#include "qt/qt_text.h"
#include "ui/main_controller.h"
#include "ui/openings_window.h"

namespace takeoff::qtui {

using ui::OpeningsPage;
using ui::OpeningsWindow;

namespace {

// Builds an opaque QColor from the controller's Rgb triple, channel by channel.
QColor Colour(ui::Rgb c) { return QColor(c.R, c.G, c.B); }

// Height in pixels of a catalogue or placement row; the parameter grid uses it plus 2, and its
// fixed height is derived from that.
constexpr int kRowHeight = 20;

// A parameter value is a number or an expression of numbers: digits, the decimal
// point, the operators, brackets and the comma are all that can be typed into it.
bool ParameterCharacter(QChar ch) {
  // For example '7', '.' and '(' pass, while 'x' or a space is refused.
  return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || QStringLiteral(".+-*/(),").contains(ch);
}

// Text a key or an input method would type into a parameter cell; control characters
// (Backspace, Enter, Tab, Esc, Delete) are no typing.
bool RefusedParameterText(const QString& text) {
  // True when any printable character falls outside the parameter set. Text that is empty or holds
  // only control codes returns false, so the key goes on to QLineEdit. Example: "1a" is refused
  // because of 'a', while Backspace's "\b" (0x08) is below 0x20 and passes.
  return std::any_of(text.begin(), text.end(), [](QChar ch) {
    return ch.unicode() >= 0x20 && ch.unicode() != 0x7F && !ParameterCharacter(ch);
  });
}

// Cell editor of the parameter grid: key presses and input-method commits are screened against the
// parameter characters, and the code-page validator checks pasted text.
class ParameterEditor : public QLineEdit {
public:
  explicit ParameterEditor(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    // With the input method off, typing arrives through keyPressEvent where the filter applies;
    // inputMethodEvent below still screens any commit string that does arrive.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setValidator(new Cp936Validator(this));  // pasted text
  }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Keys held with Ctrl, Alt or Meta pass unchecked, so shortcuts such as copy and paste still
    // reach QLineEdit.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && RefusedParameterText(event->text())) {
      event->accept();  // swallowed without a word
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void inputMethodEvent(QInputMethodEvent* event) override {
    // Only the committed string is checked; the same rule as for keys applies, so "12+3" passes
    // and "12cm" is swallowed whole.
    if (RefusedParameterText(event->commitString())) {
      event->accept();
      return;
    }
    QLineEdit::inputMethodEvent(event);
  }
};

// Gives the parameter grid its filtering editor; reading from and writing to the model stay
// QStyledItemDelegate's default, which ends in OpeningsParameterModel::setData.
class ParameterDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return new ParameterEditor(parent);
  }
};

// The up and down arrows beside a number box.
QWidget* StepArrows(QWidget* parent, const std::function<void(int)>& step) {
  // Two stacked arrow buttons: the upper calls step(+1), the lower step(-1).
  auto* arrows = new QWidget(parent);
  auto* column = new QVBoxLayout(arrows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (int by : {+1, -1}) {
    auto* b = new QToolButton(arrows);
    b->setArrowType(by > 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setFixedSize(16, 11);
    // The arrows take no focus, so a click leaves the box focused and its editingFinished does not
    // fire; that is why the step functions call CommitEdits first.
    b->setFocusPolicy(Qt::NoFocus);
    // step and by are copied into the lambda, so it keeps working after the caller's function
    // object is gone.
    QObject::connect(b, &QToolButton::clicked, arrows, [step, by] { step(by); });
    column->addWidget(b);
  }
  return arrows;
}

}  // namespace

// --- The grids' models ---------------------------------------------------------

// A grid of the window's rows, read from the controller. The rows are made anew only
// when their count changed: otherwise a view keeps its pressed cell, and the second
// click of a double-click still finds it.
class OpeningsRowsModel : public QAbstractTableModel {
public:
  // Holds the controller by reference; rows_ caches the count announced to the views by the last
  // Refresh.
  OpeningsRowsModel(ui::MainController& c, QObject* parent) : QAbstractTableModel(parent), c_(c) {}

  // Reads the count from the controller; a changed count resets the model, an unchanged one
  // repaints every cell. Example: 5 rows staying 5 repaints and keeps the view's current cell; 5
  // becoming 6 resets, and FollowRows then restores the current row.
  void Refresh() {
    const int rows = c_.Read([&] { return Rows(); });
    if (rows != rows_) {
      beginResetModel();
      rows_ = rows;
      endResetModel();
    } else if (rows_ > 0) {
      emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    }
  }
  // The cached count is answered, not the controller's, so views see a count that matches the last
  // reset even if the controller moved on before the next Refresh.
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& p = {}) const override {
    return p.isValid() ? 0 : static_cast<int>(Columns().size());
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid() || i.row() >= rows_) return {};
    // The controller numbers rows from 1: view row 0 is controller row 1.
    const int row = i.row() + 1;
    switch (role) {
      // Cell text arrives as code page 936 bytes and is converted for display.
      case Qt::DisplayRole: return FromCp936(c_.Read([&] { return Cell(row, i.column()); }));
      case Qt::BackgroundRole: return c_.Read([&] { return Background(row); });
      case Qt::TextAlignmentRole: return Alignment(i.column());
      default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
      return QAbstractTableModel::headerData(section, o, role);
    return FromCp936(Columns()[static_cast<std::size_t>(section)].Title);
  }

protected:
  virtual const std::vector<ui::TableColumn>& Columns() const = 0;
  virtual int Rows() const = 0;
  virtual std::string Cell(int row, int column) const = 0;
  // No background by default; only the catalogue overrides this.
  virtual QVariant Background(int /*row*/) const { return {}; }
  virtual QVariant Alignment(int column) const = 0;
  // Shortcut for subclasses to the controller's openings window.
  const OpeningsWindow& Window() const { return c_.Openings(); }

private:
  ui::MainController& c_;
  int rows_ = 0;
};

// The catalogue: tinted by the shape's kind, the current type marked.
class OpeningsCatalogueModel : public OpeningsRowsModel {
public:
  using OpeningsRowsModel::OpeningsRowsModel;

protected:
  const std::vector<ui::TableColumn>& Columns() const override { return OpeningsWindow::CatalogueColumns(); }
  int Rows() const override { return Window().CatalogueRows(); }
  std::string Cell(int row, int column) const override { return Window().CatalogueCell(row, column); }
  // The tint depends on the row's shape kind and on whether it is the controller's current
  // catalogue row; the catalogue has no selection, so this colour is what marks the current type.
  QVariant Background(int row) const override {
    return Colour(OpeningsWindow::TintColour(Window().Tint(row), row == Window().CatalogueRow()));
  }
  QVariant Alignment(int column) const override {
    // Each column's Centred flag picks centred or left-aligned text.
    return Columns()[static_cast<std::size_t>(column)].Centred ? QVariant(Qt::AlignCenter)
                                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
};

// The current record's placements.
class OpeningsPlacementModel : public OpeningsRowsModel {
public:
  using OpeningsRowsModel::OpeningsRowsModel;

protected:
  const std::vector<ui::TableColumn>& Columns() const override { return OpeningsWindow::PlacementColumns(); }
  int Rows() const override { return Window().PlacementRows(); }
  std::string Cell(int row, int column) const override { return Window().PlacementCell(row, column); }
  QVariant Alignment(int column) const override {
    // The first column is left-aligned, the others centred.
    return column == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
  }
};

// The parameter grid "门窗参数": the labels above, the values below; a value typed
// goes to the controller.
class OpeningsParameterModel : public QAbstractTableModel {
public:
  // Two rows, labels in row 0 and values in row 1, with one column for each label; columns_ caches
  // the count announced by the last Refresh.
  OpeningsParameterModel(ui::MainController& c, QObject* parent) : QAbstractTableModel(parent), c_(c) {}

  // Same scheme as OpeningsRowsModel::Refresh, keyed on the number of labels: a new count resets,
  // an unchanged one repaints both rows.
  void Refresh() {
    const int columns = static_cast<int>(c_.Openings().Parameters().Labels.size());
    if (columns != columns_) {
      beginResetModel();
      columns_ = columns;
      endResetModel();
    } else if (columns_ > 0) {
      emit dataChanged(index(0, 0), index(1, columns_ - 1));
    }
  }
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 2; }
  int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : columns_; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid() || i.column() >= columns_) return {};
    const openings::ShapeParameters& p = c_.Openings().Parameters();
    const std::vector<std::string>& texts = i.row() == 0 ? p.Labels : p.Values;
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        // The values list may be shorter than the labels list; a column without a value shows
        // empty text.
        return static_cast<std::size_t>(i.column()) < texts.size()
                   ? FromCp936(texts[static_cast<std::size_t>(i.column())])
                   : QString();
      case Qt::TextAlignmentRole: return QVariant(Qt::AlignCenter);
      // The label row gets a fixed grey background; the value row keeps the view's default.
      case Qt::BackgroundRole: return i.row() == 0 ? QVariant(QColor(236, 233, 216)) : QVariant();
      default: return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    if (!i.isValid()) return Qt::NoItemFlags;
    // Only the value row can be edited or selected; label cells are shown but refuse both.
    return i.row() == 1 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled;
  }
  bool setData(const QModelIndex& i, const QVariant& value, int role) override {
    // Only an edit of a value cell is taken; anything else leaves the model unchanged.
    if (role != Qt::EditRole || !i.isValid() || i.row() != 1) return false;
    ui::OpeningsWindow& w = c_.Openings();
    // An editor closing with the window hands nothing over.
    if (!w.Open()) return false;
    const QString text = value.toString();
    // The text must fit code page 936; the first character that does not is handed to the
    // controller's RefuseCharacter, and false keeps the old value shown.
    const std::optional<std::string> cp = TryToCp936(text);
    if (!cp) {
      c_.RefuseCharacter(FirstOutsideCodePage(text));
      return false;
    }
    const std::vector<std::string>& values = w.Parameters().Values;
    // Example: a cell holding "900" is opened and left as "900": true is returned and
    // TypeParameter is not called, so the controller records no edit.
    if (static_cast<std::size_t>(i.column()) < values.size() && values[static_cast<std::size_t>(i.column())] == *cp)
      return true;  // opened and left as it was: no edit
    // The view's 0-based column is passed unchanged, unlike the 1-based rows of the grids.
    w.TypeParameter(i.column(), *cp);
    return true;
  }

private:
  ui::MainController& c_;
  int columns_ = 0;
};

// The parameter grid's view: Enter moves on to the next value.
class OpeningsParameterView : public QTableView {
public:
  explicit OpeningsParameterView(QWidget* parent) : QTableView(parent) {}

  // An open cell editor hands its text over.
  void CommitEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor)) return;
    commitData(editor);
    // NoHint, because the closeEditor override below queues Advance only for SubmitModelCache:
    // committing before an action does not also move to the next cell.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Enter outside an editor moves to the next value cell without opening it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // While a cell is edited its editor commits first and closeEditor moves on.
      if (state() != QAbstractItemView::EditingState) Advance();
      event->accept();
      return;
    }
    QTableView::keyPressEvent(event);
  }
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    QTableView::closeEditor(editor, hint);
    // The delegate closes on Enter with SubmitModelCache; Advance is queued so it runs after the
    // view has finished closing the editor and the model has taken the value.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
      QMetaObject::invokeMethod(this, [this] { Advance(); }, Qt::QueuedConnection);
  }

private:
  void Advance() {
    // Moves along the value row; with no current cell it starts at column 0. Example: with 3
    // columns and the current cell in column 2, next is 3, which is not below 3, so the current
    // cell stays.
    const int next = currentIndex().isValid() ? currentIndex().column() + 1 : 0;
    if (next < model()->columnCount()) setCurrentIndex(model()->index(1, next));
  }
};

// A box of the window: its text goes to the controller when editing finishes (Enter
// or the focus leaving). A character code page 936 cannot hold is refused as it is
// typed, as in the other dialogs (a message would wait for the window to close).
// While the user types, the controller's text does not overwrite the box.
class OpeningsBox : public QLineEdit {
public:
  // commit receives the box's text converted to code page 936; it runs on editingFinished, which
  // Enter and focus loss raise.
  OpeningsBox(std::function<void(const std::string&)> commit, QWidget* parent)
      : QLineEdit(parent), commit_(std::move(commit)) {
    setValidator(new Cp936Validator(this));
    connect(this, &QLineEdit::editingFinished, this, [this] { Commit(); });
  }

  // Typed text the controller has not had yet.
  bool Pending() const { return text() != shown_; }
  void Show(const QString& text) {
    // Example: the user has typed "12" into Num and the controller then sends "1": the box keeps
    // "12" and shown_ stays as it was, so the typing is still pending until Commit.
    if (hasFocus() && Pending()) return;
    shown_ = text;
    // setText only on a real difference, which keeps the cursor position and undo history
    // otherwise.
    if (this->text() != text) setText(text);
  }
  void Commit() {
    if (!Pending()) return;
    // shown_ is updated before commit_ runs, so if the controller answers with text of its own
    // during the call, Show finds nothing pending and puts that text in.
    shown_ = text();
    // Text that cannot be converted is not sent, and because shown_ already holds it, it is not
    // sent again later either.
    if (const std::optional<std::string> t = TryToCp936(shown_)) commit_(*t);
  }

private:
  std::function<void(const std::string&)> commit_;
  QString shown_;
};

// --- The window ------------------------------------------------------------------

OpeningsDialog::OpeningsDialog(ui::MainController& controller, QWidget* parent)
    : QDialog(parent), c_(controller), catalogueModel_(new OpeningsCatalogueModel(controller, this)),
      paramModel_(new OpeningsParameterModel(controller, this)),
      placementModel_(new OpeningsPlacementModel(controller, this)) {
  // The object name is the tool-window class string for the Openings window.
  setObjectName(QString::fromLatin1(ui::ToolWindowClass(ui::ToolWindow::Openings)));
  setWindowTitle(FromCp936(OpeningsWindow::Caption()));
  setMinimumSize(760, 540);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(4);

  catalogue_ = new QTableView(this);
  catalogue_->setObjectName(QStringLiteral("CatalogueGrid"));
  catalogue_->setModel(catalogueModel_);
  // The current row shows by its colour, not by a selection.
  catalogue_->setSelectionMode(QAbstractItemView::NoSelection);
  catalogue_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  catalogue_->verticalHeader()->hide();
  catalogue_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  {
    QHeaderView* h = catalogue_->horizontalHeader();
    // Widths of the first seven columns; the last column stretches to fill the width.
    const int widths[] = {36, 90, 60, 70, 70, 60, 50};
    for (int i = 0; i < 7; ++i) h->resizeSection(i, widths[i]);
    h->setStretchLastSection(true);
  }
  column->addWidget(catalogue_, 1);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // The Enter page is tab 0 and the Place page tab 1; SetPage below and FollowBoxes both rely on
  // this mapping.
  pages_->addTab(BuildEnterPage(), QStringLiteral("录入门窗"));
  pages_->addTab(BuildPlacePage(), QStringLiteral("布置门窗"));
  column->addWidget(pages_);

  // The thumbnails of the shape library float over the picture while they show.
  thumbnails_ = new PicDrawGrid(this);
  thumbnails_->setObjectName(QStringLiteral("ShapeThumbnails"));
  // A click is handed to the controller, which moves the library to the shape.
  thumbnails_->SetGuard([](const std::function<void()>&) {});
  // The dialog filters the thumbnail grid's keys so that Esc can hide it (see eventFilter).
  thumbnails_->installEventFilter(this);
  thumbnails_->hide();

  OpeningsWindow& w = c_.Openings();
  // Row moves made by the user are sent as 1-based rows; moves made by FollowRows are skipped
  // through following_.
  connect(catalogue_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
    if (following_ || !cur.isValid()) return;
    c_.Openings().MoveCatalogue(cur.row() + 1);
    // A move refused (the pending type could not be stored) puts the row back.
    if (c_.Openings().CatalogueRow() != cur.row() + 1)
      QMetaObject::invokeMethod(this, [this] { FollowRows(); }, Qt::QueuedConnection);
  });
  connect(catalogue_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) c_.Openings().CatalogueDoubleClicked(i.row() + 1);
  });
  // placements_ already exists because BuildPlacePage ran in the addTab call above; connecting
  // before that would use a null pointer.
  connect(placements_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
    if (following_ || !cur.isValid()) return;
    c_.Openings().MovePlacement(cur.row() + 1);
    if (c_.Openings().PlacementRow() != cur.row() + 1)
      QMetaObject::invokeMethod(this, [this] { FollowRows(); }, Qt::QueuedConnection);
  });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    // Tab 1 is the Place page; any other index means Enter.
    if (!following_) c_.Openings().SetPage(page == 1 ? OpeningsPage::Place : OpeningsPage::Enter);
  });
  // A click on the picture only asks the controller; the grid itself appears when the resulting
  // BoxesChanged reaches FollowBoxes.
  connect(shape_, &DbImage::clicked, this, [&w] { w.ShowShapeThumbnails(); });
  connect(thumbnails_, &PicDrawGrid::clicked, this,
          [this](int col, int row) { c_.Openings().ChooseShape(row * thumbnails_->ColCount() + col + 1); });
  connect(thumbnails_, &PicDrawGrid::exited, this, [this] {
    // When the pointer leaves the grid, it is hidden through the controller, unless the controller
    // no longer shows it or the dialog itself is following the controller.
    if (!following_ && c_.Openings().ShapeThumbnails()) c_.Openings().HideShapeThumbnails();
  });
  // The application-wide focus signal is kept as a connection so the destructor can drop it.
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this, &OpeningsDialog::FocusChanged);

  // From here on, every change the openings window announces is handled by Changed.
  subscription_ = ui::Subscription(w.Changes(), [this](const ui::Change& c) { Changed(c); });
  // Initial fill: the models first, so FollowBoxes and FollowRows find rows and columns to point
  // at.
  catalogueModel_->Refresh();
  placementModel_->Refresh();
  FollowBoxes();
  FollowRows();
}

OpeningsDialog::~OpeningsDialog() {
  // The children go after this part of the window: nothing they signal reaches it.
  subscription_.Reset();
  disconnect(focusConnection_);
  // Every child is also disconnected from the dialog, so none of their remaining signals reach its
  // handlers.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

// Preferred size, larger than the 760 by 540 minimum set in the constructor.
QSize OpeningsDialog::sizeHint() const { return QSize(860, 600); }

// Builds the Enter tab: the shape picture at the left, then the parameter grid, the type boxes and
// the type buttons. It also creates shape_ and params_, which the constructor and FollowBoxes use.
QWidget* OpeningsDialog::BuildEnterPage() {
  enterPage_ = new QWidget(pages_);
  OpeningsWindow& w = c_.Openings();
  auto* row = new QHBoxLayout(enterPage_);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(8);

  shape_ = new DbImage(QSize(180, 180), enterPage_);
  shape_->setObjectName(QStringLiteral("ShapeImage"));
  // Names of the picture and picture-name fields; the data set they are read from is given later,
  // in FollowBoxes.
  shape_->SetPicField("pic");
  shape_->SetPicNameField("picName");
  shape_->SetTxtOffSet(30, 157);
  shape_->setToolTip(QStringLiteral("点击后可选择门窗形状"));
  shape_->setCursor(Qt::PointingHandCursor);
  row->addWidget(shape_, 0, Qt::AlignTop);

  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  auto* group = new QGroupBox(QStringLiteral("门窗参数"), enterPage_);
  auto* gl = new QVBoxLayout(group);
  gl->setContentsMargins(4, 2, 4, 4);
  auto* params = new OpeningsParameterView(group);
  params_ = params;
  params_->setObjectName(QStringLiteral("ParameterGrid"));
  params_->setModel(paramModel_);
  params_->setItemDelegate(new ParameterDelegate(params_));
  params_->horizontalHeader()->hide();
  params_->verticalHeader()->hide();
  params_->horizontalHeader()->setDefaultSectionSize(96);
  params_->verticalHeader()->setDefaultSectionSize(kRowHeight + 2);
  params_->setSelectionMode(QAbstractItemView::SingleSelection);
  // No editing on a click into the current cell: it starts late, over keys already typed.
  params_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  params_->setToolTip(QStringLiteral("参数允许输入数字和四则运算式"));
  // Fixed height: two rows of kRowHeight + 2 pixels, both frame widths, and 18 more pixels.
  params_->setFixedHeight(2 * (kRowHeight + 2) + 2 * params_->frameWidth() + 18);
  gl->addWidget(params_);
  right->addWidget(group);

  auto* boxes = new QGridLayout;
  boxes->setHorizontalSpacing(4);
  boxes->setVerticalSpacing(4);
  auto label = [&](const char* text) { return new QLabel(QString::fromUtf8(text), enterPage_); };
  // Returns a commit function that writes the typed text to the named type field.
  auto typeField = [&w](const char* field) { return [&w, field](const std::string& t) { w.SetTypeField(field, t); }; };
  // Stepping commits typed text first, because the arrows take no focus: otherwise a number typed
  // but not yet committed would be stepped from the controller's older value and then lost.
  auto typeStep = [this, &w](const char* field) {
    return [this, &w, field](int by) {
      CommitEdits();
      w.StepTypeField(field, by);
    };
  };
  boxes->addWidget(label("名 称"), 0, 0);
  // Name and MemText get no step function, so FieldBox returns the bare box without arrows.
  boxes->addWidget(FieldBox(enterPage_, "Name", typeField("Name"), nullptr), 0, 1);
  boxes->addWidget(label("数量"), 0, 2);
  boxes->addWidget(FieldBox(enterPage_, "Num", typeField("Num"), typeStep("Num")), 0, 3);
  boxes->addWidget(label("门窗扇数"), 0, 4);
  boxes->addWidget(FieldBox(enterPage_, "GL", typeField("GL"), typeStep("GL")), 0, 5);
  boxes->addWidget(label("说 明"), 1, 0);
  boxes->addWidget(FieldBox(enterPage_, "MemText", typeField("MemText"), nullptr), 1, 1, 1, 5);
  boxes->setColumnStretch(1, 2);
  boxes->setColumnStretch(3, 1);
  boxes->setColumnStretch(5, 1);
  right->addLayout(boxes);
  right->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  // Every type button commits the open edits first, then calls its member function on
  // OpeningsWindow.
  auto button = [&](const char* text, void (OpeningsWindow::*action)()) {
    auto* b = new QPushButton(QString::fromUtf8(text), enterPage_);
    // autoDefault off, so Enter in a box or a grid never presses a button.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, action] {
      CommitEdits();
      (c_.Openings().*action)();
    });
    buttons->addWidget(b);
    return b;
  };
  button("添加门窗", &OpeningsWindow::AddType);
  button("插入门窗", &OpeningsWindow::InsertType);
  button("删除门窗", &OpeningsWindow::DeleteType);
  button(" 保  存", &OpeningsWindow::SaveType);
  // Kept so FollowBoxes can enable it by the controller's TotalsEnabled.
  totals_ = button("取门窗表总量", &OpeningsWindow::Totals);
  buttons->addStretch(1);
  auto* quit = new QPushButton(QStringLiteral("退  出"), enterPage_);
  quit->setAutoDefault(false);
  // Quit goes through CloseWindow, not reject, so typed text reaches the controller before it
  // closes the window.
  connect(quit, &QPushButton::clicked, this, &OpeningsDialog::CloseWindow);
  buttons->addWidget(quit);
  right->addLayout(buttons);
  row->addLayout(right, 1);
  return enterPage_;
}

// Builds the Place tab: the placement grid at the left; side buttons, switches, number boxes and
// buttons at the right. Every control except the side buttons and OK joins placementControls_,
// which FollowBoxes enables together.
QWidget* OpeningsDialog::BuildPlacePage() {
  auto* page = new QWidget(pages_);
  OpeningsWindow& w = c_.Openings();
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(8);

  placements_ = new QTableView(page);
  placements_->setObjectName(QStringLiteral("PlacementGrid"));
  placements_->setModel(placementModel_);
  placements_->setSelectionBehavior(QAbstractItemView::SelectRows);
  placements_->setSelectionMode(QAbstractItemView::SingleSelection);
  placements_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  placements_->verticalHeader()->hide();
  placements_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  placements_->horizontalHeader()->resizeSection(0, 90);
  placements_->horizontalHeader()->resizeSection(1, 50);
  placements_->horizontalHeader()->resizeSection(2, 80);
  placements_->horizontalHeader()->setStretchLastSection(true);
  row->addWidget(placements_, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  auto* position = new QGroupBox(QStringLiteral("位置"), page);
  auto* pl = new QHBoxLayout(position);
  pl->setContentsMargins(6, 2, 6, 2);
  // Button ids 0 to 2 are the side numbers sent to ChooseSide and read back through Side in
  // FollowBoxes.
  side_ = new QButtonGroup(this);
  const char* sides[] = {"居中不靠边", "单侧靠边", "双侧靠边"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(sides[i]), position);
    side_->addButton(r, i);
    pl->addWidget(r);
  }
  // idClicked fires only for the user's clicks, not for setChecked, so FollowBoxes can check a
  // button without sending it back.
  connect(side_, &QButtonGroup::idClicked, this, [&w](int id) { w.ChooseSide(id); });
  right->addWidget(position);

  // A check box named after its placement field: a click writes "1" or "0", and FollowBoxes ticks
  // it when the field reads "1".
  auto placementSwitch = [&](QWidget* parent, const char* field, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(field));
    // clicked rather than toggled, so setChecked from FollowBoxes does not write the field again.
    connect(box, &QCheckBox::clicked, this, [&w, field](bool on) { w.SetPlacementField(field, on ? "1" : "0"); });
    switches_[field] = box;
    placementControls_.push_back(box);
    return box;
  };
  right->addWidget(placementSwitch(page, "ifTop", "洞口高至墙顶"));
  auto* extracts = new QGroupBox(QStringLiteral("附加提取工程量"), page);
  auto* el = new QGridLayout(extracts);
  el->setContentsMargins(6, 2, 6, 2);
  el->setVerticalSpacing(2);
  el->addWidget(placementSwitch(extracts, "ifgetS", "提取门窗面积"), 0, 0);
  el->addWidget(placementSwitch(extracts, "ifgetGL", "提取门扇只数"), 0, 1);
  el->addWidget(placementSwitch(extracts, "ifgetL", "提取侧边长度"), 1, 0);
  el->addWidget(placementSwitch(extracts, "ifgetSideS", "提取侧边面积"), 1, 1);
  // The group box joins placementControls_ as well; disabling it also disables the four switches
  // inside it.
  placementControls_.push_back(extracts);
  right->addWidget(extracts);

  auto* boxes = new QHBoxLayout;
  boxes->setSpacing(4);
  // A label and a number box with arrows for one placement field; both join placementControls_.
  auto numberBox = [&](const char* text, const char* name, const char* field) {
    auto* l = new QLabel(QString::fromUtf8(text), page);
    boxes->addWidget(l);
    QWidget* box = FieldBox(
        page, name, [&w, field](const std::string& t) { w.SetPlacementField(field, t); },
        [this, &w, field](int by) {
          CommitEdits();
          w.StepPlacementField(field, by);
        });
    boxes->addWidget(box);
    placementControls_.push_back(l);
    placementControls_.push_back(box);
  };
  numberBox("侧边宽(mm)", "SideWidth", "SideWidth");
  numberBox("过梁高(mm)", "G", "G");
  // The box is named PlaceNum so it does not collide in boxes_ with the type page's Num box,
  // although both write a field called Num.
  numberBox("数量", "PlaceNum", "Num");
  boxes->addStretch(1);
  right->addLayout(boxes);
  right->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  auto button = [&](const char* text, void (OpeningsWindow::*action)()) {
    auto* b = new QPushButton(QString::fromUtf8(text), page);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, action] {
      CommitEdits();
      (c_.Openings().*action)();
    });
    buttons->addWidget(b);
    placementControls_.push_back(b);
  };
  button("删除选中", &OpeningsWindow::DeleteSelected);
  button("全部删除", &OpeningsWindow::DeleteAll);
  buttons->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("确  定"), page);
  ok->setAutoDefault(false);
  // OK closes the same way as Quit, committing edits first.
  connect(ok, &QPushButton::clicked, this, &OpeningsDialog::CloseWindow);
  buttons->addWidget(ok);
  right->addLayout(buttons);
  row->addLayout(right);
  return page;
}

// Registers the OpeningsBox in boxes_ under name even when it gets wrapped. With a step function
// the box is narrowed to 70 pixels and returned inside a holder next to the arrows; without one
// the box itself is returned.
QWidget* OpeningsDialog::FieldBox(QWidget* parent, const std::string& name,
                                  std::function<void(const std::string&)> commit, std::function<void(int)> step) {
  auto* box = new OpeningsBox(std::move(commit), parent);
  box->setObjectName(QString::fromStdString(name));
  boxes_[name] = box;
  if (!step) return box;
  box->setMaximumWidth(70);
  auto* holder = new QWidget(parent);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  row->addWidget(box);
  row->addWidget(StepArrows(holder, step));
  return holder;
}

// nullptr for a name that was never registered.
QLineEdit* OpeningsDialog::Box(const std::string& name) const {
  const auto i = boxes_.find(name);
  return i == boxes_.end() ? nullptr : i->second;
}

// nullptr for a field without a switch.
QCheckBox* OpeningsDialog::Switch(const std::string& field) const {
  const auto i = switches_.find(field);
  return i == switches_.end() ? nullptr : i->second;
}

// --- Following the controller --------------------------------------------------

void OpeningsDialog::Changed(const ui::Change& change) {
  // Catalogue resets and current moves refresh the catalogue model, while row changes refresh the
  // placement model; the first three kinds then realign the grids. Kinds not listed are ignored.
  switch (change.Kind) {
    case ui::ChangeKind::RowsReset:
      catalogueModel_->Refresh();
      FollowRows();
      break;
    case ui::ChangeKind::RowChanged:
      placementModel_->Refresh();
      FollowRows();
      break;
    case ui::ChangeKind::CurrentMoved:
      catalogueModel_->Refresh();  // the current row's colour
      FollowRows();
      break;
    case ui::ChangeKind::BoxesChanged: FollowBoxes(); break;
    // The dialog ends only here, when the controller reports the window closed.
    case ui::ChangeKind::WindowClosed: done(QDialog::Accepted); break;
    default: break;
  }
}

void OpeningsDialog::FollowBoxes() {
  const OpeningsWindow& w = c_.Openings();
  // following_ is set while tabs, boxes, switches and focus are set from the controller, so their
  // handlers do not send the changes back.
  following_ = true;
  pages_->setCurrentIndex(w.Page() == OpeningsPage::Place ? 1 : 0);
  bool controls = false;
  {
    // One read scope covers all the reads below.
    ui::MainController::ReadScope read(c_);
    shape_->SetPicDataSet(&c_.Data().WinPicDataSet);
    for (const char* field : {"Name", "Num", "GL", "MemText"})
      static_cast<OpeningsBox*>(boxes_[field])->Show(FromCp936(w.TypeField(field)));
    static_cast<OpeningsBox*>(boxes_["SideWidth"])->Show(FromCp936(w.PlacementField("SideWidth")));
    static_cast<OpeningsBox*>(boxes_["G"])->Show(FromCp936(w.PlacementField("G")));
    static_cast<OpeningsBox*>(boxes_["PlaceNum"])->Show(FromCp936(w.PlacementField("Num")));
    // setChecked does not emit clicked, so the switches write nothing back.
    for (auto& [field, box] : switches_) box->setChecked(w.PlacementField(field) == "1");
    totals_->setEnabled(w.TotalsEnabled());
    controls = w.PlacementControlsEnabled();
  }
  // The placement controls all follow the controller's PlacementControlsEnabled together.
  for (QWidget* control : placementControls_) control->setEnabled(controls);
  // The position chosen also serves the next type placed: it can be chosen before.
  for (QAbstractButton* r : side_->buttons()) r->setEnabled(w.Page() == OpeningsPage::Place);
  if (QAbstractButton* r = side_->button(w.Side())) r->setChecked(true);
  paramModel_->Refresh();
  // The values are typed into the lower row.
  if (const int columns = paramModel_->columnCount(); columns > 0 && params_->currentIndex().row() != 1)
    params_->setCurrentIndex(paramModel_->index(1, std::clamp(params_->currentIndex().column(), 0, columns - 1)));
  if (w.ShapeThumbnails()) {
    // Shown from the event loop: the grid takes the focus, and the cell being typed
    // into hands its text over as an action of its own.
    if (!thumbnails_->isVisible()) QMetaObject::invokeMethod(this, [this] { ShowThumbnails(); }, Qt::QueuedConnection);
  } else if (thumbnails_->isVisible()) {
    // The focus is moved to the parameter grid before hiding, so it stays in a control of this
    // window.
    if (thumbnails_->hasFocus()) params_->setFocus();
    thumbnails_->hide();
  }
  following_ = false;
}

void OpeningsDialog::FollowRows() {
  const OpeningsWindow& w = c_.Openings();
  following_ = true;
  // Makes the view's current row the controller's 1-based row, keeping the current column; row 0
  // or less clears the current cell. A row already current is left alone, so the view does not
  // scroll.
  const auto follow = [](QTableView* view, int row) {
    const int column = std::max(0, view->currentIndex().column());
    const QModelIndex i = row > 0 ? view->model()->index(row - 1, column) : QModelIndex();
    if (view->currentIndex().row() == i.row() && i.isValid()) return;
    view->setCurrentIndex(i);
    if (i.isValid()) view->scrollTo(i);
  };
  // Each row is read under its own read call.
  const int catalogueRow = c_.Read([&] { return w.CatalogueRow(); });
  const int placementRow = c_.Read([&] { return w.PlacementRow(); });
  follow(catalogue_, catalogueRow);
  follow(placements_, placementRow);
  following_ = false;
}

void OpeningsDialog::ShowThumbnails() {
  OpeningsWindow& w = c_.Openings();
  // The call is queued, so by the time it runs the window may have closed, the thumbnails may have
  // been withdrawn, or the grid may already be showing.
  if (!w.Open() || !w.ShapeThumbnails() || thumbnails_->isVisible()) return;
  PlaceThumbnails();
  thumbnails_->show();
  thumbnails_->raise();
  thumbnails_->setFocus();
  if (!thumbnailsFilled_) {
    // Read once: the library does not change while the window shows. The reading
    // walks the library, whose cursor marks the current shape: it goes back there.
    c_.Read([&] {
      data::Table& shapes = c_.Data().WinPicDataSet;
      const int keep = w.ShapeRow();
      thumbnails_->SetPicDataSet(&shapes);
      // The controller's 1-based shape row; the cursor is set back to it only when there is one.
      if (keep > 0) shapes.SetRecNo(keep);
    });
    thumbnailsFilled_ = true;
  }
  const int shape = w.ShapeRow();
  const int columns = thumbnails_->ColCount();
  // Example: shape 7 with 4 columns is column (6 % 4) = 2, row (6 / 4) = 1, the inverse of the
  // click handler.
  if (shape > 0) thumbnails_->SetCurrentCell((shape - 1) % columns, (shape - 1) / columns);
}

void OpeningsDialog::PlaceThumbnails() {
  // Over the picture, as far as the window lets it: up over the catalogue when the
  // picture sits low.
  const QSize want = thumbnails_->sizeHint();
  const QPoint at = shape_->mapTo(this, QPoint(0, 0));
  // Width is capped at the room right of the picture less 4 pixels, and height at the window
  // height less 8.
  const int width = std::min(want.width(), this->width() - at.x() - 4);
  const int height = std::min(want.height(), this->height() - 8);
  // The grid starts at the picture's top but is raised so its bottom stays 4 pixels inside the
  // window, never above 4. Example: window 600 high, grid 400, picture at 300 gives max(4,
  // min(300, 196)) = 196.
  const int top = std::max(4, std::min(at.y(), this->height() - height - 4));
  thumbnails_->setGeometry(at.x(), top, width, height);
}

// --- The user's actions ----------------------------------------------------------

void OpeningsDialog::FocusChanged(QWidget* old, QWidget* now) {
  // The grid counts as left when focus moves from it or from a cell editor inside it to another
  // widget of this dialog while the controller has the window open.
  const auto inGrid = [this](const QWidget* w) { return w && (w == params_ || params_->isAncestorOf(w)); };
  // Leaving for another control of this window; another window coming up is no exit.
  if (!inGrid(old) || inGrid(now) || !now || !isAncestorOf(now) || !c_.Openings().Open()) return;
  if (following_) {
    // The window itself moved the focus while it follows the controller: later.
    QMetaObject::invokeMethod(this, [this] {
      if (c_.Openings().Open()) c_.Openings().LeaveParameters();
    }, Qt::QueuedConnection);
    return;
  }
  c_.Openings().LeaveParameters();
}

void OpeningsDialog::CommitEdits() {
  // The parameter editor first, then every box; the cast relies on params_ being the
  // OpeningsParameterView made in BuildEnterPage.
  static_cast<OpeningsParameterView*>(params_)->CommitEditor();
  for (auto& [name, box] : boxes_) static_cast<OpeningsBox*>(box)->Commit();
}

void OpeningsDialog::CloseWindow() {
  CommitEdits();
  if (c_.Openings().Open()) c_.Openings().Close();  // the controller closes the dialog
}

bool OpeningsDialog::eventFilter(QObject* watched, QEvent* event) {
  // Esc puts the thumbnails away instead of closing the window.
  if (watched == thumbnails_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Hidden through the controller, which then announces the change that reaches FollowBoxes.
    c_.Openings().HideShapeThumbnails();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void OpeningsDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A visible thumbnail grid is placed again to fit the new size.
  if (thumbnails_->isVisible()) PlaceThumbnails();
}

void OpeningsDialog::reject() {
  // Once the controller has closed the window, the dialog closes the usual way.
  if (!c_.Openings().Open()) {
    QDialog::reject();
    return;
  }
  // Closing may ask whether to keep a type without area: the question comes from an
  // event of its own, not from inside whatever asked the window to close.
  QTimer::singleShot(0, this, [this] {
    // Checked again, as the window may have been closed before the timer fires.
    if (c_.Openings().Open()) CloseWindow();
  });
}

}  // namespace takeoff::qtui
