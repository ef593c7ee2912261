/*
 * The report preview window: a toolbar, an outline tree and a scrolled page view over the
 * controller's ReportPreview. Buttons, shortcuts, the wheel and the outline only call into the
 * Preview; the widgets change when its change events come back, RowsReset rebuilding caption and
 * outline and BoxesChanged refreshing the page box, zoom box, hit count and the page shown.
 * ReportPageView paints one page at a given scale with the find hits tinted over it. The
 * following_ flag stops the page box from sending back the value it was just given. The scale is
 * worked out from the viewport each time it is needed, so the fit modes are applied again whenever
 * the viewport's size changes.
 */
#include "qt/report_preview_dialog.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "qt/qt_text.h"
#include "qt/report_painter.h"
#include "ui/main_controller.h"
#include "ui/report_preview.h"

namespace takeoff::qtui {
namespace {

using Preview = ui::ReportPreview;
// Taken off each side of the viewport before a fit mode divides the room by the page's size.
constexpr int kPageGap = 12;  // grey around the page in the view

// The zoom box's entries: the two fit modes, then the steps in per cent.
const int kZoomPercents[] = {25, 50, 75, 100, 150, 200, 300, 400};

}  // namespace

// --- The page ---------------------------------------------------------------------

void ReportPageView::Show(const report::Page* page, double scale, std::vector<int> hits, int currentHit) {
  page_ = page;
  scale_ = scale;
  hits_ = std::move(hits);
  current_ = currentHit;
  // The widget is exactly as large as the scaled page, rounded up: a page 794 units wide at scale
  // 0.5 gives 397 pixels, at 0.75 it gives 596 (595.5 rounded up). The scroll area shows this
  // fixed size, because its widget is not resizable.
  const QSize size = page ? QSize(static_cast<int>(std::ceil(page->Width * scale)),
                                  static_cast<int>(std::ceil(page->Height * scale)))
                          : QSize(0, 0);
  if (size != this->size()) setFixedSize(size);
  update();
}

void ReportPageView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  if (!page_) return;
  // From here on one unit is one page unit, so the page and its hit boxes are drawn in page
  // coordinates.
  painter.scale(scale_, scale_);
  DrawReportPage(painter, *page_);
  for (int box : hits_) {
    // Hit indices come from the Preview; one outside this page's text boxes is skipped rather than
    // indexed.
    if (box < 0 || box >= static_cast<int>(page_->Texts.size())) continue;
    const report::TextBox& t = page_->Texts[static_cast<std::size_t>(box)];
    const QRectF r(t.X, t.Y, t.W, t.H);
    const bool current = box == current_;
    painter.fillRect(r, current ? QColor(255, 140, 0, 110) : QColor(255, 230, 0, 110));
    if (current) {
      // The outline's width is divided by the scale, so that it stays about 1.5 device pixels
      // whatever the zoom.
      painter.setPen(QPen(QColor(230, 100, 0), 1.5 / scale_));
      painter.drawRect(r);
    }
  }
}

// --- The window -------------------------------------------------------------------

