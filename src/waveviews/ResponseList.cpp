/*
 * Turns the computed response spectra into text, as a grid in a dialog and as a paged report. Both
 * take their rows from ListedFrequencies and their values from ResponseValueCell, so screen and
 * paper agree. Showing the window runs Form_Activate and ShowResponseData, which sizes the grid
 * and writes the headings before DoPSRVAmps fills the rows. The print button passes the printer's
 * device to PrintResponseList, where a Printout writes headings and rows. Both paths leave text in
 * the shared status TextBuffer.
 */
#include "waveviews/ResponseList.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/TextUtil.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/widgets/ListGrid.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Environments.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::waveviews {
namespace {

constexpr double kPageWidth = 100, kPageHeight = 66;
constexpr double kLastLine = 62;  // a row ending below this starts a new page
// The frequency column comes first, so channel c prints at index c + 1.
constexpr double kColumnCentres[4] = {15, 30, 55, 80};
constexpr int kChannels = 3;

QString T(const shell::Workspace& ws, int number) { return ws.Text(number); }

// A number with the blank that stands for its sign.
QString Signed(long long n) { return QString::fromStdString(Str(n)); }

// Room a grid cell keeps around its text, in pixels.
constexpr int kCellPadding = 12;

// A date or time field of the event header as a whole number.
int Field(const std::string& text) { return TextToWhole(text); }

// Holds references to the device, workspace and date form, so it may not outlive them;
// PrintResponseList creates and runs it in one statement. The band is fixed at construction and
// stays the same for the whole job.
class Printout {
 public:
  Printout(platform::OutputDevice& d, shell::Workspace& ws, const DateLocale& dates)
      : d_(d), ws_(ws), dates_(dates), band_(ListedFrequencies(ws)) {}

  void Run() {
    d_.Scale(0, 0, kPageWidth, kPageHeight);
    Heading();
    // An empty band has its low end above its high end, so the loop does not run and the job is
    // one page with the heading alone.
    for (int f = band_.low; f <= band_.high; ++f) {
      // Cells stay on the current line, and the empty Print after the channels ends it. Without
      // Stay the columns would step down the page.
      Centred(QString::fromStdString(FormatNumber(f, "0")), kColumnCentres[0], platform::PrintEnd::Stay);
      for (int c = 0; c < kChannels; ++c)
        Centred(ResponseValueCell(ws_.analysis.AnalysisData(c, f)), kColumnCentres[c + 1], platform::PrintEnd::Stay);
      d_.Print();
      // The test uses the real position, not a row count, because the heading's height varies with
      // the event comments. Leaving out the last row avoids a final page without values.
      if (d_.CurrentY() > kLastLine && f < band_.high) {
        d_.NewPage();
        Heading();
      }
    }
    d_.EndDoc();
    ws_.events.Status.ModeFlag.clear();
  }

 private:
  void Centred(const QString& text, double centre, platform::PrintEnd end = platform::PrintEnd::NewLine) {
    // A text 20 wide centred at 55 starts at 45. The width depends on the font, so font changes
    // have to come before this call.
    d_.SetCurrentX(centre - d_.TextWidth(text) / 2);
    d_.Print(text, end);
  }

