/*
 * Draws the summary grid's texts as landscape list pages on the current output device, with the
 * grid's column widths stretched or shrunk to the printable width. One Pages object serves one
 * run: Run first works out the column extents and the page scale, which all later placing depends
 * on, then draws header, entries and footer page by page. Texts go to the device's current
 * position, so each step carries on where the one before stopped. An error that escapes the run is
 * caught by the entry function, which reports it and closes a printer document.
 */
#include "summary/SummaryPages.h"

#include <vector>

#include "common/Checked.h"
#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"
#include "reports/ReportLogo.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"
#include "summary/SummaryGrid.h"
#include "summary/SummaryTable.h"
#include "summary/SummaryTexts.h"

namespace quorvane::summary {
namespace {

using platform::OutputDevice;
using platform::PrintEnd;

const QString kTimes = QStringLiteral("Times New Roman");
const QString kVelocityUnit = QStringLiteral("(in/s)/(mm/s)");

class Pages {
 public:
  Pages(shell::Workspace& ws, const SummaryGrid& grid, int sortOrder)
      : ws_(ws), grid_(grid), sortOrder_(sortOrder), d_(ws.printing.Device()), bar_(grid.BarLayout()) {}

  void Run(int32_t start) {
    const platform::PageSetup& page = ws_.settings.Page;
    // Column extents from the grid's widths.
    const int lastCol = bar_ ? 9 : grid_.Cols() - 1;
    double total = 0;
    for (int c = 0; c <= lastCol; ++c) {
      total += grid_.ColWidth(c);
      // Running totals of the widths: 1000, 500 and 500 give 1000, 1500 and 2000. Entry c is the
      // right edge of column c and the left edge of column c + 1.
      ends_.push_back(total);
    }
    total_ = total;
    lastCol_ = lastCol;
    platform::SetBusyPointer(true);
    printer_ = d_.IsPrinter();
    if (printer_) ws_.printing.CurrentPrinter.Set(platform::PrinterSetting::Orientation, 2);
    // The landscape page, whatever the page set-up's orientation.
    d_.SetScaleLeft(0);
    d_.SetScaleTop(0);
    // Height and width of the page set-up change places: a set-up 12240 wide and 15840 high gives
    // a page 15840 wide and 12240 high.
    d_.SetScaleWidth(page.PageHeight);
    d_.SetScaleHeight(page.PageWidth);
    width_ = d_.ScaleWidth() - page.MarginLeft - page.MarginRight;
    centre_ = page.MarginLeft + width_ / 2;
    d_.SetFontName(kTimes);
    // The indent below is the width of an "A" in this font, so the font has to be set before it is
    // measured.
    Size(6, false);
    nameIndent_ = page.MarginLeft + d_.TextWidth(u"A");
    reports::PaintLogo(ws_);
    ws_.events.Status.TextBuffer.clear();
    Header();

    const int last = grid_.EntryCount();
    int onPage = 0;
    // A start beyond the last entry draws just the header and the footer.
    for (int i = start; i <= last; ++i) {
      ++onPage;
      if (bar_)
        BarEntry(i);
      else
        WaveEntry(i);
      // The test against the last entry keeps a full final page from being followed by an empty
      // one.
      if (onPage == kEntriesPerPage && i != last) {
        Footer();
        // Off the printer a call draws one page at most. The pointer has to be put back before
        // this early return, and the mode flag keeps its value because the list is not finished.
        if (!printer_) {
          platform::SetBusyPointer(false);
          return;
        }
        d_.NewPage();
        // Counted up before Header, which prints the number.
        ++ws_.printing.PagingState.PageNumber;
        onPage = 0;
        Header();
      }
    }
    Footer();
    if (printer_) d_.EndDoc();
    ws_.events.Status.ModeFlag.clear();
    platform::SetBusyPointer(false);
  }

 private:
  QString T(int number) const { return ws_.Text(number); }
  void Size(double points, bool bold) {
    d_.SetFontSize(points * ws_.printing.FontScale);
    d_.SetFontBold(bold);
  }
  // The share of the printable width of column c.
  double Left(int c) const {
    // With the widths 1000, 500 and 500, a printable width of 10000 and a left margin of 500,
    // column 1 starts at 500 + 10000 * 1000 / 2000 = 5500.
    return ws_.settings.Page.MarginLeft + width_ * Divide(c > 0 ? ends_[static_cast<size_t>(c - 1)] : 0, total_);
  }
  double Centre(int c) const {
    const double before = c > 0 ? ends_[static_cast<size_t>(c - 1)] : 0;
    return ws_.settings.Page.MarginLeft + width_ * Divide(before + grid_.ColWidth(c) / 2.0, total_);
  }
  void At(double x, const QString& text) {
    d_.SetCurrentX(x);
    // Stay holds the line, so several texts can share it; a later Print without a text ends it.
    d_.Print(text, PrintEnd::Stay);
  }
  // A text wider than its column runs over both edges by the same amount.
  void Centred(int c, const QString& text) { At(Centre(c) - d_.TextWidth(text) / 2, text); }
  void CentredOnPage(const QString& text) {
    d_.SetCurrentX(centre_ - d_.TextWidth(text) / 2);
    d_.Print(text);
  }
  // The status word keeps what the page draws as the event files' bytes.
  void Keep(const QString& text) {
    std::string bytes;
    shell::ToCodePage(text, bytes);
    ws_.events.Status.TextBuffer = bytes;
  }

