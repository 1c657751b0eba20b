#include "batch/StatusReport.h"

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/TextFit.h"
#include "shell/ScreenForms.h"

namespace quorvane::batch {

namespace {

using platform::OutputDevice;
using platform::PrintEnd;

void Centred(OutputDevice& p, const QString& line) {
  p.SetCurrentX((100 - p.TextWidth(line)) / 2);
  p.Print(line);
}

// Cell `c` of a line at its column, a blank clear of the next column (the
// last one inside the paper); the last cell ends the line.
void ColumnCell(OutputDevice& p, size_t c, const QString& text) {
  const double bound = c + 1 < kStatusColumns.size() ? kStatusColumns[c + 1] - p.TextWidth(u" ") : 100;
  p.SetCurrentX(kStatusColumns[c]);
  platform::PrintFitted(p, text, 1, platform::RoomTo(kStatusColumns[c], bound),
                        c + 1 < kStatusColumns.size() ? PrintEnd::Stay : PrintEnd::NewLine);
}

// The heading of every page: the comment lines, the title, the date and
// time, the page line and the underlined column headings; the rows' font
// after it.
QString PageHeading(OutputDevice& p, const StatusReportInput& in, const std::function<QString(int)>& text) {
  p.SetCurrentY(5);
  p.SetFontName(QStringLiteral("Times New Roman"));
  p.SetFontSize(16);
  p.SetFontBold(true);
  for (const std::string& line : in.comments) {
    const QString shown = shell::FromCodePage(line);
    if (!shown.isEmpty()) Centred(p, shown);
  }
  p.SetFontSize(12);
  p.Print();
  Centred(p, text(kTextProcessingReport));
  const QDate d = in.now.date();
  const QTime t = in.now.time();
  Centred(p, shell::ShortDateText(d.year(), d.month(), d.day()) + QStringLiteral("  ") +
                 t.toString(QStringLiteral("HH:mm:ss")));
  const QString pageLine = text(kTextPage) + QLatin1Char(':') + QString::fromStdString(Str(static_cast<double>(p.Page())));
  Centred(p, pageLine);
  p.Print();
  p.Print();
  p.SetFontUnderline(true);
  const int headings[] = {kTextFileName, kTextNumber, kTextDate, kTextTime, kTextComment};
  for (size_t c = 0; c < kStatusColumns.size(); ++c) ColumnCell(p, c, text(headings[c]));
  p.SetFontBold(false);
  p.SetFontUnderline(false);
  p.SetFontSize(11);
  return pageLine;
}

QString Field(const std::string& bytes) { return shell::FromCodePage(bytes); }

}  // namespace

StatusReportResult PrintStatusReport(OutputDevice& printer, const StatusReportInput& in,
                                     const std::function<QString(int)>& text) {
  StatusReportResult result;
  try {
    printer.SetFontName(QStringLiteral("Times New Roman"));
    printer.SetFontSize(16);
    printer.SetFontBold(true);
    printer.Scale(0, 0, 100, 60);
    result.TextBuffer = PageHeading(printer, in, text);
    const size_t n = in.rows.size();
    for (size_t k = 0; k < n; ++k) {
      const eventfile::BatchLogLine& row = in.rows[k];
      const std::string* cells[] = {&row.BatchLogFile, &row.BatchLogNumber, &row.BatchLogDate, &row.BatchLogTime,
                                    &row.BatchLogComment};
      for (size_t c = 0; c < kStatusColumns.size(); ++c) ColumnCell(printer, c, Field(*cells[c]));
      if (printer.CurrentY() > kStatusPageBottom && k + 1 < n) {
        printer.NewPage();
        ++result.pages;
        result.TextBuffer = PageHeading(printer, in, text);
      }
    }
    if (in.stopped) {
      printer.Print();
      printer.SetCurrentX(kStatusColumns[0]);
      printer.Print(text(kTextStoppedByOperator));
    }
    printer.EndDoc();
  } catch (const RuntimeError& e) {
    result.error = e.Number();
    result.description = QString::fromStdString(e.what());
  } catch (const std::exception& e) {
    result.error = kErrPrinter;
    result.description = QString::fromStdString(e.what());
  }
  if (result.error != 0) {
    try {
      printer.EndDoc();
    } catch (const std::exception&) {
      // The fault already reported stands for this one.
    }
  }
  return result;
}

}  // namespace quorvane::batch
