#include "qt/fonts.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include "qt/qt_text.h"

namespace takeoff::qtui {

namespace {

// The faces to try for each style, best first: CJK faces of the style, a Latin face
// of the style, then CJK faces of the other styles; any other installed face that
// covers Simplified Chinese follows them. Qt gets the installed ones that add
// characters (FallbackChain).
const QStringList kSong = {QStringLiteral("Noto Serif CJK SC"),   QStringLiteral("Source Han Serif SC"),
                           QStringLiteral("AR PL UMing CN"),      QStringLiteral("AR PL SungtiL GB"),
                           QStringLiteral("DejaVu Serif"),        QStringLiteral("WenQuanYi Micro Hei"),
                           QStringLiteral("WenQuanYi Zen Hei"),   QStringLiteral("Droid Sans Fallback"),
                           QStringLiteral("Noto Sans CJK SC"),    QStringLiteral("AR PL UKai CN")};
const QStringList kKai = {QStringLiteral("AR PL UKai CN"),       QStringLiteral("AR PL KaitiM GB"),
                          QStringLiteral("DejaVu Serif"),        QStringLiteral("AR PL UMing CN"),
                          QStringLiteral("Noto Serif CJK SC"),   QStringLiteral("Source Han Serif SC"),
                          QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                          QStringLiteral("Droid Sans Fallback"), QStringLiteral("Noto Sans CJK SC")};
const QStringList kHei = {QStringLiteral("Noto Sans CJK SC"),    QStringLiteral("Source Han Sans SC"),
                          QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                          QStringLiteral("Droid Sans Fallback"), QStringLiteral("DejaVu Sans"),
                          QStringLiteral("Noto Serif CJK SC"),   QStringLiteral("AR PL UMing CN"),
                          QStringLiteral("AR PL UKai CN")};

struct Substitution {
  QStringList names;      // the faces the program asks for
  const QStringList& faces;
};

constexpr std::array<char, 23> kAxisLetters = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K', 'L', 'M',
                                               'N', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y'};

// Vertical axis number 11 to 100, or 0.
int VerticalNumber(char32_t c) {
  if (c >= 0xE07E && c <= 0xE0CA) return static_cast<int>(c - 0xE07E) + 11;
  if (c >= 0xE0E6 && c <= 0xE0F2) return static_cast<int>(c - 0xE0E6) + 88;
  return 0;
}

// Position 0 to 78 in the horizontal sequence, or -1.
int HorizontalIndex(char32_t c) {
  if (c >= 0xE0CB && c <= 0xE0E5) return static_cast<int>(c - 0xE0CB);
  if (c >= 0xE0FB && c <= 0xE11A) return static_cast<int>(c - 0xE0FB) + 27;
  if (c >= 0xE11C && c <= 0xE12F) return static_cast<int>(c - 0xE11C) + 59;
  return -1;
}

QString FromCodePoint(char32_t c) { return QString::fromUcs4(&c, 1); }

bool IsPrivateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// The characters the faces must draw: every character of code page 936 that Unicode
// has a standard character for (not the user-defined area, nor the codes mapped into
// the private use area; no spaces), and the stand-ins of the axis labels. Sorted.
std::vector<char32_t> DrawnCharacters() {
  std::vector<char32_t> out;
  const auto add = [&out](const QString& s) {
    for (uint c : s.toUcs4())
      if (!IsPrivateUse(c) && c != 0xFFFD && !QChar::isSpace(c)) out.push_back(static_cast<char32_t>(c));
  };
  for (char byte = 0x21; byte <= 0x7E; ++byte) add(QString(QLatin1Char(byte)));
  add(FromCp936("\x80"));
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) add(FromCp936(std::string{static_cast<char>(lead), static_cast<char>(trail)}));
  for (char32_t c = 0xE000; c <= 0xE765; ++c)
    if (IsAxisLabel(c)) add(AxisLabelText(c));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// CJK ideographs: 20,902 of the code page's characters.
bool IsIdeograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// One installed face on its own, without Qt's fallback.
class Face {
public:
  explicit Face(const QString& family) : family_(family) {
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setPixelSize(32);
    raw_ = QRawFont::fromFont(font);
  }
  const QString& Family() const { return family_; }
  bool Valid() const { return raw_.isValid(); }
  bool Maps(char32_t c) const { return raw_.supportsCharacter(static_cast<uint>(c)); }
  // Whether `c` is mapped to a glyph without an outline. Only the symbols and letters
  // are checked: the empty glyphs of the common faces are among them, and checking
  // the ideographs too would take most of a second per face.
  bool DrawsNothing(char32_t c) const {
    if (IsIdeograph(c)) return false;
    const QList<quint32> glyphs = raw_.glyphIndexesForString(FromCodePoint(c));
    return glyphs.size() == 1 && raw_.pathForGlyph(glyphs.front()).isEmpty();
  }

private:
  QString family_;
  QRawFont raw_;
};

// The faces of `families` that together draw `open`, in the order Qt is to try them.
// Qt draws a character with the first face of the list that maps it and looks no
// further, even when that face's glyph is empty (WenQuanYi Micro Hei maps ℃, ℉, Ⅴ,
// Ⅹ, two tone marks and seven pinyin letters to empty glyphs). So a face joins the
// list only once the faces before it draw every character it would leave empty;
// until then it waits, and it joins at the end when no face does. A face that adds
// nothing is left out.
QStringList FallbackChain(const QStringList& families, std::vector<char32_t> open) {
  QStringList chain;
  std::vector<Face> waiting;
  // Appends `face` unless it leaves a character of `open` empty; false when it does.
  const auto join = [&](const Face& face, bool evenIfEmpty) {
    std::vector<char32_t> rest;
    for (char32_t c : open) {
      if (!face.Maps(c)) rest.push_back(c);
      else if (!evenIfEmpty && face.DrawsNothing(c)) return false;
    }
    if (rest.size() < open.size()) chain << face.Family();
    open.swap(rest);
    return true;
  };
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families) {
    if (open.empty()) break;
    if (!installed.contains(family)) continue;
    Face face(family);
    if (!face.Valid()) continue;
    if (!join(face, false)) {
      waiting.push_back(std::move(face));
      continue;
    }
    // The face may draw what a waiting one leaves empty.
    for (bool joined = true; joined;) {
      joined = false;
      for (auto it = waiting.begin(); it != waiting.end();) {
        if (join(*it, false)) {
          it = waiting.erase(it);
          joined = true;
        } else {
          ++it;
        }
      }
    }
  }
  for (const Face& face : waiting) join(face, true);
  return chain;
}

}  // namespace

