// The settings dialog "设置系统及工程概况" as a user meets it, on the offscreen
// platform: opened by Ctrl+Alt+S with its boxes filled from the project, the histories
// and the settings; typing and the spin keys, "保存设置" applying them to the project,
// the tree and the records; "放  弃" and Esc storing nothing; a character outside the
// code page refused by name; the default library box taking no typing.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>

#include "main_window_fixture.h"
#include "qt/project_pane.h"
#include "qt/settings_dialog.h"
#include "text/gbk.h"
#include "text/line_file.h"

using namespace takeoff;
using namespace takeoff::qtui;
using testing::Window;

namespace {

using text::Gbk;
namespace fs = std::filesystem;

// A history for "建设单位" (its file name in another case) and two libraries in
// Sysdek, the second the default.
void Prepare(const QTemporaryDir& dir) {
  const fs::path folder(dir.path().toStdString());
  fs::create_directories(folder / "useinfo");
  fs::create_directories(folder / "Sysdek");
  text::WriteLines(folder / "useinfo" / "EDMCOM.ini", {Gbk("甲公司"), Gbk("乙公司")});
  std::vector<std::string> settings(13);
  settings[6] = Gbk("乙定额");
  text::WriteLines(folder / "useinfo" / "DeufSet.ini", settings);
  for (const char* name : {"甲定额.dek", "乙定额.dek"}) text::WriteLines(folder / "Sysdek" / name, {});  // named in UTF-8, as the file system has them
}

// Opens the dialog by Ctrl+Alt+S, runs `act` in it and waits for it to close.
void OpenDialog(Window& win, std::function<void(SettingsDialog*)> act) {
  bool seen = false;
  testing::OnModal([&](QWidget* m) {
    auto* d = qobject_cast<SettingsDialog*>(m);
    QVERIFY2(d, m->metaObject()->className());
    seen = true;
    act(d);
  });
  win.FocusGrid();
  QTest::keyClick(&win.w, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
  QTRY_VERIFY(seen);
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QVERIFY(!win.c().SysSettings().Open());
}

// Each character typed as a key into `w`.
void TypeKeys(QWidget* w, const QString& text) {
  for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QString RootText(Window& win) {
  QTreeView* tree = win.w.Project()->Tree();
  return tree->model()->index(0, 0).data().toString();
}

}  // namespace

class SettingsDialogTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  // The boxes show the project, the history and the settings; a name typed, a client
  // chosen from the list and one more decimal place are saved into the project: the
  // tree's root shows the name, the records three decimals.
  void boxesFilledAndSaveApplies() {
    QTemporaryDir dir;
    Prepare(dir);
    Window win(dir.path());
    win.AddFloorAndComponent();
    win.AddRecords({"2/3", "1.23456"});
    OpenDialog(win, [&win](SettingsDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("设置系统及工程概况"));
      QCOMPARE(d->Box(0)->currentText(), QStringLiteral("新建工程"));
      QCOMPARE(d->Box(2)->count(), 2);
      QCOMPARE(d->Box(2)->itemText(1), QStringLiteral("乙公司"));
      QVERIFY(d->DateBox()->isReadOnly());
      QVERIFY(d->DateBox()->text().contains(QStringLiteral("年")));
      QCOMPARE(d->LibraryBox()->currentText(), QStringLiteral("乙定额"));
      QCOMPARE(d->PlacesBox()->value(), 2);
      QVERIFY(d->Check(ui::SettingsCheck::QuotaMarks)->isChecked());
      QCOMPARE(d->Check(ui::SettingsCheck::AskOverwrite)->toolTip(), QStringLiteral("在原有数据记录上覆盖生成算式时是否提示"));

      QVERIFY(d->Box(0)->lineEdit()->hasFocus());
      d->Box(0)->lineEdit()->selectAll();
      TypeKeys(d->Box(0)->lineEdit(), QStringLiteral("综合楼工程"));
      d->Box(2)->setCurrentIndex(1);
      emit d->Box(2)->activated(1);
      // The library box takes no typing.
      d->LibraryBox()->setFocus();
      TypeKeys(d->LibraryBox(), QStringLiteral("jia"));
      QCOMPARE(d->LibraryBox()->currentText(), QStringLiteral("乙定额"));
      d->PlacesBox()->setFocus();
      QTest::keyClick(d->PlacesBox(), Qt::Key_Up);
      QCOMPARE(d->PlacesBox()->value(), 3);
      QCOMPARE(win.c().SysSettings().Box(0), Gbk("综合楼工程"));
      d->SaveButton()->click();
    });
    const data::ProjectState& s = win.c().Work().State();
    QCOMPARE(s.Properties[0], Gbk("综合楼工程"));
    QCOMPARE(s.Properties[2], Gbk("乙公司"));
    QVERIFY(s.Modified);
    QCOMPARE(win.c().Work().Settings()[6], Gbk("乙定额"));
    QTRY_COMPARE(RootText(win), QStringLiteral("综合楼工程"));
    QCOMPARE(win.Shown(1, ui::kColumnValue), QStringLiteral("0.667"));
    QCOMPARE(win.Shown(2, ui::kColumnValue), QStringLiteral("1.235"));
    // Next time the client chosen heads its list.
    OpenDialog(win, [](SettingsDialog* d) {
      QCOMPARE(d->Box(2)->itemText(0), QStringLiteral("乙公司"));
      QCOMPARE(d->Box(0)->itemText(0), QStringLiteral("综合楼工程"));
      d->CancelButton()->click();
    });
  }

