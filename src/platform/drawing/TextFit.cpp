#include "platform/drawing/TextFit.h"

#include <functional>

namespace quorvane::platform {

double FitText(OutputDevice& d, double scale, double room, QStringView text) {
  const double points = scale > 0 ? d.FontSize() / scale : d.FontSize();
  if (d.TextWidth(text) <= room) return points;
  return FitFontSize(d, points, scale, room, [&] { return d.TextWidth(text); });
}

namespace {

// Runs `print` in the font FitText chose for `text`, then restores the size
// and, for a print that ended its line, the unreduced line's advance.
template <typename Print>
void Fitted(OutputDevice& d, double scale, double room, const std::function<double()>& width, PrintEnd end,
            Print print) {
  const double size = d.FontSize();
  const double y = d.CurrentY();
  const double line = d.TextHeight(u"A");
  if (width() > room) FitFontSize(d, scale > 0 ? size / scale : size, scale, room, width);
  print();
  if (d.FontSize() != size) {
    d.SetFontSize(size);
    if (end == PrintEnd::NewLine) d.SetCurrentY(y + line);
  }
}

}  // namespace

void PrintFitted(OutputDevice& d, const QString& text, double scale, double room, PrintEnd end) {
  Fitted(
      d, scale, room, [&] { return d.TextWidth(text); }, end, [&] { d.Print(text, end); });
}

double PrintCentredFitted(OutputDevice& d, const QString& text, double centre, double scale, double room,
                          PrintEnd end) {
  double right = centre;
  Fitted(
      d, scale, room, [&] { return d.TextWidth(text); }, end,
      [&] {
        const double width = d.TextWidth(text);
        d.SetCurrentX(centre - width / 2);
        right = centre + width / 2;
        d.Print(text, end);
      });
  return right;
}

double PrintCentredWithin(OutputDevice& d, const QString& text, double centre, double left, double right, double scale,
                          PrintEnd end) {
  double ends = centre;
  Fitted(
      d, scale, CentredRoom(centre, left, right), [&] { return d.TextWidth(text); }, end,
      [&] {
        const double width = d.TextWidth(text);
        double x = centre - width / 2;
        if (x + width > right) x = right - width;
        if (x < left) x = left;
        d.SetCurrentX(x);
        ends = x + width;
        d.Print(text, end);
      });
  return ends;
}

double PrintEndingFitted(OutputDevice& d, const QString& text, double endX, double scale, double room, PrintEnd end) {
  double left = endX;
  Fitted(
      d, scale, room, [&] { return d.TextWidth(text); }, end,
      [&] {
        left = endX - d.TextWidth(text);
        d.SetCurrentX(left);
        d.Print(text, end);
      });
  return left;
}

void PrintRunsFitted(OutputDevice& d, const std::vector<TextRun>& runs, double scale, double room, PrintEnd end) {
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
  Fitted(d, scale, room, width, end, [&] {
    for (size_t k = 0; k < runs.size(); ++k) {
      d.SetFontBold(runs[k].bold);
      d.SetFontItalic(runs[k].italic);
      d.Print(runs[k].text, k + 1 == runs.size() ? end : PrintEnd::Stay);
    }
    if (runs.empty()) d.Print(QString(), end);
    d.SetFontBold(false);
    d.SetFontItalic(false);
  });
}

}  // namespace quorvane::platform
