/*
 * Draws the selected event and bar-graph files as small blocks, three to a row, on the printer or
 * on a page picture. PrintTranscription runs one Pages object. Its Run sets up the page, draws the
 * heading and then reads file after file into the shared workspace, passing each outcome to Block,
 * which picks the scales and calls Traces or Bars. The heading has to come first, because the
 * place and height of the blocks are worked out from where it ends. Cancel is a flag in the
 * workspace, tested around each read. Errors end in PrintTranscription.
 */
#include "transfer/TranscriptionPages.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "common/RuntimeError.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "platform/drawing/TextFit.h"
#include "platform/files/FileSystem.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/SlotGuard.h"
#include "previews/Previews.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "reports/ReportLogo.h"
#include "shell/Environments.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::transfer {
namespace {

using platform::OutputDevice;
using platform::PrintEnd;

const QString kTimes = QStringLiteral("Times New Roman");
constexpr double kReferenceMillibars = 2e-7;  // 0 dB
constexpr double kHeadroom = 1.4;             // a peak or full scale lies u / 1.4 from its zero line
constexpr int kBlocksDrawnPerPage = kFilesPerPage;

// What one file's read left for its block.
struct FileOutcome {
  bool bar = false;
  bool overwritten = false;
  bool failed = false;   // no event file, or one that could not be read
  bool damaged = false;  // an event whose wave data ends early: shown as far as it was read
};

// The state of one call. x_ and b_ are the left edge and base line of the next block, c_ is the
// column pitch and u_ the height of one band. Run and Heading set them, so the drawing methods
// depend on both having gone before.
class Pages {
 public:
  Pages(shell::Workspace& ws, TranscriptionHost& host, TranscriptionLayout* layout)
      : ws_(ws), host_(host), layout_(layout), d_(ws.printing.Device()) {}