bool InstallFontSubstitutions() {
  const std::vector<char32_t> drawn = DrawnCharacters();
  const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  const std::array<Substitution, 3> table = {{
      {{QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"), QStringLiteral("NSimSun")}, kSong},
      {{QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi_GB2312"), QStringLiteral("楷体"),
        QStringLiteral("KaiTi")},
       kKai},
      {{QStringLiteral("黑体"), QStringLiteral("SimHei")}, kHei},
  }};
  bool found = false;
  for (const Substitution& s : table) {
    QStringList families = s.faces;
    for (const QString& f : chinese)
      if (!families.contains(f)) families << f;
    const QStringList faces = FallbackChain(families, drawn);
    if (faces.isEmpty()) continue;
    found = found || std::any_of(faces.begin(), faces.end(), [&](const QString& f) { return chinese.contains(f); });
    for (const QString& name : s.names) {
      QFont::removeSubstitutions(name);
      QFont::insertSubstitutions(name, faces);
    }
  }
  return found;
}

bool IsAxisLabel(char32_t c) { return VerticalNumber(c) != 0 || HorizontalIndex(c) >= 0; }

QString AxisLabelName(char32_t c) {
  if (const int n = VerticalNumber(c)) return QString::number(n);
  const int h = HorizontalIndex(c);
  if (h < 0) return {};
  const QChar letter(kAxisLetters[static_cast<std::size_t>(h % 23)]);
  switch (h / 23) {
    case 0: return QString(letter);
    case 1: return QString(letter) + QLatin1Char('A');
    case 2: return QString(letter) + QLatin1Char('1');
    default: return QString(letter) + QLatin1Char('2');
  }
}

QString AxisLabelText(char32_t c) {
  if (const int n = VerticalNumber(c)) {
    if (n <= 20) return FromCodePoint(static_cast<char32_t>(0x246A + n - 11));
    if (n <= 35) return FromCodePoint(static_cast<char32_t>(0x3251 + n - 21));
    if (n <= 50) return FromCodePoint(static_cast<char32_t>(0x32B1 + n - 36));
    return QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
  }
  const int h = HorizontalIndex(c);
  if (h < 0) return FromCodePoint(c);
  if (h < 23) return FromCodePoint(static_cast<char32_t>(0x24B6 + (kAxisLetters[static_cast<std::size_t>(h)] - 'A')));
  return QLatin1Char('(') + AxisLabelName(c) + QLatin1Char(')');
}

QString WithAxisLabelStandIns(const QString& text) {
  QString out;
  for (uint c : text.toUcs4()) out += AxisLabelText(static_cast<char32_t>(c));
  return out;
}

void DrawAxisLabel(QPainter& painter, const QRectF& rect, char32_t c) {
  const QString label = AxisLabelName(c);
  const qreal d = std::min(rect.width(), rect.height()) - 1.0;
  if (label.isEmpty() || d <= 2.0) return;
  const QRectF circle(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(circle);
  // The label fills about two thirds of the circle's width.
  QFont font = painter.font();
  font.setPixelSize(std::max(1, static_cast<int>(d * 0.6)));
  const qreal room = d * 0.72;
  const qreal wide = QFontMetricsF(font).horizontalAdvance(label);
  if (wide > room) font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * room / wide)));
  painter.setFont(font);
  painter.drawText(circle, Qt::AlignCenter, label);
  painter.restore();
}

}  // namespace takeoff::qtui
