#pragma once
// The one measure of text that every surface uses, for measuring and for
// drawing alike, so a page lays out the same on the screen, the printer and
// in a PDF.
//
// Fonts: "Times New Roman" is drawn in Liberation Serif, every other name in
// Liberation Sans. Sizes are physical points. Advances are the fonts'
// design advances (no hinting, no kerning, fractional), so a width scales
// exactly with the size. Results are in physical twips (1/1440 inch).
//
// Synthetic metrics make every position computable by hand: every glyph
// advance is 0.5 em and the line height 1.2 em, em = size x 20 twips.
//
// Copies share one cache; the object is cheap to pass by value.

#include <QFont>
#include <QString>
#include <QStringView>
#include <memory>

#include "platform/drawing/DrawOps.h"

namespace quorvane::platform {

class TextMetrics {
 public:
  enum class Mode { Real, Synthetic };

  // The real fonts (the default) or the synthetic metrics.
  TextMetrics() : TextMetrics(Mode::Real) {}
  explicit TextMetrics(Mode mode);
  static TextMetrics Real() { return TextMetrics(Mode::Real); }
  static TextMetrics Synthetic() { return TextMetrics(Mode::Synthetic); }
  Mode GetMode() const;

  // The family a font name is drawn in: "Liberation Serif" or "Liberation Sans".
  static QString FamilyFor(const QString& name);
  // The family the font system actually gives for it (a test pins it, so a
  // substitution fails loudly).
  static QString ResolvedFamily(const FontSpec& font);

  // Advance width of a one-line text, trailing blanks counted.
  double Width(const FontSpec& font, QStringView text) const;
  // The line advance: the height of any one-line text and the step of Print.
  double LineHeight(const FontSpec& font) const;
  // From the top of a text cell to the baseline.
  double Ascent(const FontSpec& font) const;
  // The width of one print column (Tab, print zones).
  double AverageCharWidth(const FontSpec& font) const;

  // The font to draw `font` with on a device whose logical resolution
  // matches its physical one: the mapped family, point size, styles, no
  // hinting and no kerning.
  static QFont DrawingFont(const FontSpec& font);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace quorvane::platform