ReportPreviewDialog::ReportPreviewDialog(ui::MainController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
  setObjectName(QString::fromLatin1(ui::ToolWindowClass(ui::ToolWindow::Preview)));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  Preview& p = c_.Preview();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(3);
  // Makes an auto-raised, text-only tool button, connects it and adds it to the bar; it returns
  // the button so that a caller can change it further, as the export button does.
  const auto button = [&](const QString& text, const QString& tip, auto action) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, action);
    bar->addWidget(b);
    return b;
  };
  button(QStringLiteral("首页"), QStringLiteral("第一页 (Ctrl+Home)"), [this] { c_.Preview().First(); });
  button(QStringLiteral("上页"), QStringLiteral("上一页 (PgUp)"), [this] { c_.Preview().Previous(); });
  pageBox_ = new QSpinBox(this);
  pageBox_->setObjectName(QStringLiteral("PageBox"));
  pageBox_->setMinimum(1);
  pageBox_->setKeyboardTracking(false);
  pageBox_->setToolTip(QStringLiteral("页码"));
  bar->addWidget(pageBox_);
  pagesLabel_ = new QLabel(this);
  bar->addWidget(pagesLabel_);
  button(QStringLiteral("下页"), QStringLiteral("下一页 (PgDn)"), [this] { c_.Preview().Next(); });
  button(QStringLiteral("末页"), QStringLiteral("最后一页 (Ctrl+End)"), [this] { c_.Preview().Last(); });
  bar->addSpacing(10);

  // ZoomIn and ZoomOut step from the scale actually shown, in whole per cent, so that a fit mode
  // steps from its real size: a fit width of 0.873 passes 87.
  button(QStringLiteral("缩小"), QStringLiteral("缩小 (Ctrl+-)"),
         [this] { c_.Preview().ZoomOut(static_cast<int>(std::lround(Scale() * 100))); });
  zoomBox_ = new QComboBox(this);
  zoomBox_->setObjectName(QStringLiteral("ZoomBox"));
  // The data -1 and -2 mark the two fit modes; the activated handler and FollowState match on
  // these values, and every other entry's data is its per cent.
  zoomBox_->addItem(QStringLiteral("适合宽度"), -1);
  zoomBox_->addItem(QStringLiteral("整页"), -2);
  for (int z : kZoomPercents) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z);
  bar->addWidget(zoomBox_);
  button(QStringLiteral("放大"), QStringLiteral("放大 (Ctrl++)"),
         [this] { c_.Preview().ZoomIn(static_cast<int>(std::lround(Scale() * 100))); });
  bar->addSpacing(10);

  findBox_ = new QLineEdit(this);
  findBox_->setObjectName(QStringLiteral("FindBox"));
  findBox_->setPlaceholderText(QStringLiteral("查找文字"));
  findBox_->setValidator(new Cp936Validator(findBox_));
  findBox_->setClearButtonEnabled(true);
  findBox_->setFixedWidth(150);
  bar->addWidget(findBox_);
  button(QStringLiteral("查找"), QStringLiteral("查找下一处 (F3)"), [this] { FindFromBox(); });
  button(QStringLiteral("上一处"), QStringLiteral("查找上一处 (Shift+F3)"), [this] { c_.Preview().FindPrevious(); });
  hitsLabel_ = new QLabel(this);
  hitsLabel_->setObjectName(QStringLiteral("HitsLabel"));
  hitsLabel_->setMinimumWidth(70);
  bar->addWidget(hitsLabel_);
  bar->addStretch(1);

  button(QStringLiteral("页面设置"), QStringLiteral("纸张和页边距"), [this] { PageSetup(); });
  button(QStringLiteral("打印"), QStringLiteral("打印 (Ctrl+P)"), [this] { c_.Preview().Print(); });
  // The click does nothing: with InstantPopup, pressing the button opens its menu.
  QToolButton* exportButton = button(QStringLiteral("导出"), QStringLiteral("导出为文件"), [] {});
  exportButton->setPopupMode(QToolButton::InstantPopup);
  auto* exports = new QMenu(exportButton);
  exports->addAction(QStringLiteral("PDF 文件..."), this, [this] { c_.Preview().ExportPdf(); });
  exports->addAction(QStringLiteral("HTML 网页..."), this, [this] { c_.Preview().ExportHtml(); });
  exports->addAction(QStringLiteral("文本文件..."), this, [this] { c_.Preview().ExportText(); });
  exports->addAction(QStringLiteral("Excel 表格..."), this, [this] { c_.Preview().ExportWorkbook(); });
  exportButton->setMenu(exports);
  button(QStringLiteral("关闭"), QStringLiteral("关闭预览 (Esc)"), [this] { c_.Preview().Close(); });
  column->addLayout(bar);

  auto* split = new QSplitter(Qt::Horizontal, this);
  outline_ = new QTreeWidget(split);
  outline_->setObjectName(QStringLiteral("OutlinePane"));
  outline_->setHeaderLabels({QStringLiteral("目录"), QStringLiteral("页")});
  outline_->setColumnWidth(0, 220);
  outline_->setRootIsDecorated(true);
  scroll_ = new QScrollArea(split);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setWidgetResizable(false);
  view_ = new ReportPageView;
  view_->setObjectName(QStringLiteral("PageView"));
  scroll_->setWidget(view_);
  // The viewport's own resize and wheel events go through eventFilter, which refits the page and
  // turns the wheel into zoom or page changes.
  scroll_->viewport()->installEventFilter(this);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setSizes({260, 900});
  column->addWidget(split, 1);

  // The box counts from 1 and the Preview from 0; values set by FollowState are not sent back.
  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
    if (!following_) c_.Preview().GoTo(page - 1);
  });
  connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
    const int z = zoomBox_->itemData(index).toInt();
    if (z == -1) c_.Preview().SetZoomMode(ui::ZoomMode::FitWidth);
    else if (z == -2) c_.Preview().SetZoomMode(ui::ZoomMode::FitPage);
    else c_.Preview().SetZoomPercent(z);
  });
  connect(findBox_, &QLineEdit::returnPressed, this, [this] { FindFromBox(); });
  // Each outline item holds the index of its entry in the Preview's outline, not a page number.
  // Activating and clicking go the same way.
  connect(outline_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    c_.Preview().GoToOutline(item->data(0, Qt::UserRole).toInt());
  });
  connect(outline_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    c_.Preview().GoToOutline(item->data(0, Qt::UserRole).toInt());
  });
  const auto key = [this](const QKeySequence& seq, auto action) {
    auto* s = new QShortcut(seq, this);
    connect(s, &QShortcut::activated, this, action);
  };
  key(QKeySequence(Qt::Key_PageUp), [this] { c_.Preview().Previous(); });
  key(QKeySequence(Qt::Key_PageDown), [this] { c_.Preview().Next(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { c_.Preview().First(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { c_.Preview().Last(); });
  key(QKeySequence::Find, [this] {
    findBox_->setFocus();
    findBox_->selectAll();
  });
  key(QKeySequence(Qt::Key_F3), [this] { c_.Preview().FindNext(); });
  key(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { c_.Preview().FindPrevious(); });
  key(QKeySequence::ZoomIn, [this] { c_.Preview().ZoomIn(static_cast<int>(std::lround(Scale() * 100))); });
  // A second binding, Ctrl+=, reaches ZoomIn without Shift.
  key(QKeySequence(Qt::CTRL | Qt::Key_Equal),
      [this] { c_.Preview().ZoomIn(static_cast<int>(std::lround(Scale() * 100))); });
  key(QKeySequence::ZoomOut, [this] { c_.Preview().ZoomOut(static_cast<int>(std::lround(Scale() * 100))); });
  key(QKeySequence::Print, [this] { c_.Preview().Print(); });

  subscription_ = ui::Subscription(p.Changes(), [this](const ui::Change& c) { Changed(c); });
  // Without a screen the room is taken as 1280 by 800. The window is at most 1100 by 820 and
  // leaves 40 and 60 pixels of the room free.
  const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
  resize(std::min(1100, room.width() - 40), std::min(820, room.height() - 60));
  // The change events report only later changes, so the present document and state are read once
  // here.
  FollowDocument();
  FollowState();
  scroll_->setFocus();
}

// The subscription ends first, so that no change event reaches a dialog being torn down. Then
// every signal connection from a child to this dialog is cut, so that a child emitting while the
// widgets are deleted calls none of the lambdas above.
ReportPreviewDialog::~ReportPreviewDialog() {
  subscription_.Reset();
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

// With no pages the scale is 1. Otherwise, for example, a viewport 900 wide and a page 794 wide
// give (900 - 24) / 794 ≈ 1.10 for fit width, fit page takes the smaller of the width and height
// ratios, and the result is clamped to the Preview's zoom range. The max(1.0, …) terms keep a tiny
// viewport or a zero-sized page from giving zero or a negative scale.
double ReportPreviewDialog::Scale() const {
  const Preview& p = c_.Preview();
  if (p.PageCount() == 0) return 1;
  const report::Page& page = p.Doc().Pages[static_cast<std::size_t>(p.Page())];
  const QSize room = scroll_->viewport()->size() - QSize(2 * kPageGap, 2 * kPageGap);
  const double width = std::max(1.0, static_cast<double>(room.width())) / std::max(1.0, page.Width);
  const double height = std::max(1.0, static_cast<double>(room.height())) / std::max(1.0, page.Height);
  double s = 1;
  switch (p.Zoom()) {
    case ui::ZoomMode::FitWidth: s = width; break;
    case ui::ZoomMode::FitPage: s = std::min(width, height); break;
    case ui::ZoomMode::Percent: s = p.ZoomPercent() / 100.0; break;
  }
  return std::clamp(s, Preview::kMinZoom / 100.0, Preview::kMaxZoom / 100.0);
}

// WindowClosed ends the dialog as accepted; kinds not listed are ignored.
void ReportPreviewDialog::Changed(const ui::Change& change) {
  switch (change.Kind) {
    case ui::ChangeKind::RowsReset: FollowDocument(); break;
    case ui::ChangeKind::BoxesChanged: FollowState(); break;
    case ui::ChangeKind::WindowClosed: done(QDialog::Accepted); break;
    default: break;
  }
}

// The outline is rebuilt whole from the Preview's entries. parents holds the latest item of each
// level: it is cut to the entry's level, so an entry of level n goes under the last one of level n
// - 1. Levels 0, 1, 1, 0 give a top item with two children, then a second top item. A negative
// level is taken as 0.
void ReportPreviewDialog::FollowDocument() {
  const Preview& p = c_.Preview();
  setWindowTitle(FromCp936(p.WindowCaption()));
  outline_->clear();
  std::vector<QTreeWidgetItem*> parents;
  const auto& entries = p.Outline();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const report::OutlineEntry& e = entries[i];
    parents.resize(static_cast<std::size_t>(std::max(0, e.Level)));
    auto* item = parents.empty() ? new QTreeWidgetItem(outline_) : new QTreeWidgetItem(parents.back());
    item->setText(0, FromCp936(e.Text));
    item->setText(1, QString::number(e.Page + 1));
    item->setData(0, Qt::UserRole, static_cast<int>(i));
    parents.push_back(item);
  }
  // An empty outline hides the pane; otherwise the top items are expanded one level.
  outline_->setVisible(!entries.empty());
  outline_->expandToDepth(0);
}

// Called on BoxesChanged, from the constructor and after every page, zoom or find change the
// Preview reports.
void ReportPreviewDialog::FollowState() {
  const Preview& p = c_.Preview();
  following_ = true;
  // At least 1, so that the box keeps a valid range when the document has no pages.
  pageBox_->setMaximum(std::max(1, p.PageCount()));
  pageBox_->setValue(p.Page() + 1);
  pagesLabel_->setText(QStringLiteral("/ 共 %1 页").arg(p.PageCount()));
  int zoom = p.Zoom() == ui::ZoomMode::FitWidth  ? zoomBox_->findData(-1)
             : p.Zoom() == ui::ZoomMode::FitPage ? zoomBox_->findData(-2)
                                                  : zoomBox_->findData(p.ZoomPercent());
  // A per cent not in the list, such as 87 reached from a fit mode, is appended as an entry of its
  // own and stays in the box afterwards.
  if (zoom < 0) {
    zoomBox_->addItem(QStringLiteral("%1%").arg(p.ZoomPercent()), p.ZoomPercent());
    zoom = zoomBox_->count() - 1;
  }
  zoomBox_->setCurrentIndex(zoom);
  if (p.FindText().empty())
    hitsLabel_->clear();
  else if (p.Hits().empty())
    hitsLabel_->setText(QStringLiteral("未找到"));
  else
    hitsLabel_->setText(QStringLiteral("%1 / %2 处").arg(p.CurrentHit() + 1).arg(p.Hits().size()));
  // following_ ends before the page is redrawn, since ApplyScale touches no box.
  following_ = false;
  ApplyScale();
  // The current hit in view.
  if (p.CurrentHit() >= 0) {
    const ui::FindHit& hit = p.Hits()[static_cast<std::size_t>(p.CurrentHit())];
    // Only a hit on the page shown can be scrolled to; the centre of its box, scaled, is brought
    // into view with room around it.
    if (hit.Page == p.Page()) {
      const report::TextBox& t = p.Doc().Pages[static_cast<std::size_t>(hit.Page)].Texts[static_cast<std::size_t>(hit.Box)];
      const double s = view_->PageScale();
      scroll_->ensureVisible(static_cast<int>((t.X + t.W / 2) * s), static_cast<int>((t.Y + t.H / 2) * s),
                             static_cast<int>(t.W * s / 2) + 20, static_cast<int>(t.H * s / 2) + 40);
    }
  }
}

// The current hit's box index goes to the page view only when that hit is on the page shown,
// otherwise -1, so no box on this page is marked current.
void ReportPreviewDialog::ApplyScale() {
  const Preview& p = c_.Preview();
  const report::Page* page = p.PageCount() > 0 ? &p.Doc().Pages[static_cast<std::size_t>(p.Page())] : nullptr;
  view_->Show(page, Scale(), p.HitsOn(p.Page()),
              p.CurrentHit() >= 0 && p.Hits()[static_cast<std::size_t>(p.CurrentHit())].Page == p.Page()
                  ? p.Hits()[static_cast<std::size_t>(p.CurrentHit())].Box
                  : -1);
}

// In Percent mode the scale does not depend on the size, so only the fit modes are redrawn.
void ReportPreviewDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (c_.Preview().Zoom() != ui::ZoomMode::Percent) ApplyScale();
}

bool ReportPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport()) {
    // The viewport also changes size without the dialog, when the splitter moves or a scroll bar
    // appears, so the fit modes are applied here as well.
    if (event->type() == QEvent::Resize && c_.Preview().Zoom() != ui::ZoomMode::Percent) ApplyScale();
    if (event->type() == QEvent::Wheel) {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const int current = static_cast<int>(std::lround(Scale() * 100));
      // Ctrl and the wheel zoom by one step, and the event is taken so that the scroll area does
      // not scroll too.
      if (wheel->modifiers() & Qt::ControlModifier) {
        if (wheel->angleDelta().y() > 0) c_.Preview().ZoomIn(current);
        else if (wheel->angleDelta().y() < 0) c_.Preview().ZoomOut(current);
        return true;
      }
      // At the end of a page the wheel turns to the next one, at its top to the previous.
      QScrollBar* bar = scroll_->verticalScrollBar();
      // Scrolling down at the bottom of a page that is not the last turns to the next one and
      // shows its top.
      if (wheel->angleDelta().y() < 0 && bar->value() == bar->maximum() && c_.Preview().Page() + 1 < c_.Preview().PageCount()) {
        c_.Preview().Next();
        bar->setValue(0);
        return true;
      }
      // Scrolling up at the top of a page that is not the first turns to the previous one and sets
      // the bar to its maximum.
      if (wheel->angleDelta().y() > 0 && bar->value() == bar->minimum() && c_.Preview().Page() > 0) {
        c_.Preview().Previous();
        bar->setValue(bar->maximum());
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ReportPreviewDialog::FindFromBox() {
  // The same text again moves to the next hit; another text finds anew.
  const std::string text = ToCp936Replacing(findBox_->text());
  // The same text with hits moves on; the same text without hits is searched again, as is any
  // other text.
  if (text == c_.Preview().FindText() && !c_.Preview().Hits().empty())
    c_.Preview().FindNext();
  else
    c_.Preview().Find(text);
}

// A modal dialog for the paper and the table margins, filled from the Preview's present setup;
// nothing changes unless it is accepted.
void ReportPreviewDialog::PageSetup() {
  Preview& p = c_.Preview();
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("页面设置"));
  auto* form = new QFormLayout(&dialog);
  auto* paper = new QComboBox(&dialog);
  paper->setObjectName(QStringLiteral("PaperBox"));
  for (const report::PaperSize& s : report::PaperSizes())
    paper->addItem(QStringLiteral("%1 (%2 × %3 毫米)").arg(QString::fromStdString(s.Name)).arg(s.Width).arg(s.Height),
                   QString::fromStdString(s.Name));
  // Each entry's data is the paper's name; a present paper not in the list falls back to the first
  // entry.
  paper->setCurrentIndex(std::max(0, paper->findData(QString::fromStdString(p.Setup().Paper.Name))));
  form->addRow(QStringLiteral("纸张大小"), paper);
  const report::Margins m = p.TableMargins();
  // Each margin box allows 0 to 100 millimetres, to one decimal place.
  const auto margin = [&](const QString& label, double value) {
    auto* box = new QDoubleSpinBox(&dialog);
    box->setRange(0, 100);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setValue(value);
    form->addRow(label, box);
    return box;
  };
  QDoubleSpinBox* left = margin(QStringLiteral("左边距"), m.Left);
  QDoubleSpinBox* right = margin(QStringLiteral("右边距"), m.Right);
  QDoubleSpinBox* top = margin(QStringLiteral("上边距"), m.Top);
  QDoubleSpinBox* bottom = margin(QStringLiteral("下边距"), m.Bottom);
  form->addRow(new QLabel(QStringLiteral("页边距用于表格页；每页的横竖方向不变。"), &dialog));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return;
  report::PageSetup setup;
  // A name that FindPaperSize does not know leaves the paper of a fresh PageSetup in place.
  if (const report::PaperSize* s = report::FindPaperSize(paper->currentData().toString().toStdString()))
    setup.Paper = *s;
  setup.TableMargins = report::Margins{left->value(), right->value(), top->value(), bottom->value()};
  p.ApplySetup(setup);
}

// While the Preview is open the close goes to the controller; only when it is no longer open does
// the dialog reject itself directly.
void ReportPreviewDialog::reject() {
  // Esc and the close box close the preview through the controller.
  if (c_.Preview().Open())
    c_.Preview().Close();
  else
    QDialog::reject();
}

}  // namespace takeoff::qtui
