// Text at the Qt boundary: conversion, byte offsets, the validator, the file filter
// and the edit-control adapter that hands a Qt text box to the core.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "text/gbk.h"
#include "qt/qt_edit_control.h"
#include "qt/qt_host.h"
#include "qt/qt_text.h"
#include "ui_test.h"

using namespace takeoff;
using namespace takeoff::qtui;

namespace {

// Builds a string from raw byte values so a test can hold bytes that are not valid code page 936
// text, such as the lone lead byte 0x81.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

}  // namespace

class TextTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  void roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("2*(3+4)");
    QTest::newRow("chinese") << QStringLiteral("墙厚$[墙厚]");
    QTest::newRow("euro, one byte") << QStringLiteral("€5");
    QTest::newRow("user-defined area") << QString(QChar(0xE07E)) + QChar(0xE12F);
    QTest::newRow("empty") << QString();
  }
  // Each row must convert the same way from a QString and from its UTF-8 bytes, come back
  // unchanged, and give the same bytes through TryToCp936 as through ToCp936.
  void roundTrip() {
    QFETCH(QString, text);
    const std::string cp = ToCp936(text);
    QCOMPARE(cp, text::Utf8ToCp936(text.toStdString()));
    QCOMPARE(FromCp936(cp), text);
    QCOMPARE(TryToCp936(text), std::optional<std::string>(cp));
  }

  void outsideTheCodePage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replaced");
    QTest::newRow("hangul") << QStringLiteral("a한b") << QStringLiteral("a?b");
    QTest::newRow("outside the BMP") << QStringLiteral("墙😀") << QStringLiteral("墙?");
  }
  // Characters with no code page 936 mapping make ToCp936 throw and TryToCp936 return nothing. The
  // replacing form writes one "?" per character: the emoji is two UTF-16 units but becomes a
  // single "?".
  void outsideTheCodePage() {
    QFETCH(QString, text);
    QFETCH(QString, replaced);
    QVERIFY_THROWS_EXCEPTION(text::ConversionError, ToCp936(text));
    QVERIFY(!TryToCp936(text));
    QCOMPARE(FromCp936(ToCp936Replacing(text)), replaced);
    QString input = text;
    int pos = 0;
    QCOMPARE(Cp936Validator().validate(input, pos), QValidator::Invalid);
  }

  // 0x81 is a lead byte with no trail byte after it, so it decodes to U+FFFD rather than being
  // dropped.
  void invalidBytesShowAsReplacement() {
    QCOMPARE(FromCp936(Bytes({'a', 0x81})), QStringLiteral("a\uFFFD"));
  }

  // Byte offsets of "a墙€b": a=0, 墙=1..2, €=3, b=4.
  void offsets_data() {
    QTest::addColumn<int>("utf16");
    QTest::addColumn<int>("bytes");
    QTest::newRow("start") << 0 << 0;
    QTest::newRow("after ascii") << 1 << 1;
    QTest::newRow("after chinese") << 2 << 3;
    QTest::newRow("after euro") << 3 << 4;
    QTest::newRow("end") << 4 << 5;
  }
  // Both directions are checked on the same row. 墙 is one UTF-16 unit but two bytes, so UTF-16
  // offset 2 maps to byte 3, while € stays one unit and one byte.
  void offsets() {
    QFETCH(int, utf16);
    QFETCH(int, bytes);
    const QString s = QStringLiteral("a墙€b");
    QCOMPARE(Cp936Offset(s, utf16), static_cast<std::size_t>(bytes));
    QCOMPARE(Utf16Offset(s, static_cast<std::size_t>(bytes)), utf16);
  }
  // Byte 2 falls between the two bytes of 墙 (bytes 1..2), so the result moves to after 墙, at
  // UTF-16 offset 2. Offset 99 is past the end and clamps to the length, 3.
  void offsetInsideACharacterMovesToItsEnd() {
    QCOMPARE(Utf16Offset(QStringLiteral("a墙b"), 2), 2);
    QCOMPARE(Utf16Offset(QStringLiteral("a墙b"), 99), 3);
  }

  void fileFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("pattern as description") << QStringLiteral("*.mfz|*.mfz") << QStringLiteral("*.mfz (*.mfz)");
    QTest::newRow("description with its pattern")
        << QStringLiteral("工程结构模板文件(*.mba)|*.mba") << QStringLiteral("工程结构模板文件(*.mba)");
    QTest::newRow("two filters, two patterns")
        << QStringLiteral("图形|*.pic;*.bmp|全部|*.*") << QStringLiteral("图形 (*.pic *.bmp);;全部 (*.*)");
    QTest::newRow("description without pattern") << QStringLiteral("全部") << QStringLiteral("全部 (*)");
  }
  // Pairs of "description|pattern" become Qt filters joined by ";;", with ";" between patterns
  // turned into spaces. A description that already shows its pattern in parentheses is kept as it
  // is, and a lone description gets "(*)".
  void fileFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(QtFileFilter(ToCp936(filter)), qt);
  }

  // The core counts the selection in bytes; Qt in UTF-16 units.
  void editControlOverLineEdit() {
    // In bytes, 长 is 0..1, 度 is 2..3, "=" is 4 and "2" is 5, so byte selection (5, 3) is UTF-16
    // start 3 and end 6.
    QLineEdit edit(QStringLiteral("长度=2*3"));
    QtEditControl control(&edit);
    QCOMPARE(control.Text(), text::Gbk("长度=2*3"));
    control.SetSelection(5, 3);  // "2*3"
    QCOMPARE(edit.selectedText(), QStringLiteral("2*3"));
    QCOMPARE(edit.cursorPosition(), 6);  // the caret at the selection's end
    QCOMPARE(control.SelStart(), 5u);
    QCOMPARE(control.SelLength(), 3u);
    control.SetSelection(0, 4);
    QCOMPARE(edit.selectedText(), QStringLiteral("长度"));
    control.SetText(text::Gbk("宽度"));
    QCOMPARE(edit.text(), QStringLiteral("宽度"));
    QVERIFY(!control.ReadOnly());
    edit.setReadOnly(true);
    QVERIFY(control.ReadOnly());
  }

  void editControlOverPlainText() {
    // 墙 takes bytes 0..1 and "[" is byte 2. 注 takes bytes 3..4 and "]" is byte 5, giving 4 bytes
    // but only 3 UTF-16 units.
    QPlainTextEdit edit(QStringLiteral("墙[注]x"));
    int began = 0;
    // The second argument is the callback that BeginEdit runs.
    QtEditControl control(&edit, [&] { ++began; });
    control.SetSelection(2, 4);  // "[注]"
    QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("[注]"));
    QCOMPARE(control.SelStart(), 2u);
    QCOMPARE(control.SelLength(), 4u);
    control.BeginEdit();
    QCOMPARE(began, 1);
  }

  // After the widget is deleted, the control must read empty text, report read-only, and accept
  // SetText without touching the widget.
  void editControlOutlivesItsWidget() {
    auto* edit = new QLineEdit(QStringLiteral("x"));
    QtEditControl control(edit);
    delete edit;
    QCOMPARE(control.Text(), std::string());
    QVERIFY(control.ReadOnly());
    control.SetText("y");  // nothing to write to
  }
};

TAKEOFF_UI_TEST(TextTest);
#include "text_test.moc"
