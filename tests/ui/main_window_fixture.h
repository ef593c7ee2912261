#pragma once
// The main window on the offscreen platform for the tests: built over a program
// folder, shown and active; dialogs answered as a user would answer them; records
// put into the current node without the rules' messages; the grid's cells clicked
// and typed into.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "data/data_module.h"
#include "engine/evaluator.h"
#include "qt/add_node_dialog.h"
#include "qt/main_window.h"
#include "qt/qt_host.h"
#include "qt/qt_text.h"
#include "qt/record_grid_view.h"
#include "ui_test.h"

namespace takeoff::qtui::testing {

// Answers the next add-node dialog with a name.
inline void AnswerNode(const QString& name) {
  OnModal([name](QWidget* w) {
    auto* d = qobject_cast<AddNodeDialog*>(w);
    QVERIFY(d);
    d->NameBox()->setEditText(name);
    d->OkButton()->click();
  });
}

// Answers the next file dialog with a path, typed as a user would: selectFile()
// leaves a focused name box alone.
inline void AnswerFile(const QString& path) {
  OnModal([path](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    QVERIFY(d);
    const QFileInfo info(path);
    d->setDirectory(info.absolutePath());
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(info.fileName());
    QMetaObject::invokeMethod(d, "accept");
  });
}

// Answers the next message box with the button of `text`, after `before` ran while
// the box is up.
inline void AnswerMessage(const QString& text, std::function<void(QMessageBox*)> before = nullptr) {
  OnModal([text, before](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    QVERIFY2(box, "no message box came up");
    if (before) before(box);
    ClickButton(box, text);
  });
}

struct Window {
  explicit Window(const QString& folder) : ev(&host), w(host, ev, folder.toStdString()) {
    w.resize(1280, 800);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
  }
  QtHost host;
  engine::Evaluator ev;
  MainWindow w;
  ui::MainController& c() { return w.Controller(); }
  data::Table& records() { return c().Data().dataCDataset; }
  RecordGridView* grid() { return w.Grid(); }

  // A floor with one component, added through the dialogs; the component is selected.
  void AddFloorAndComponent() {
    AnswerNode(QStringLiteral("一层楼面"));
    w.Action("ActionApendCdNode")->trigger();
    AnswerNode(QStringLiteral("外墙墙体"));
    w.Action("ActionApend")->trigger();
  }
  // The window active again after the dialogs, the grid focused.
  void FocusGrid() {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Grid()->setFocus();
  }
  // Records with these formulas appended to the current node as stored ones, without
  // the rules' messages; the window is told.
  void AddRecords(const std::vector<std::string>& formulas) {
    data::TDataMd& md = c().Data();
    data::Table& t = records();
    md.QuietFieldHooks = true;
    for (const std::string& f : formulas) {
      t.Append();
      t.SetAsString(t.FieldNo("BDS"), f);
      t.Post();
    }
    md.QuietFieldHooks = false;
    t.First();
    c().Guarded([] {});
  }
  // A record's field as stored (1-based record number).
  std::string Field(int row, const char* field) {
    data::Table& t = records();
    const data::Value v = t.ValueAt(row, t.FieldNo(field));
    return v.IsText() ? std::string(data::CellText(v)) : std::string();
  }
  QModelIndex Cell(int row, int column) { return grid()->model()->index(row - 1, column); }
  QString Shown(int row, int column) { return Cell(row, column).data().toString(); }
  void ClickCell(int row, int column, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, grid()->visualRect(Cell(row, column)).center());
  }
  // The record numbers the grid highlights.
  std::vector<int> Highlighted() {
    std::vector<int> rows;
    for (const QModelIndex& i : grid()->selectionModel()->selectedRows()) rows.push_back(i.row() + 1);
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

}  // namespace takeoff::qtui::testing
