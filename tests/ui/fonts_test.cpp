// The faces the program asks for draw every character it can show, and Qt's own
// texts are Chinese.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "qt/fonts.h"
#include "qt/qt_text.h"
#include "qt/translations.h"
#include "text/line_file.h"
#include "ui/record_grid.h"
#include "ui_test.h"

using namespace takeoff;
using namespace takeoff::qtui;

namespace {

// Draws characters one at a time in a font and tells the ones that show nothing: no
// pixel painted, or the same picture as a character no font has (the missing-glyph box).
class GlyphCheck {
public:
  explicit GlyphCheck(QFont font) : font_(std::move(font)) {
    font_.setPixelSize(24);
    missing_ = Draw(0x10FFFD);
  }

  bool Shows(char32_t c) {
    const QImage image = Draw(c);
    return image != missing_ && Painted(image);
  }

  // The code points of the characters of `chars` that show nothing, for a message.
  QString Blank(const std::vector<char32_t>& chars) {
    QString out;
    for (char32_t c : chars)
      if (!Shows(c)) out += QStringLiteral("U+%1 ").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return out;
  }

private:
  QImage Draw(char32_t c) const {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font_);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(8, 32), QString::fromUcs4(&c, 1));
    return image;
  }

  static bool Painted(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) != 0) return true;
    return false;
  }

  QFont font_;
  QImage missing_;
};

// The characters of `text` that are meant to be seen (no spaces), added to `out`.
void AddCharacters(const QString& text, std::vector<char32_t>& out) {
  for (uint c : text.toUcs4())
    if (!QChar::isSpace(c)) out.push_back(static_cast<char32_t>(c));
}

// Every character of code page 936 that Unicode has a standard character for: ASCII,
// the euro sign and the double-byte codes, without the user-defined area and the
// codes mapped into the private use area, which no face draws.
std::vector<char32_t> CodePage936() {
  std::vector<char32_t> out;
  for (char c = 0x21; c <= 0x7E; ++c) out.push_back(static_cast<char32_t>(c));
  AddCharacters(FromCp936("\x80"), out);
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const QList<uint> c = FromCp936(std::string{static_cast<char>(lead), static_cast<char>(trail)}).toUcs4();
      const bool privateUse = c.size() == 1 && c.front() >= 0xE000 && c.front() <= 0xF8FF;
      if (c.size() == 1 && c.front() != 0xFFFD && !privateUse && !QChar::isSpace(c.front())) out.push_back(c.front());
    }
  return out;
}

void AddFaceRows() {
  QTest::addColumn<QString>("face");
  QTest::newRow("Song") << QStringLiteral("宋体");
  QTest::newRow("Kai") << QStringLiteral("楷体_GB2312");
  QTest::newRow("Hei") << QStringLiteral("黑体");
}

}  // namespace

class FontsTest : public testing::UiTestCase {
  Q_OBJECT
private slots:
  // The symbol palette's characters (℃ among them) and the annotation boxes' entries,
  // axis labels through their stand-ins.
  void symbolsAndAxisLabelsShow_data() { AddFaceRows(); }
  void symbolsAndAxisLabelsShow() {
    QFETCH(QString, face);
    std::vector<char32_t> symbols;
    for (const std::string& line : text::ReadLines(std::filesystem::path(TAKEOFF_SHIPPED_USEINFO) / "fh.dat"))
      AddCharacters(FromCp936(line), symbols);
    QVERIFY(std::find(symbols.begin(), symbols.end(), U'℃') != symbols.end());
    std::vector<char32_t> boxes;
    for (const ui::AnnotationBox& box : ui::AnnotationBoxes())
      for (const std::string& item : box.List) AddCharacters(WithAxisLabelStandIns(FromCp936(item)), boxes);
    QVERIFY(std::find(boxes.begin(), boxes.end(), U'㉑') != boxes.end());
    GlyphCheck check{QFont(face)};
    QCOMPARE(check.Blank(symbols), QString());
    QCOMPARE(check.Blank(boxes), QString());
  }

  void wholeCodePageShows_data() { AddFaceRows(); }
  void wholeCodePageShows() {
    QFETCH(QString, face);
    const std::vector<char32_t> all = CodePage936();
    QVERIFY(all.size() > 21000);
    GlyphCheck check{QFont(face)};
    QCOMPARE(check.Blank(all), QString());
  }

  // The check itself: a drawn character shows; a mapped but empty glyph and a missing
  // one do not.
  void glyphCheck_data() {
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("shows");
    QTest::newRow("ideograph") << uint(U'中') << true;
    QTest::newRow("degree Celsius") << uint(U'℃') << true;
    QTest::newRow("ideographic space: empty glyph") << 0x3000u << false;
    QTest::newRow("unassigned: missing glyph") << 0x0378u << false;
  }
  void glyphCheck() {
    QFETCH(uint, code);
    QFETCH(bool, shows);
    GlyphCheck check{QFont(QStringLiteral("宋体"))};
    QCOMPARE(check.Shows(static_cast<char32_t>(code)), shows);
  }

  // Qt's context menus, file dialogs and standard buttons speak Chinese.
  void qtTextsAreChinese() {
    QVERIFY(InstallChineseTranslations(*qApp));
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction* a : menu->actions()) items << a->text().section(QLatin1Char('\t'), 0, 0);
    for (const QString& item : {QStringLiteral("撤消(&U)"), QStringLiteral("重做(&R)"),
                                QStringLiteral("剪切(&T)"), QStringLiteral("复制(&C)"),
                                QStringLiteral("粘贴(&P)"), QStringLiteral("全选")})
      QVERIFY2(items.contains(item), qPrintable(items.join(QLatin1Char(' '))));

    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const QPushButton* b : files.findChildren<QPushButton*>()) texts << b->text();
    for (const QLabel* l : files.findChildren<QLabel*>()) texts << l->text();
    for (const QString& text : {QStringLiteral("打开(&O)"), QStringLiteral("取消"),
                                QStringLiteral("查找范围："), QStringLiteral("文件名称(&N)：")})
      QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char(' '))));

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("是(&Y)"));
    QCOMPARE(buttons.button(QDialogButtonBox::No)->text(), QStringLiteral("否(&N)"));
  }
};

TAKEOFF_UI_TEST(FontsTest);

#include "fonts_test.moc"