  void Header() {
    const platform::PageSetup& page = ws_.settings.Page;
    d_.SetFontName(kTimes);
    d_.SetDrawWidth(1);
    Size(12, true);
    const QString title = T(kTextEventDataSummary);
    Keep(title);
    // The title stands above the top margin, its lower edge on it. Its height depends on the font,
    // so the size is set first.
    d_.SetCurrentY(page.MarginTop - d_.TextHeight(title));
    CentredOnPage(title);
    Size(8, true);
    const QString label = T(kTextPage) + QStringLiteral(": ") + QString::number(ws_.printing.PagingState.PageNumber) +
                          QLatin1Char(' ');
    Keep(label);
    d_.SetCurrentY(page.MarginTop);
    d_.SetCurrentX(d_.ScaleWidth() - page.MarginRight - d_.TextWidth(label));
    d_.Print(label);
    Size(12, true);
    // Printing the label moved the position down; setting it back puts the first heading level
    // with the page number.
    d_.SetCurrentY(page.MarginTop);
    for (const std::string& line : ws_.SummaryHeadings) CentredOnPage(shell::FromCodePage(line));
    Size(6, true);
    d_.Print();
    if (bar_)
      BarCaptions();
    else
      WaveCaptions();
    d_.SetFontBold(false);
    // Starts afresh on each page, so the footer's note appears on the pages that show a
    // calibration record.
    calibration_ = false;
  }

  // One caption line: the texts by column; column 0 from the name indent.
  void CaptionLine(const std::vector<QString>& texts) {
    for (size_t c = 0; c < texts.size(); ++c) {
      if (texts[c].isEmpty()) continue;
      if (c == 0)
        At(nameIndent_, texts[c]);
      else
        Centred(static_cast<int>(c), texts[c]);
    }
    d_.Print();
  }

  void WaveCaptions() {
    const bool disp = grid_.IncludeOtherPeaks();
    const int d = disp ? 1 : 0;
    const size_t n = static_cast<size_t>(13 + d);
    std::vector<QString> one(n), two(n), three(n);
    const QString hz = QStringLiteral("Hz.");
    const int names[5] = {kTextPeak, kTextRadial, kTextVertical, kTextTransverse, kTextVectorSum};
    for (size_t k = 0; k < 5; ++k) {
      one[4 + k] = T(names[k]);
      two[4 + k] = kVelocityUnit;
      if (k < 4) three[4 + k] = hz;
    }
    two[0] = T(kTextFileName);
    two[1] = T(kTextNumber);
    two[2] = T(kTextDate);
    two[3] = T(kTextTime);
    if (disp) {
      one[9] = QStringLiteral("Disp.");
      two[9] = QStringLiteral("(in)/(mm)");
      three[9] = QStringLiteral("Acc. (g's)");
    }
    // The first column after the optional displacement column. a + 3 is 12 + d, the last element
    // of the three lines.
    const size_t a = static_cast<size_t>(9 + d);
    one[a] = T(kTextAcoustic);
    two[a] = QStringLiteral("Mb/PSI/kPa");
    three[a] = hz;
    one[a + 1] = T(kTextAcousticLevel);
    two[a + 1] = QStringLiteral("dB");
    three[a + 1] = T(kTextBattery);
    one[a + 2] = T(kTextSeismicTrigger);
    two[a + 2] = kVelocityUnit;
    three[a + 2] = T(kTextSerialNumber);
    one[a + 3] = T(kTextAcousticTrigger);
    two[a + 3] = QStringLiteral("dB");
    three[a + 3] = T(kTextSensorGain);
    // Captions of columns the grid does not have are left out.
    for (auto* line : {&one, &two, &three}) line->resize(static_cast<size_t>(lastCol_) + 1);
    CaptionLine(one);
    CaptionLine(two);
    CaptionLine(three);
  }

  void BarCaptions() {
    CaptionLine({T(kTextFileName), T(kTextBarNumber), T(kTextDate), T(kTextTime), T(kTextPeak), T(kTextVectorSum),
                 T(kTextAcoustic), T(kTextBattery), T(kTextSerialNumber), T(kTextSensorGain)});
    // The second line ends at column 6, since the columns after it have no unit.
    CaptionLine({QString(), QString(), QString(), QString(), kVelocityUnit, kVelocityUnit,
                 QStringLiteral("dB/Mb/PSI/kPa")});
  }

  static QString Shortened(const QString& name, int whole, int head, int tail) {
    // The result can be longer than `whole`: a wave name of 25 characters becomes 15 + 4 + 5 = 24,
    // a bar name of 17 becomes 5 + 4 + 7 = 16.
    return name.size() <= whole ? name : name.left(head) + QStringLiteral("... ") + name.right(tail);
  }

