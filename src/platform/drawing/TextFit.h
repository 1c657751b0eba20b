#pragma once
// The one fitting rule for page text. A text whose room a page bounds (by
// the frame, the paper, the next column, the plot area or the next text on
// its line) keeps to it: its font steps down by half points from the size
// the page gives it, each size times the FontScale, until the text fits,
// and never below 6 points (FitFontSize). A text that fits keeps its size,
// and the lines after a fitted one stand where the page puts them.

#include <QString>
#include <functional>
#include <vector>

#include "platform/drawing/OutputDevice.h"

namespace quorvane::platform {

// The room from `x` to `right`, never negative.
inline double RoomTo(double x, double right) { return right > x ? right - x : 0; }

// The white a text keeps from a page frame's line: half the widest frame
// line a page draws (DrawWidth 3) and one point more, in the device's user
// units across (FrameClearanceX) and down (FrameClearanceY). A text inside
// the frame starts at least this far right of its left line and ends this
// far left of its right line.
double FrameClearanceX(const OutputDevice& d);
double FrameClearanceY(const OutputDevice& d);

// Sets the current font so that `text` is at most `room` wide: the current
// size when it fits, else the largest half-point step below it (6 points at
// least). `scale` is the FontScale the size was set with. Returns the
// points set (before the scale).
double FitText(OutputDevice& d, double scale, double room, QStringView text);

// Prints `text` from the current point in the current font, stepped down by
// FitText when it is wider than `room`; the font size then comes back, and a
// print that ends its line leaves the current point one line of the
// unreduced font lower, as an unfitted print would.
void PrintFitted(OutputDevice& d, const QString& text, double scale, double room, PrintEnd end = PrintEnd::NewLine);

// Runs `print` in the current font stepped down, as FitText does, until
// `width()` (measured in the font being tried) is at most `room`; then as
// PrintFitted: the size comes back, and a print that ends its line leaves
// the current point one line of the unreduced font below where it began.
// For a line measured together with others that must share its size (a
// label and the widest of the values that stand after it).
void PrintFittedBy(OutputDevice& d, double scale, double room, const std::function<double()>& width,
                   const std::function<void()>& print, PrintEnd end = PrintEnd::NewLine);

// The room of a text centred on `centre` between `left` and `right`.
inline double CentredRoom(double centre, double left, double right) {
  const double half = centre - left < right - centre ? centre - left : right - centre;
  return half > 0 ? 2 * half : 0;
}

// Prints `text` centred on `centre`, fitted to `room` as PrintFitted does.
// Returns where the text ends.
double PrintCentredFitted(OutputDevice& d, const QString& text, double centre, double scale, double room,
                          PrintEnd end = PrintEnd::Stay);
// Prints `text` centred on `centre` between `left` and `right`, fitted to
// the room the centre leaves it there; a text still too wide at 6 points
// moves off its centre as far as it must to stay between them. Returns
// where the text ends.
double PrintCentredWithin(OutputDevice& d, const QString& text, double centre, double left, double right, double scale,
                          PrintEnd end = PrintEnd::Stay);
// Prints `text` so that it ends at `end`, fitted to `room` as PrintFitted
// does. Returns where the text starts.
double PrintEndingFitted(OutputDevice& d, const QString& text, double endX, double scale, double room,
                         PrintEnd end = PrintEnd::Stay);

// Pieces of one printed line, each in its own weight and slant.
struct TextRun {
  QString text;
  bool bold = false;
  bool italic = false;
};
// Prints `runs` one after another from the current point, the whole line
// stepped down together until it fits in `room`; then as PrintFitted. Bold
// and italic are off afterwards.
void PrintRunsFitted(OutputDevice& d, const std::vector<TextRun>& runs, double scale, double room,
                     PrintEnd end = PrintEnd::NewLine);

}  // namespace quorvane::platform
