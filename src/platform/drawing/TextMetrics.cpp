/*
 * Measures text in twips, from the design metrics of a font face or, in Synthetic mode, from fixed
 * fractions of the em. Sizes play no part in the cached figures: a Face holds values in em, and
 * the measuring methods multiply them by the font size and 20 twips per point. Impl makes a face
 * when a style is first asked for and keeps it, and the face keeps the advances it has looked up.
 * DrawingFont sets up the matching QFont, which the faces are also made from.
 */
#include "platform/drawing/TextMetrics.h"

#include <QFontInfo>
#include <QHash>
#include <QRawFont>
#include <array>
#include <cmath>
#include <vector>

namespace quorvane::platform {
namespace {

constexpr double kTwipsPerPoint = 20.0;
constexpr char16_t kTableSize = 0x3000;  // characters whose advances are kept in a flat table

// Ignores case and outer spaces; a name that does not match is treated as sans serif.
bool IsSerif(const QString& name) {
  return name.trimmed().compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0;
}

// The design metrics of one face, in em.
struct Face {
  QRawFont raw;
  // These figures stand in when no valid raw font can be made.
  double unitsPerEm = 2048;
  double ascent = 0.9;
  double lineHeight = 1.15;
  double average = 0.5;
  // A negative entry means not measured yet, so a true advance of 0 is still kept.
  std::vector<float> table = std::vector<float>(kTableSize, -1.0f);
  QHash<char32_t, double> others;

  // Gives the advance in em and remembers it: 1139 units of a 2048-unit face make about 0.556.
  // Characters from 0x3000 up go to the hash, which keeps the flat table small.
  double Advance(char32_t c) {
    if (c < kTableSize && table[c] >= 0) return table[c];
    if (c >= kTableSize) {
      auto it = others.constFind(c);
      if (it != others.constEnd()) return *it;
    }
    double em = 0;
    const QString s = QString::fromUcs4(&c, 1);
    const QList<quint32> glyphs = raw.glyphIndexesForString(s);
    if (!glyphs.isEmpty()) {
      const QList<QPointF> advances =
          raw.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
      for (const QPointF& a : advances) em += a.x();
      em /= unitsPerEm;
    }
    if (c < kTableSize)
      table[c] = static_cast<float>(em);
    else
      others.insert(c, em);
    return em;
  }
};

}  // namespace

struct TextMetrics::Impl {
  Mode mode = Mode::Real;
  std::array<std::unique_ptr<Face>, 8> faces;

  Face& FaceFor(const FontSpec& font) {
    // Serif adds 4, bold 2 and italic 1, so bold serif is slot 6 and the eight slots cover all
    // combinations. Size and underline are not in the key, which is why the reference font below
    // fixes both.
    const size_t key = (IsSerif(font.name) ? 4u : 0u) | (font.bold ? 2u : 0u) | (font.italic ? 1u : 0u);
    std::unique_ptr<Face>& face = faces[key];
    if (!face) {
      face = std::make_unique<Face>();
      FontSpec reference = font;
      reference.size = 12;
      reference.underline = false;
      face->raw = QRawFont::fromFont(DrawingFont(reference));
      if (face->raw.isValid()) {
        face->unitsPerEm = face->raw.unitsPerEm();
        // At a pixel size equal to the units per em, one pixel is one design unit, so dividing by
        // unitsPerEm gives em. Set this before reading the metrics below.
        face->raw.setPixelSize(face->unitsPerEm);
        face->ascent = face->raw.ascent() / face->unitsPerEm;
        face->lineHeight = (face->raw.ascent() + face->raw.descent() + face->raw.leading()) / face->unitsPerEm;
        face->average = face->raw.averageCharWidth() / face->unitsPerEm;
      }
    }
    return *face;
  }
};

TextMetrics::TextMetrics(Mode mode) : impl_(std::make_shared<Impl>()) { impl_->mode = mode; }

TextMetrics::Mode TextMetrics::GetMode() const { return impl_->mode; }

QString TextMetrics::FamilyFor(const QString& name) {
  return IsSerif(name) ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans");
}

// Asks Qt which family it really matched; this differs from FamilyFor when that font is not
// installed.
QString TextMetrics::ResolvedFamily(const FontSpec& font) { return QFontInfo(DrawingFont(font)).family(); }

QFont TextMetrics::DrawingFont(const FontSpec& font) {
  QFont f(FamilyFor(font.name));
  // Qt refuses point sizes of zero or less, hence the floor.
  f.setPointSizeF(std::max(font.size, 0.1));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  // Kerning and hinting would shift glyphs away from the plain sum of advances that Width returns.
  // NoFontMerging below keeps Qt from borrowing missing glyphs from other fonts.
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
  return f;
}

double TextMetrics::Width(const FontSpec& font, QStringView text) const {
  const double em = font.size * kTwipsPerPoint;
  // Half an em per character, with a surrogate pair counted once: "ABC" at 10 points has an em of
  // 200 twips and is 300 wide.
  if (impl_->mode == Mode::Synthetic) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
      if (!text[i].isLowSurrogate()) ++count;
    return 0.5 * em * static_cast<double>(count);
  }
  Face& face = impl_->FaceFor(font);
  double sum = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    // A complete pair is measured as one character and its second half skipped; a lone surrogate
    // is looked up as it is.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    sum += face.Advance(c);
  }
  return sum * em;
}

double TextMetrics::LineHeight(const FontSpec& font) const {
  const double em = font.size * kTwipsPerPoint;
  if (impl_->mode == Mode::Synthetic) return 1.2 * em;
  return impl_->FaceFor(font).lineHeight * em;
}

double TextMetrics::Ascent(const FontSpec& font) const {
  // Drawn glyphs sit on the real baseline in both modes.
  return impl_->FaceFor(font).ascent * font.size * kTwipsPerPoint;
}

double TextMetrics::AverageCharWidth(const FontSpec& font) const {
  const double em = font.size * kTwipsPerPoint;
  if (impl_->mode == Mode::Synthetic) return 0.5 * em;
  return impl_->FaceFor(font).average * em;
}

}  // namespace quorvane::platform