  void Run(int32_t first) {
    const platform::PageSetup& page = ws_.settings.Page;
    platform::SetBusyPointer(true);
    ws_.events.ErrorMode = 1;
    printer_ = d_.IsPrinter();
    dates_.shortDatePattern = shell::ShortDatePattern().toStdString();
    word_ = printing::IsWordKind(ws_.printing.ReportName);
    fixed_ = host_.FixedAmplitude();
    // The kinds of file the list holds: event files unless it lists bar
    // graphs only, bar-graph files unless it lists wave forms only.
    eventList_ = ws_.settings.Startup.DataType == QLatin1String("Wave Form");
    barList_ = ws_.settings.Startup.DataType == QLatin1String("Bar Graph");
    // The page scale is set before anything is measured, since the widths, heights and margins
    // below are all taken in its units.
    platform::SetPageScale(d_, page);
    xc_ = page.MarginLeft + (d_.ScaleWidth() - page.MarginRight - page.MarginLeft) / 2;
    d_.SetFontName(kTimes);
    reports::PaintLogo(ws_);
    d_.SetFontSize(10 * ws_.printing.FontScale);
    // Leaves plotTop_, b_ and x_ behind; the plot area and the row unit are derived from plotTop_
    // next.
    Heading();
    shell::PlotArea& area = ws_.PlotArea;
    area.PlotTop = static_cast<float>(plotTop_);
    area.PlotBottom = static_cast<float>(d_.ScaleHeight() - page.MarginBottom);
    c_ = (d_.ScaleWidth() - page.MarginLeft - page.MarginRight) / 3;
    // A row advances by 7 units, of which the four bands take 4, and the other 3 hold the text
    // rows of the block below. Five rows therefore span 4 * 7 + 4 = 32 units from the first base
    // line to the foot of the last band. The unit is worked out once and kept for later pages.
    u_ = (area.PlotBottom - area.PlotTop) / 32.5;
    if (layout_) {
      layout_->c = c_;
      layout_->u = u_;
    }

    const QStringList& files = ws_.SelectedFiles;
    const int32_t last = static_cast<int32_t>(files.size());
    int counted = 0;
    for (int32_t i = first; i <= last; ++i) {
      // On a page picture the sixteenth file ends the loop before it is read. On the printer the
      // count is not touched.
      if (!printer_ && ++counted > kBlocksDrawnPerPage) break;
      if (Cancelled()) break;
      const QString listed = files[i - 1];
      // The upper-cased name serves the display and the extension test, so "x.bar" also counts as
      // a bar-graph file. The path below is built from the name as listed.
      const QString name = listed.toUpper();
      auto& ev = ws_.events.Current;
      auto& status = ws_.events.Status;
      ev.CurrentFileName = name.toStdString();
      host_.SetStatus(T(kPageTextProcessing) + QLatin1Char(' ') + name);
      Yield();
      // The tests after the read go by this text, so a result left from the file before would be
      // taken for this one's.
      status.TextBuffer.clear();
      status.CallerTag = "Transcribe";
      ev.EventFileName = shell::SelectedFilePath(ws_, ws_.CurrentFolder, i - 1, listed).toStdString();
      FileOutcome outcome;
      outcome.bar = name.right(3) == QLatin1String("BAR");
      if (outcome.bar) {
        eventfile::ReadBarEvent(ws_.events);
      } else {
        // The reader's environment holds a pointer to this vector, which must live until ReadEvent
        // returns.
        const std::vector<std::string> selected = SelectedBytes();
        eventfile::ReaderEnvironment env = shell::ReaderEnvironmentOf(ws_);
        env.SelectedFiles = &selected;
        eventfile::ReadEvent(ws_.events, env);
      }
      outcome.overwritten = status.TextBuffer == ws_.strings.Text(kPageTextDataOverwritten);
      if (outcome.bar) {
        // The bar reader sets no status word: its verdict is the record's.
        const eventfile::FileVerdict verdict = eventfile::BarVerdict(ws_.events.Bar);
        outcome.damaged = verdict == eventfile::FileVerdict::Damaged;
        outcome.failed = verdict == eventfile::FileVerdict::NotAnEvent;
      } else {
        // "F" with the Damaged verdict still leaves samples worth drawing; "F" with another
        // verdict is a plain failure. The two flags are never set together.
        outcome.damaged = status.TextBuffer == "F" && status.Verdict == eventfile::FileVerdict::Damaged;
        outcome.failed = status.TextBuffer == "F" && !outcome.damaged;
      }
      status.CallerTag.clear();
      if (!word_) Yield();
      // Cancel may have come in during the read or the yield. The file is then left undrawn
      // although it has been read.
      if (Cancelled()) break;
      Block(name, outcome);
      x_ += c_;
      // After the third block the next one starts a row lower. Below the bottom margin the printer
      // gets a new page, where Heading sets x_ and b_ afresh, while a page picture is full and the
      // loop ends. The test against the last file keeps a list that exactly fills a page from
      // printing an empty one after it.
      if (x_ >= d_.ScaleWidth() - page.MarginRight) {
        x_ = page.MarginLeft;
        b_ += 7 * u_;
        if (b_ >= d_.ScaleHeight() - page.MarginBottom && i != last) {
          if (!printer_) break;
          host_.SetStatus(T(kPageTextPrintingPage));
          Yield();
          d_.NewPage();
          ++ws_.printing.PagingState.PageNumber;
          Heading();
        }
      }
    }

    // A cancelled print comes through here too: what was drawn so far is ended as an ordinary
    // document and the host is told. An exception passes this by and goes to the handler in
    // PrintTranscription.
    if (printer_) {
      d_.EndDoc();
      host_.SetStatus(T(kPageTextFinished));
      Yield();
      host_.PrintedDocumentEnded();
      ws_.events.Status.ModeFlag.clear();
    }
    platform::SetBusyPointer(false);
  }