  // Text 4237 from the left edge of column 1, and an empty line.
  void Failed() {
    d_.SetCurrentX(Left(1));
    d_.Print(T(kTextDecompressFailed));
    d_.Print();
  }

  void WaveEntry(int i) {
    // The same row formula as in the grid's Writer; the two have to change together.
    const int first = 3 * i - 1, second = 3 * i;
    At(nameIndent_, Shortened(grid_.Text(first, 0), 20, 15, 5));
    if (grid_.Failed(i)) {
      Failed();
    } else {
      for (int c = 1; c <= 3; ++c) Centred(c, grid_.Text(first, c));
      if (grid_.Text(first, 1).contains(QLatin1Char('*'))) calibration_ = true;
      ValueColumns(first);
      d_.Print();
      // Columns 1 to 3 of the second grid row are not copied. A note the grid keeps there is
      // therefore drawn once, from Note, at the end of the entry.
      At(Centre(2), QStringLiteral("Frequencies (Hz):"));
      ValueColumns(second);
      d_.Print();
    }
    // A damaged event says so on the line that ends its entry, in red.
    const QString note = grid_.Note(i);
    if (!note.isEmpty()) {
      const int32_t color = d_.ForeColor();
      d_.SetForeColor(0x0000FF);
      At(nameIndent_, note);
      d_.SetForeColor(color);
    }
    // Ends the note's line, or leaves an empty line where there is no note. A failed entry prints
    // two lines before this, like a good one, so each entry takes three lines.
    d_.Print();
  }

  // Column 4 in bold italic, the columns after it in regular type.
  void ValueColumns(int row) {
    // The style is set before Centred, because the width that centres the text is measured in the
    // current font.
    d_.SetFontBold(true);
    d_.SetFontItalic(true);
    Centred(4, grid_.Text(row, 4));
    d_.SetFontBold(false);
    d_.SetFontItalic(false);
    for (int c = 5; c <= lastCol_; ++c) Centred(c, grid_.Text(row, c));
  }

  void BarEntry(int i) {
    const int row = 2 * i - 1;
    At(nameIndent_, Shortened(grid_.Text(row, 0), 12, 5, 7));
    if (grid_.Failed(i)) {
      Failed();
    } else {
      for (int c = 1; c <= lastCol_; ++c) Centred(c, grid_.Text(row, c));
      // A calibration record of a stored summary shown in the bar layout.
      if (grid_.Text(row, 1).contains(QLatin1Char('*'))) calibration_ = true;
    }
    d_.Print();
    // A damaged record says so on a line of its own under its entry, in red.
    if (const QString note = grid_.Note(i); !note.isEmpty()) {
      // The old colour is kept and put back, so that the entries after this one are not drawn in
      // red.
      const int32_t color = d_.ForeColor();
      d_.SetForeColor(0x0000FF);
      At(nameIndent_, note);
      d_.SetForeColor(color);
      d_.Print();
    }
  }

  void Footer() {
    const platform::PageSetup& page = ws_.settings.Page;
    const QString note = QString::fromLatin1(kCalibrationNote);
    // The height is taken from the note even when it is not drawn, which keeps the sort caption on
    // the same line whether or not the page has a calibration record.
    d_.SetCurrentY(d_.ScaleHeight() - page.MarginBottom - d_.TextHeight(note));
    if (calibration_) At(page.MarginLeft + 0.14 * width_, note);
    const int captions[4] = {kTextSortedByNumber, kTextSortedByDateTime, kTextSortedByVelocity, kTextSortedByAirblast};
    // The order's number is the index, so it is checked against 0 to 3. kSortOriginal is 4 and
    // prints no caption.
    if (sortOrder_ >= 0 && sortOrder_ <= 3) At(page.MarginLeft + 0.75 * width_, T(captions[sortOrder_]));
  }

  shell::Workspace& ws_;
  const SummaryGrid& grid_;
  int sortOrder_;
  OutputDevice& d_;
  bool bar_;
  bool printer_ = false;
  bool calibration_ = false;
  std::vector<double> ends_;
  double total_ = 0, width_ = 0, centre_ = 0, nameIndent_ = 0;
  int lastCol_ = 0;
};

}  // namespace

void PrintSummaryList(shell::Workspace& ws, const SummaryGrid& grid, int sortOrder, int32_t& start) {
  OutputDevice* device = nullptr;
  try {
    // Fetched inside the try, so that a failure here is reported too. The pointer then stays null,
    // which the handler tests before using it.
    device = &ws.printing.Device();
    Pages(ws, grid, sortOrder).Run(start);
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    // A cancelled run shows no message but still goes through the steps below.
    if (error.number != kErrCancelled) {
      platform::Message m;
      m.error = error.number;
      m.text = QString::number(error.number);
      m.icon = platform::MessageIcon::Critical;
      ws.Messages().Show(m);
    }
    if (device && device->IsPrinter()) {
      device->KillDoc();
      device->EndDoc();
    }
    // Run may have been left while the busy pointer was on, so it is switched off here as well.
    platform::SetBusyPointer(false);
  }
}

}  // namespace quorvane::summary
