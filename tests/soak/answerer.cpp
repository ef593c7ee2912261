/*
 * Answers whatever modal window is up, standing in for the user during the soak. A 2 ms timer
 * polls for the active modal widget and waits until the same window has stayed up for three ticks.
 * Answer then tries the window's type in a fixed order: message box, add-node dialog, file dialog,
 * input dialog, print window, report preview, any other dialog, and finally any other widget. Each
 * random choice draws on the generator passed in by reference, so a run's answers depend on the
 * seed and on every other draw made from it. About one answer in ten is preceded by a hand-over
 * while the window is still up.
 */
#include "answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "qt/add_node_dialog.h"
#include "qt/print_dialog.h"
#include "qt/report_preview_dialog.h"

namespace takeoff::soak {

Answerer::Answerer(std::mt19937& rng, QString folder, std::function<QStringList()> files,
                   std::function<void()> handOver)
    : rng_(rng), folder_(std::move(folder)), files_(std::move(files)), handOver_(std::move(handOver)),
      timer_(new QTimer(this)) {
  // Runs often enough that a modal window is answered a few milliseconds after it settles.
  timer_->setInterval(2);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_->start();
}

void Answerer::Tick() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) {
    // Cleared so the next modal window starts its own count, even if it reuses the address of the
    // last one.
    seen_ = nullptr;
    return;
  }
  // The window is let live a few turns of the loop (paints, timers) first.
  if (modal != seen_) {
    seen_ = modal;
    seenTicks_ = 0;
  }
  // The tick that first sees a window sets the count to 0, so the third tick with that window up
  // is the first to answer.
  if (++seenTicks_ < 3) return;
  // A 10% chance of a hand-over while the modal window is still open, before it is answered.
  if (Chance(10) && handOver_) handOver_();
  // Forgotten before answering, so a window that stays open (a preview that turned a page) waits
  // another three ticks before its next answer.
  seen_ = nullptr;
  Answer(modal);
}

void Answerer::Answer(QWidget* modal) {
  auto log = [this](const QString& s) {
    if (Log) Log(s);
  };
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    const QList<QAbstractButton*> buttons = box->buttons();
    // Any of the box's buttons, each equally likely.
    QAbstractButton* b = buttons.at(std::uniform_int_distribution<qsizetype>(0, buttons.size() - 1)(rng_));
    log(QStringLiteral("box \"%1\" -> %2").arg(box->text().left(40), b->text()));
    b->click();
    return;
  }
  if (auto* node = qobject_cast<qtui::AddNodeDialog*>(modal)) {
    static const std::vector<QString> names = {QStringLiteral("一层"), QStringLiteral("墙体"), QStringLiteral("柱"),
                                               QStringLiteral("a"),    QStringLiteral("基础垫层"), QString()};
    // Cancels 15% of the time; otherwise a name is put in the editable box and OK is clicked.
    if (Chance(15)) {
      log(QStringLiteral("node dialog -> cancel"));
      node->reject();
      return;
    }
    const QString name = Pick(names);
    log(QStringLiteral("node dialog -> %1").arg(name));
    node->NameBox()->setEditText(name);
    node->OkButton()->click();
    return;
  }
  if (auto* files = qobject_cast<QFileDialog*>(modal)) {
    // Cancels 20% of the time.
    if (Chance(20)) {
      log(QStringLiteral("file dialog -> cancel"));
      files->reject();
      return;
    }
    QString path;
    // Save dialogs get one of a few fixed names in the folder; open dialogs get one of the listed
    // files, or one extra path under the folder that the list may not contain.
    if (files->acceptMode() == QFileDialog::AcceptSave) {
      const std::vector<QString> names = {QStringLiteral("p1"), QStringLiteral("p2.mfz"), QStringLiteral("工程三"),
                                          QStringLiteral("t1.mba")};
      path = folder_ + QLatin1Char('/') + Pick(names);
    } else {
      QStringList known = files_();
      known << folder_ + QStringLiteral("/none.mfz");
      path = known.at(std::uniform_int_distribution<qsizetype>(0, known.size() - 1)(rng_));
    }
    log(QStringLiteral("file dialog -> %1").arg(path));
    const QFileInfo info(path);
    files->setDirectory(info.absolutePath());
    // The name goes into the widget dialog's file-name edit when that child exists; the directory
    // alone is set otherwise.
    if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(info.fileName());
    // Called by name through the meta-object so that the file dialog's own accept runs.
    QMetaObject::invokeMethod(files, "accept");
    return;
  }
  if (auto* input = qobject_cast<QInputDialog*>(modal)) {
    log(QStringLiteral("input -> 2"));
    input->setTextValue(QStringLiteral("2"));
    input->accept();
    return;
  }
  // The print window previews or prints before it closes; the preview turns a page
  // or zooms before it closes (and shows the next report).
  if (auto* print = qobject_cast<qtui::PrintDialog*>(modal); print && Chance(50)) {
    const bool preview = Chance(75);
    log(preview ? QStringLiteral("print window -> preview") : QStringLiteral("print window -> print"));
    // Clicked once this tick has returned: the windows it opens run their own loop,
    // and a timer is not called again from inside its own call.
    QPushButton* button = preview ? print->PreviewButton() : print->PrintButton();
    QTimer::singleShot(0, button, [button] { button->click(); });
    return;
  }
  // In 40% of cases the preview is rejected by the generic branch instead of getting a key.
  if (auto* preview = qobject_cast<qtui::ReportPreviewDialog*>(modal); preview && Chance(60)) {
    static const Qt::Key keys[] = {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_F3};
    // One of the three keys, each equally likely.
    const Qt::Key key = keys[std::uniform_int_distribution<int>(0, 2)(rng_)];
    log(QStringLiteral("preview -> key %1").arg(static_cast<int>(key)));
    QTest::keyClick(preview, key);
    return;
  }
  // Any other dialog is rejected; a modal widget that is not a dialog is closed.
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    log(QStringLiteral("dialog %1 -> close").arg(QString::fromLatin1(modal->metaObject()->className())));
    dialog->reject();
    return;
  }
  modal->close();
}

}  // namespace takeoff::soak
