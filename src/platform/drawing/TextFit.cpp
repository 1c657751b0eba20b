/*
 * Prints text that must stay within a given room, shrinking the font when it is too wide.
 * PrintFittedBy is the core: it measures through one callback, reduces the font, prints through
 * another and then restores size and line position. The other Print functions supply callbacks
 * that differ in how they place the text. They measure again inside the print callback, because
 * the font may have shrunk by then. FitText stands apart: it leaves the fitted font set.
 */
#include "platform/drawing/TextFit.h"

#include <cmath>
#include <functional>

namespace quorvane::platform {

namespace {
// 22.5 twips for the half line and 20 for the point, 42.5 in all.
constexpr double kFrameClearanceTwips = 3 * 15 / 2.0 + 20;  // half a DrawWidth-3 line and a point
}  // namespace

// Turns twips into user units: with a ScaleWidth of 100 over 8500 twips the result is 0.5. The
// absolute value keeps the clearance positive on a reversed axis. A device without width gets the
// plain twips, which avoids a division by zero.
double FrameClearanceX(const OutputDevice& d) {
  const double physical = d.PhysicalSize().width();
  return physical > 0 ? kFrameClearanceTwips * std::abs(d.ScaleWidth()) / physical : kFrameClearanceTwips;
}

double FrameClearanceY(const OutputDevice& d) {
  const double physical = d.PhysicalSize().height();
  return physical > 0 ? kFrameClearanceTwips * std::abs(d.ScaleHeight()) / physical : kFrameClearanceTwips;
}

double FitText(OutputDevice& d, double scale, double room, QStringView text) {
  // Takes the FontScale out again: a font size of 15 set with scale 1.25 is 12 points. A scale of
  // zero or less counts as none.
  const double points = scale > 0 ? d.FontSize() / scale : d.FontSize();
  if (d.TextWidth(text) <= room) return points;
  return FitFontSize(d, points, scale, room, [&] { return d.TextWidth(text); });
}

void PrintFittedBy(OutputDevice& d, double scale, double room, const std::function<double()>& width,
                   const std::function<void()>& print, PrintEnd end) {
  const double size = d.FontSize();
  const double y = d.CurrentY();
  // Measured before any fitting, since the next line must stand one unreduced line lower.
  const double line = d.TextHeight(u"A");
  if (width() > room) FitFontSize(d, scale > 0 ? size / scale : size, scale, room, width);
  print();
  // An unreduced print needs no repair, and the position it left stands. After a reduced one that
  // ends its line, Y is set from the starting point: 1000 plus a line of 276 gives 1276, however
  // small the printed font was.
  if (d.FontSize() != size) {
    d.SetFontSize(size);
    if (end == PrintEnd::NewLine) d.SetCurrentY(y + line);
  }
}

void PrintFitted(OutputDevice& d, const QString& text, double scale, double room, PrintEnd end) {
  PrintFittedBy(d, scale, room, [&] { return d.TextWidth(text); }, [&] { d.Print(text, end); }, end);
}

double PrintCentredFitted(OutputDevice& d, const QString& text, double centre, double scale, double room,
                          PrintEnd end) {
  double right = centre;
  PrintFittedBy(
      d, scale, room, [&] { return d.TextWidth(text); },
      [&] {
        // With centre 500 and a fitted width of 200, the text starts at 400 and 600 is returned.
        const double width = d.TextWidth(text);
        d.SetCurrentX(centre - width / 2);
        right = centre + width / 2;
        d.Print(text, end);
      },
      end);
  return right;
}

double PrintCentredWithin(OutputDevice& d, const QString& text, double centre, double left, double right, double scale,
                          PrintEnd end) {
  double ends = centre;
  PrintFittedBy(
      d, scale, CentredRoom(centre, left, right), [&] { return d.TextWidth(text); },
      [&] {
        const double width = d.TextWidth(text);
        double x = centre - width / 2;
        // The right edge is checked first and the left last, so text wider than the whole span
        // starts at `left` and runs over on the right. Between 0 and 100 with centre 80, a text
        // still 60 wide would start at 50 and end at 110; it moves to 40 and ends at 100.
        if (x + width > right) x = right - width;
        if (x < left) x = left;
        d.SetCurrentX(x);
        ends = x + width;
        d.Print(text, end);
      },
      end);
  return ends;
}

double PrintEndingFitted(OutputDevice& d, const QString& text, double endX, double scale, double room, PrintEnd end) {
  double left = endX;
  PrintFittedBy(
      d, scale, room, [&] { return d.TextWidth(text); },
      [&] {
        left = endX - d.TextWidth(text);
        d.SetCurrentX(left);
        d.Print(text, end);
      },
      end);
  return left;
}

void PrintRunsFitted(OutputDevice& d, const std::vector<TextRun>& runs, double scale, double room, PrintEnd end) {
  // Measures each run in its own weight and slant at the size being tried, then turns both off so
  // that the last run's style does not linger.
  auto width = [&] {
    double total = 0;
    for (const TextRun& r : runs) {
      d.SetFontBold(r.bold);
      d.SetFontItalic(r.italic);
      total += d.TextWidth(r.text);
    }
    d.SetFontBold(false);
    d.SetFontItalic(false);
    return total;
  };
  PrintFittedBy(
      d, scale, room, width,
      [&] {
        for (size_t k = 0; k < runs.size(); ++k) {
          d.SetFontBold(runs[k].bold);
          d.SetFontItalic(runs[k].italic);
          // Runs before the last one stay on the line; the last one alone carries the caller's
          // ending.
          d.Print(runs[k].text, k + 1 == runs.size() ? end : PrintEnd::Stay);
        }
        // With no runs the loop prints nothing, so an empty print carries out the ending.
        if (runs.empty()) d.Print(QString(), end);
        d.SetFontBold(false);
        d.SetFontItalic(false);
      },
      end);
}

}  // namespace quorvane::platform