 private:
  QString T(int number) const { return ws_.Text(number); }
  QString Num(double value, const char* pattern) const { return shell::ScreenFormat(value, pattern); }
  bool Cancelled() const { return ws_.transcription.TranscribeCancel == 1; }
  // Lets waiting window events run, which is how a press of Cancel gets through while the pages
  // are being drawn.
  void Yield() {
    if (ws_.printing.EventLoopYield)
      ws_.printing.EventLoopYield();
    else
      QCoreApplication::processEvents();
  }
  void YieldUnlessWord() {
    if (!word_) Yield();
  }
  std::vector<std::string> SelectedBytes() const {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(ws_.SelectedFiles.size()));
    for (const QString& f : ws_.SelectedFiles) out.push_back(f.toStdString());
    return out;
  }
  void Size(double points) { d_.SetFontSize(points * ws_.printing.FontScale); }
  // A centred line of the heading, clear of the page's frame: one too wide
  // for it steps its font down until it fits.
  void Centred(const QString& text) {
    const platform::PageSetup& page = ws_.settings.Page;
    const double clearance = platform::FrameClearanceX(d_);
    platform::PrintCentredWithin(d_, text, xc_, page.MarginLeft + clearance,
                                 d_.ScaleWidth() - page.MarginRight - clearance, ws_.printing.FontScale,
                                 PrintEnd::NewLine);
  }

  void Heading() {
    const platform::PageSetup& page = ws_.settings.Page;
    Size(16);
    d_.SetFontBold(true);
    d_.SetCurrentY(page.MarginTop);
    Centred(T(kPageTextTranscriptionTitle));
    Size(14);
    d_.Print();
    for (int k = 0; k < 6; ++k) {
      const QString line = host_.HeadingLine(k);
      if (!line.isEmpty()) Centred(line);
    }
    // The page number goes on the title's row, so the position below the heading lines is kept
    // here and put back before the scales line.
    const double yh = d_.CurrentY();
    Size(10);
    d_.SetCurrentY(page.MarginTop);
    const QString label = T(kPageTextPage) + QStringLiteral(": ") + QString::number(ws_.printing.PagingState.PageNumber);
    d_.SetCurrentX(d_.ScaleWidth() - page.MarginRight - d_.TextWidth(label));
    d_.Print(label);
    d_.SetCurrentY(yh);
    Centred(ScalesLine());
    d_.Print();
    d_.SetFontBold(false);
    plotTop_ = d_.CurrentY();
    // Block starts its text three text heights above the base line. Two heights below plotTop_
    // thus puts the first row of text on the blank line just printed.
    b_ = d_.CurrentY() + 2 * d_.TextHeight(u"A");
    x_ = page.MarginLeft;
  }

  // The scales the blocks are drawn at. In fixed amplitude event files
  // take the window's seismic scale and bar-graph files the bar-graph
  // display's; a list of both kinds states each kind's under its name.
  QString ScalesLine() const {
    if (!fixed_)
      return eventList_ ? T(kPageTextScalesVariable) + QStringLiteral("   ") + T(kPageTextTimeLines) : T(kPageTextScalesVariable);
    // Each scale with the digits it needs (a bar-graph display of gain x16
    // draws at 0.0039 in/s).
    auto seismic = [this](double S) {
      const double metric = S * 25.4;
      return Num(S, ScaleForm(S).c_str()) + QStringLiteral("in/s  ") + Num(metric, ScaleForm(metric).c_str()) +
             QStringLiteral("mm/s");
    };
    const double events = ws_.transcription.TranscribeSeisScale;
    // BarSeisScale is in hundredths of an in/s: 50 is 0.5 in/s, stated together with 0.5 * 25.4 =
    // 12.7 mm/s.
    const double bars = ws_.BarReport.BarSeisScale / 100.0;
    const QString scales = eventList_ ? seismic(events)
                           : barList_ ? seismic(bars)
                                      : T(kPageTextWaveForm) + QLatin1Char(' ') + seismic(events) + QStringLiteral("  ") +
                                            T(kPageTextBarGraph) + QLatin1Char(' ') + seismic(bars);
    const double A = ws_.transcription.TranscribeAirScale;
    return T(kPageTextScalesFixed) + QStringLiteral(": ") + scales + QStringLiteral("  ") + Num(A, "0") +
           QStringLiteral(" dB   ") + T(kPageTextTimeLines);
  }