  void Heading() {
    const eventfile::CurrentEvent& ev = ws_.events.Current;
    std::string& buffer = ws_.events.Status.TextBuffer;
    // The thick pen is for the page border alone and is set back at once.
    d_.SetDrawWidth(3);
    d_.Line(5, 6, 95, 63, {}, platform::LineShape::Box);
    d_.SetDrawWidth(1);
    d_.SetFontBold(true);
    d_.SetFontSize(14);
    d_.SetCurrentY(6);
    buffer = ws_.strings.Text(kTextResponseSpectraValues);
    Centred(QString::fromStdString(buffer), 50);
    d_.Print();
    // Empty comments take no line, so the rows below move up.
    for (const std::string& line : ev.EventComments)
      if (!line.empty()) Centred(shell::FromCodePage(line), 50);
    d_.SetFontSize(10);
    d_.Print();
    Centred(QString::fromStdString(UCase(ev.CurrentFileName)), 50);

    // The three fields become a date first, so that it can be written in the form given by dates_.
    // Hour and minute are printed as the event holds them.
    const CivilDate date = DateSerial(Field(ev.EventYear), Field(ev.EventMonth), Field(ev.EventDay));
    const QString gap = QStringLiteral("     ");
    const QString eventLine = T(ws_, kTextListEvent) + QStringLiteral(": ") + shell::FromCodePage(ev.EventNumber) + gap +
                              T(ws_, kTextListDate) + QStringLiteral(": ") +
                              QString::fromStdString(ShortDate(date, dates_)) + gap + T(ws_, kTextListTime) +
                              QStringLiteral(": ") + shell::FromCodePage(ev.EventHour) + QLatin1Char(':') +
                              shell::FromCodePage(ev.EventMinute) + gap + T(ws_, kTextListSerialNumber) +
                              QStringLiteral(": ") + shell::FromCodePage(ev.SerialNumber) + gap +
                              T(ws_, kTextListPage) + QLatin1Char(':') + Signed(d_.Page());
    buffer = eventLine.toStdString();
    Centred(eventLine, 50);
    d_.Print();

    // Signed brings its own blank before a positive number, so the text in front of it ends
    // without one: 1, 25 and 5 give ": 1 Hz. to 25 Hz." and " = 5%". These are the limits as set,
    // not cut to the frequencies the result holds.
    const QString limits = T(ws_, kTextFrequencyLimits) + QLatin1Char(':') + Signed(ws_.ResponseLowFreq) +
                           QStringLiteral(" Hz. to") + Signed(ws_.ResponseHighFreq) + QStringLiteral(" Hz. - ") +
                           T(ws_, kTextListDamping) + QStringLiteral(" =") + Signed(ws_.settings.Analysis.Damping) +
                           QLatin1Char('%');
    buffer = limits.toStdString();
    Centred(limits, 50);
    d_.Print();

    const int titles[4] = {kTextListFrequency, kTextListRadial, kTextListVertical, kTextListTransverse};
    for (int k = 0; k < 4; ++k) Centred(T(ws_, titles[k]), kColumnCentres[k], platform::PrintEnd::Stay);
    d_.Print();
    Centred(QStringLiteral("Hz"), kColumnCentres[0], platform::PrintEnd::Stay);
    for (int k = 1; k < 4; ++k) Centred(T(ws_, kTextListResponse), kColumnCentres[k], platform::PrintEnd::Stay);
    d_.Print();
    // The rows that follow print in normal weight at the size of 10 left by the heading.
    d_.SetFontBold(false);
  }

  platform::OutputDevice& d_;
  shell::Workspace& ws_;
  const DateLocale& dates_;
  ListedBand band_;
};

}  // namespace

QString ResponseValueCell(float inches) {
  // Millimetres come from the unrounded value, not from the inches shown: 0.456 gives 0.46in/s and
  // 11.58mm/s, where 0.46 would give 11.68.
  return shell::ScreenFormat(inches, "0.00") + QStringLiteral("in/s - ") +
         shell::ScreenFormat(static_cast<double>(inches) * 25.4, "0.00") + QStringLiteral("mm/s");
}

ListedBand ListedFrequencies(const shell::Workspace& ws) {
  const analysis::Grid<float>& data = ws.analysis.AnalysisData;
  // Rows of the grid are channels and columns are hertz. Rows 0 to 2 must exist, as the callers
  // read them without a further test; otherwise the default band of 0 to -1 lists nothing.
  if (data.Empty() || data.RowFirst() > 0 || data.RowLast() < kChannels - 1) return {};
  // Limits of 1 to 80 over columns 1 to 50 list 1 to 50. Limits of 60 to 80 give 60 to 50, which
  // is empty as well.
  return {std::max<int>(ws.ResponseLowFreq, data.ColFirst()), std::min<int>(ws.ResponseHighFreq, data.ColLast())};
}

std::vector<QStringList> ResponseListCells(const shell::Workspace& ws, const std::array<QString, 3>& channelCaptions) {
  std::vector<QStringList> rows;
  QStringList titles{ws.Text(kTextListFrequency) + QStringLiteral(" Hz")};
  for (const QString& caption : channelCaptions) titles << caption + QLatin1Char(' ') + ws.Text(kTextListResponse);
  // The titles are added even when no frequency is listed, so ShowResponseData can rely on row 0.
  rows.push_back(titles);
  const ListedBand band = ListedFrequencies(ws);
  for (int f = band.low; f <= band.high; ++f) {
    QStringList row{QString::fromStdString(FormatNumber(f, "0"))};
    for (int c = 0; c < kChannels; ++c) row << ResponseValueCell(ws.analysis.AnalysisData(c, f));
    rows.push_back(row);
  }
  return rows;
}

void PrintResponseList(platform::OutputDevice& d, shell::Workspace& ws, const DateLocale& dates) {
  Printout(d, ws, dates).Run();
}

// ---- The window ----