  // "放  弃" and Esc leave the project as it was; "设为默认值" alone has stored its
  // default at once.
  void cancelAndEscStoreNothing() {
    QTemporaryDir dir;
    Prepare(dir);
    Window win(dir.path());
    OpenDialog(win, [](SettingsDialog* d) {
      d->Box(1)->lineEdit()->setFocus();
      TypeKeys(d->Box(1)->lineEdit(), QStringLiteral("滨江路"));
      d->DefaultButton(1)->click();
      d->Check(ui::SettingsCheck::Annotate)->click();
      d->CancelButton()->click();
    });
    QCOMPARE(win.c().Work().State().Properties[1], std::string());
    QCOMPARE(win.c().Work().Settings()[1], Gbk("滨江路"));
    QCOMPARE(win.c().Work().Settings()[11], std::string());
    OpenDialog(win, [](SettingsDialog* d) {
      QCOMPARE(d->Box(1)->currentText(), QString());
      TypeKeys(d->Box(3)->lineEdit(), QStringLiteral("设计院"));
      QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(win.c().Work().State().Properties[3], std::string());
    QVERIFY(!win.c().Work().State().Modified);
  }

  // A character outside the code page is refused with a message naming it, and the box
  // shows what it held.
  void foreignTextIsRefusedByName() {
    QTemporaryDir dir;
    Window win(dir.path());
    OpenDialog(win, [&win](SettingsDialog* d) {
      QLineEdit* box = d->Box(4)->lineEdit();
      box->setFocus();
      TypeKeys(box, QStringLiteral("张"));
      QString message;
      testing::OnModal([&message](QWidget* m) {
        auto* b = qobject_cast<QMessageBox*>(m);
        QVERIFY(b);
        message = b->text();
        b->accept();
      });
      QGuiApplication::clipboard()->setText(QStringLiteral("三😀"));
      box->paste();
      QTRY_VERIFY(message.contains(QStringLiteral("U+1F600")));
      QTRY_COMPARE(box->text(), QStringLiteral("张"));
      QCOMPARE(win.c().SysSettings().Box(4), Gbk("张"));
      d->SaveButton()->click();
    });
    QCOMPARE(win.c().Work().State().Properties[4], Gbk("张"));
  }
};

TAKEOFF_UI_TEST(SettingsDialogTest);
#include "settings_dialog_test.moc"