  static QString ShownName(const QString& name) {
    // Drops the last four characters, the dot and a three-letter extension, then shortens a stem
    // of more than 20 characters to its first 15 and last 5. The stem ABCDEFGHIJKLMNOPQRSTUVWXYZ
    // becomes "ABCDEFGHIJKLMNO... VWXYZ". A name shorter than four characters gives an empty text.
    const QString stem = name.left(std::max<qsizetype>(0, name.size() - 4));
    return stem.size() > 20 ? stem.left(15) + QStringLiteral("... ") + stem.right(5) : stem;
  }

  void LeftText(double y, const QString& text) {
    d_.SetCurrentX(x_);
    d_.SetCurrentY(y);
    d_.Print(text, PrintEnd::Stay);
  }
  void RightText(double y, const QString& text) {
    d_.SetCurrentY(y);
    if (text.isEmpty()) {
      d_.Print();
      return;
    }
    // The text ends at 95 percent of the column, the width the traces and bars take as well; the
    // rest is the gap to the next block.
    d_.SetCurrentX(x_ + 0.95 * c_ - d_.TextWidth(text));
    d_.Print(text);
  }

  void Block(const QString& name, const FileOutcome& outcome) {
    auto& ev = ws_.events.Current;
    const auto& bar = ws_.events.Bar;
    Size(10);
    d_.SetFontBold(false);
    const double h = d_.TextHeight(u"A");

    // Peaks.
    double s = 0, a = 0;
    if (outcome.bar) {
      s = bar.BarVectorSumPeak;
      // A bar-graph record has its acoustic peak in dB already, and one below 1 is printed as 100.
      a = bar.BarAcousticPeak < 1 ? 100 : bar.BarAcousticPeak;
    } else {
      s = std::max({ev.PeakCounts[1], ev.PeakCounts[2], ev.PeakCounts[3]});
      // An acoustic count is a hundredth of a millibar: 20 counts are 0.2 mbar, and 20 * log10(0.2
      // / 2e-7) is 120 dB. Below one count the text shows 0, which also avoids the logarithm of
      // zero.
      a = ev.PeakCounts[0] >= 1 ? 20 * std::log10(ev.PeakCounts[0] / 100.0 / kReferenceMillibars) : 0;
    }

    // Status and the samples drawn; the last 50 samples never are.
    const BlockStatus rule = StatusOfBlock(outcome.bar, outcome.overwritten, outcome.failed, ev.SampleBound);
    QString statusText = rule.text ? T(rule.text) : QString();
    // A damaged event says where its wave data ends, a damaged bar-graph
    // record its last bar read.
    if (outcome.damaged && rule.text == 0)
      statusText = QString::fromStdString(outcome.bar ? eventfile::BarDamageText(bar, &ws_.strings, true)
                                                      : eventfile::DamageText(ev, &ws_.strings, shell::ScreenNumbers(), true));
    // For an event the reduced bound is written back into the shared record, where Traces and the
    // layout read it. Block must therefore run once per read, as a second run would take off
    // another 50 samples.
    const int bound = rule.sampleBound;
    // A bar-graph read leaves the event's samples alone, and so their bound
    // (a bar-graph block draws no samples).
    if (!outcome.bar) ev.SampleBound = static_cast<int16_t>(bound);

    // Scales, in hundreds of counts.
    const double fullSeis = ws_.transcription.TranscribeSeisScale;
    // Turns dB back into hundreds of counts. For 120 dB this is 1.4 * 0.2 = 0.28, so 20 counts are
    // drawn 20 * u / 28 = u / 1.4 high.
    const double fixedAir = kHeadroom * kReferenceMillibars * std::pow(10.0, ws_.transcription.TranscribeAirScale / 20.0);
    double Ks = 0, Ka = 0;
    if (!fixed_) {
      if (outcome.bar) {
        Ks = std::max(0.1, kHeadroom * bar.BarVectorSumPeak / 100.0);
        Ka = kHeadroom * kReferenceMillibars * std::pow(10.0, bar.BarAcousticPeak / 20.0);
      } else {
        // A peak of 500 counts gives Ks = 7 and is drawn 500 * u / 700 high, again u / 1.4. The
        // floor of 0.1 takes over below about 7 counts; it keeps the divisor above zero and a
        // nearly still record from being enlarged without limit.
        Ks = std::max(0.1, kHeadroom * s / 100.0);
        Ka = kHeadroom * ev.PeakCounts[0] / 100.0;
        if (Ka == 0) Ka = 1;
        Ka = std::max(0.1, Ka);
      }
    } else {
      const double seis = outcome.bar ? ws_.BarReport.BarSeisScale / 100.0 : fullSeis;
      // SeismicScale is the in/s that 100 counts stand for. With a full scale of 1 in/s and a
      // SeismicScale of 0.5, Ks is 2.8, and the 200 counts that make 1 in/s reach 200 * u / 280 =
      // u / 1.4.
      Ks = kHeadroom * seis / ev.SeismicScale;
      Ka = fixedAir;
    }

    // The text rows. A file that could not be read shows its name and its
    // failure, and no values.
    const double scale = ev.SeismicScale;
    const bool values = rule.text != kPageTextDecompressFailed;
    LeftText(b_ - 3 * h, ShownName(name));
    RightText(b_ - 3 * h, values ? T(kPageTextDate) + QStringLiteral(": ") +
                                       previews::ShortDateOf(ev.EventYear, ev.EventMonth, ev.EventDay, dates_)
                                 : QString());
    if (values) {
      LeftText(b_ - 2 * h, Num(s * scale / 100, "0.0000") + QStringLiteral("in/s  ") +
                               Num(s * 25.4 * scale / 100, "0.000") + QStringLiteral("mm/s"));
      RightText(b_ - 2 * h,
                T(kPageTextTime) + QStringLiteral(": ") + previews::ShortTimeOf(ev.EventHour, ev.EventMinute));
      LeftText(b_ - h, Num(a, "0") + QStringLiteral(" dB"));
    } else {
      RightText(b_ - 2 * h, QString());
    }
    RightText(b_ - h, statusText);

    if (layout_)
      layout_->blocks.push_back({name, static_cast<int>(ws_.printing.PagingState.PageNumber), x_, b_, statusText,
                                 outcome.bar ? 0 : ev.SampleBound, Ks, Ka});

    if (outcome.bar)
      Bars(Ks, Ka);
    else if (ev.SampleBound >= 1)
      Traces(Ks, Ka);
  }