ResponseList::ResponseList(shell::Workspace& ws, shell::SettingsStore& store, std::array<QString, 3> channelCaptions,
                           QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store), captions_(std::move(channelCaptions)) {
  setObjectName(QStringLiteral("ResponseList"));
  setWindowTitle(ws_.Text(kTextResponseSpectraValues));
  shell::SetBrandIcon(*this, ws_.Brand);
  MSFlexGrid1 = platform::NewListGrid("MSFlexGrid1", this);
  Command_Print = new QPushButton(ws_.Text(kTextPrint), this);
  Command_Print->setObjectName(QStringLiteral("Command_Print"));
  Command_Print->setIcon(shell::ThemeIcon(QStringLiteral("document-print")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MSFlexGrid1);
  layout->addWidget(Command_Print, 0, Qt::AlignLeft);
  resize(shell::Twips(*this, 9000), shell::Twips(*this, 6000));
  // The click runs inside RunGuarded because an exception must not leave a Qt slot. The grid,
  // button and layout belong to the dialog and go with it, while the workspace and store are
  // references that must outlive it.
  connect(Command_Print, &QPushButton::clicked, this,
          [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Command_Print_Click(); }); });
}

void ResponseList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The grid is rebuilt at each show event, so a reopened window lists the current result.
  platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

void ResponseList::Form_Activate() { ShowResponseData(); }

void ResponseList::ShowResponseData() {
  const auto twips = [this](double t) { return shell::Twips(*this, t); };
  const std::vector<QStringList> cells = ResponseListCells(ws_, captions_);
  // Clearing removes the old items but keeps the grid's size, so the counts are set next. They
  // must be in place before widths, heights and items.
  MSFlexGrid1->clear();
  MSFlexGrid1->setRowCount(static_cast<int>(cells.size()));
  MSFlexGrid1->setColumnCount(4);
  MSFlexGrid1->setColumnWidth(0, twips(1000));
  MSFlexGrid1->setRowHeight(0, twips(400));
  const double gridTwips = shell::DesignTwips(*this, MSFlexGrid1->width());
  // The channel columns share the measured grid width: 8000 twips give 2200 each, which with the
  // 1000 of the first column makes 7600.
  for (int c = 1; c < 4; ++c) MSFlexGrid1->setColumnWidth(c, twips(std::round(gridTwips * 1.1 / 4)));
  for (int c = 0; c < 4; ++c) {
    auto* item = new QTableWidgetItem(cells[0].value(c));
    item->setTextAlignment(Qt::AlignCenter);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    MSFlexGrid1->setItem(0, c, item);
    // A heading wider than its design column widens the column, and the
    // heading row takes the height of its lines.
    const QFontMetrics fm(bold);
    int widest = 0;
    const QStringList lines = item->text().split(QLatin1Char('\n'));
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    MSFlexGrid1->setColumnWidth(c, std::max(MSFlexGrid1->columnWidth(c), widest + kCellPadding));
    // The height is compared with the one reached so far, so the tallest of the four headings
    // decides it.
    MSFlexGrid1->setRowHeight(0, std::max(MSFlexGrid1->rowHeight(0), fm.lineSpacing() * static_cast<int>(lines.size()) + kCellPadding));
  }
  ws_.events.Status.TextBuffer = ws_.strings.Text(kTextListResponse);
  DoPSRVAmps();
}

void ResponseList::DoPSRVAmps() {
  const std::vector<QStringList> cells = ResponseListCells(ws_, captions_);
  // Starts at 1 to keep the headings. The grid must already have a row for each entry, which
  // ShowResponseData sees to before it calls this.
  for (size_t r = 1; r < cells.size(); ++r)
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(cells[r].value(c));
      item->setTextAlignment(Qt::AlignCenter);
      MSFlexGrid1->setItem(static_cast<int>(r), c, item);
    }
}

void ResponseList::Form_KeyDown(int keyCode, int) {
  // 112 is the code keyPressEvent passes for F1; other codes do nothing.
  if (keyCode != 112) return;
  ws_.HelpWindow = shell::CallHelp(ws_, this, kHelpResponseList) ? 1 : 0;
}

void ResponseList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    platform::RunGuarded(ws_.Messages(), this, [this] { Form_KeyDown(112, 0); });
    return;
  }
  // Other keys go to QDialog, so Escape still closes the window.
  QDialog::keyPressEvent(event);
}

platform::PrintOutcome ResponseList::Command_Print_Click() {
  platform::PrintEnvironment env = shell::Printing(ws_, store_, QStringLiteral("Response List"));
  platform::PrintStyle style;
  style.setOutputDevice = false;
  style.hourglass = true;
  platform::PrintCommand command(env, this);
  const DateLocale dates{shell::ShortDatePattern().toStdString()};
  // The device is fetched inside the callback, when printing starts, rather than before Run, so a
  // printer chosen in the dialog is the one used. The callback refers to env and dates, which live
  // until Run returns.
  return command.Run(style,
                     [&] { PrintResponseList(env.state.CurrentPrinter.Device(), ws_, dates); });
}

}  // namespace quorvane::waveviews