  void Traces(double Ks, double Ka) {
    const auto& ev = ws_.events.Current;
    const auto& colors = ws_.settings.Colors;
    const int N = ev.SampleBound;
    // Block calls this with at least one sample, which the division relies on.
    const double d = 0.95 * c_ / N;
    const int32_t colour[4] = {colors.ColorAcoustic, colors.ColorRadial, colors.ColorVertical, colors.ColorTransverse};
    for (int p = 0; p < 4; ++p) {
      // The first letter of each setting names the channel, and an empty or unknown one falls back
      // to the position p. Band, data, scale and colour all follow k, so the setting changes the
      // order of drawing, not the place: the bands stay A, R, V, T from the top. A letter given
      // twice draws its band twice and leaves another band empty.
      const QString order = ws_.settings.Startup.ChannelOrder[static_cast<size_t>(p)];
      const qsizetype named = order.isEmpty() ? -1 : QStringLiteral("ARVT").indexOf(order.at(0).toUpper());
      const int k = named >= 0 ? static_cast<int>(named) : p;
      const double K = k == 0 ? Ka : Ks;
      const double yk = b_ + (k + 0.5) * u_;
      auto y = [&](int j) { return yk - ev.EventData(k, j) * u_ / (100 * K); };
      d_.PSet(x_, y(1));
      d_.SetForeColor(colour[k]);
      // Every fifth sample is joined up. 1024 samples give 205 points, the last at 1021, so a peak
      // between two points shows in the printed values but not in the trace.
      for (int j = 1; j <= N; j += 5) d_.LineTo(x_ + j * d, y(j), colour[k]);
      d_.SetForeColor(0);
      YieldUnlessWord();
    }
    // One time line a second; none without a rate.
    if (ev.SampleRate <= 0) return;
    const double top = b_ + 4 * u_;
    const double tick = d_.TextWidth(u"A") / 2;
    // The rate is the loop's step, so a rate of zero would never end it; the return above prevents
    // that. 1024 samples at 200 a second get six marks, at 0, 200 and so on to 1000, rising from
    // the foot of the lowest band.
    for (int j = 0; j <= N; j += ev.SampleRate) d_.Line(x_ + j * d, top, x_ + j * d, top - tick, 0);
  }

  void Bars(double Ks, double Ka) {
    const auto& bar = ws_.events.Bar;
    const auto& colors = ws_.settings.Colors;
    const int count = bar.BarCount;
    if (count < 1) return;
    const double d = 0.95 * c_ / count;
    // Without a bar-graph seismic scale fixed bars have no height.
    const bool heights = !(fixed_ && ws_.BarReport.BarSeisScale <= 0);
    const int32_t colour[3] = {colors.ColorAcoustic, colors.ColorRadial, colors.ColorVS};
    for (int r = 0; r < 3; ++r) {
      const double K = r == 0 ? Ka : Ks;
      const double yr = b_ + (r + 0.5) * u_;
      d_.Line(x_, yr, x_ + count * d, yr, colour[r]);
      // At a fixed scale of 0, Ks is 0 as well and the seismic rows would divide by it. The bars
      // of all three rows are then left out, the acoustic ones too, and the zero lines remain.
      if (heights) {
        for (int j = 1; j <= count; ++j) {
          const double xj = x_ + j * d;
          // A bar outside the grid counts as 0, so a BarCount larger than the grid cannot index
          // past its end.
          const double v = bar.BarData.Inside(r, j) ? bar.BarData(r, j) : 0;
          if (r == 0 && v < 1)
            d_.Line(xj, yr, xj, yr, colour[r]);
          else
            d_.Line(xj, yr, xj, yr - v * u_ / (100 * K), colour[r]);
        }
      }
      YieldUnlessWord();
    }
  }

  shell::Workspace& ws_;
  TranscriptionHost& host_;
  TranscriptionLayout* layout_;
  OutputDevice& d_;
  bool printer_ = false, word_ = false, fixed_ = false, eventList_ = true, barList_ = false;
  DateLocale dates_;
  double xc_ = 0, c_ = 0, u_ = 0, x_ = 0, b_ = 0, plotTop_ = 0;
};

}  // namespace

// The tests are in order of rank. A bound of 100 gives N = 50, a calibration with 40 samples
// drawn, even if the read failed; a bound of 200 gives N = 150 and no trace. A bound of 1074
// passes both tests and draws 1024 samples, unless the read failed. For a bar-graph file the bound
// is left over from an earlier event, so the two range tests skip it.
BlockStatus StatusOfBlock(bool bar, bool overwritten, bool failed, int sampleBound) {
  const int N = sampleBound - 50;
  if (overwritten) return {kPageTextDataOverwritten, 0};
  if (!bar && N > -10 && N < 60) return {kPageTextCalibration, 40};
  if (!bar && N > 100 && N < 200) return {kPageTextNoWaveForm, 0};
  if (failed) return {kPageTextDecompressFailed, 0};
  return {0, N};
}

void PrintTranscription(shell::Workspace& ws, TranscriptionHost& host, int32_t first, TranscriptionLayout* layout) {
  const int16_t errorMode = ws.events.ErrorMode;
  OutputDevice* device = nullptr;
  try {
    // If this call itself throws, the pointer stays null and the handler leaves the printer alone.
    device = &ws.printing.Device();
    Pages(ws, host, layout).Run(first);
  } catch (...) {
    const platform::CaughtError error = platform::CurrentError();
    if (error.number != kErrCancelled) platform::ShowRuntimeError(ws.Messages(), error, nullptr);
    if (device && device->IsPrinter()) {
      device->KillDoc();
      device->EndDoc();
    }
    platform::SetBusyPointer(false);
  }
  ws.events.ErrorMode = errorMode;
  ws.events.Status.CallerTag.clear();
}

}  // namespace quorvane::transfer
