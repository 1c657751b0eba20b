/*
 * Shows the limit rows of one channel in a grid and prints them for the channels shown. Showing
 * the window or changing the order runs ShowVFData, which rebuilds the heading and then calls
 * Fill; a channel change calls Fill alone. Fill ends in FillOf, where Compute reads the curves and
 * builds rows_, and ShowRows copies rows_ to the grid. Printing uses Compute and ShowRows again
 * for each channel, so grid and rows_ follow the channel being printed, while Pages lays out the
 * paper.
 */
#include "criteria/VFList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/Checked.h"
#include "common/NumberFormat.h"
#include "common/TextUtil.h"
#include "criteria/CriteriaDatabase.h"
#include "graphs/CriteriaStore.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/widgets/ListGrid.h"
#include "platform/widgets/SlotGuard.h"
#include "shell/Help.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::criteria {

namespace {

constexpr double kPageWidth = 100, kPageHeight = 66;
constexpr double kLastLine = 61;  // a row ending below this starts a new page
// Middles of the columns, not left edges, on the 100-unit page width.
constexpr double kColumnCentres[5] = {10, 30, 55, 70, 85};
constexpr int kColumnTwips = 1000;
constexpr int kHeaderTwips = 600;
const char* const kChannelWords[3] = {"Radial", "Vertical", "Transverse"};
const char* const kDoneText = "Velocity v. Frequency Analysis";

// A number with the blank that stands for its sign (a band end as the
// single-precision number it was read as).
template <typename T>
QString Signed(T n) {
  return QString::fromStdString(Str(n));
}

// Draws one job after another on the same device. It holds references, so the device, workspace,
// opening and date pattern must outlive it. Job draws the heading of each page before that page's
// rows and ends the document itself.
class Pages {
 public:
  Pages(platform::OutputDevice& d, shell::Workspace& ws, const ListOpening& opening, const DateLocale& dates)
      : d_(d), ws_(ws), opening_(opening), dates_(dates) {}

  int Job(int channel, const std::vector<LimitRow>& rows, const QString& title) {
    // Drawn before the loop, so a channel without rows still gives one page with its heading.
    Heading(channel, title);
    for (size_t r = 0; r < rows.size(); ++r) {
      // The five cells stay on one line; the empty Print after them ends it.
      for (size_t c = 0; c < 5; ++c) Centred(rows[r].cells[c], kColumnCentres[c], platform::PrintEnd::Stay);
      d_.Print();
      // The small tolerance keeps rounding in the added line heights from breaking a page early.
      // The second test stops a last page that would hold a heading and no rows.
      if (d_.CurrentY() > kLastLine + 1e-6 && r + 1 < rows.size()) {
        d_.NewPage();
        Heading(channel, title);
      }
    }
    // Read while the document is still open: the number of the last page is the page count.
    const int pages = d_.Page();
    d_.EndDoc();
    return pages;
  }

 private:
  QString T(int number) const { return ws_.Text(number); }

  void Centred(const QString& text, double centre, platform::PrintEnd end = platform::PrintEnd::NewLine) {
    // A text 8 units wide centred on 30 starts at 26.
    d_.SetCurrentX(centre - d_.TextWidth(text) / 2);
    d_.Print(text, end);
  }

  void Heading(int channel, const QString& title) {
    const eventfile::CurrentEvent& ev = ws_.events.Current;
    std::string& buffer = ws_.events.Status.TextBuffer;
    d_.SetDrawWidth(5);
    // The frame reaches to 63, two units past kLastLine, which leaves room for the row that
    // crosses 61 before the page is changed.
    d_.Line(5, 6, 95, 63, 0, platform::LineShape::Box);
    d_.SetDrawWidth(1);

    d_.SetFontBold(true);
    d_.SetFontSize(11);
    d_.SetCurrentY(6.5);
    const QString page = T(kTextListPage) + QLatin1Char(':') + Signed(d_.Page());
    // Right-aligned: the text ends at 94, one unit inside the frame's edge at 95.
    d_.SetCurrentX(94 - d_.TextWidth(page));
    d_.Print(page);

    d_.SetFontSize(14);
    // Goes back up to the top of the frame, so the comment lines start beside the page number and
    // not under it.
    d_.SetCurrentY(6);
    // Empty comments take no line. The heading therefore has no fixed height, and the rows start
    // wherever it ends.
    for (const std::string& line : ev.EventComments)
      if (!line.empty()) Centred(shell::FromCodePage(line), 50);
    d_.SetFontBold(false);
    d_.SetFontSize(11);
    d_.Print();

    const CivilDate date =
        DateSerial(TextToWhole(ev.EventYear), TextToWhole(ev.EventMonth), TextToWhole(ev.EventDay));
    const QString gap = QStringLiteral("     ");
    const QString eventLine =
        T(kTextListFile) + QStringLiteral(": ") + QString::fromStdString(ToUpperAscii(ev.CurrentFileName)) +
        QStringLiteral("     Event Number: ") + shell::FromCodePage(ev.EventNumber) + gap + T(kTextListDate) +
        QStringLiteral(": ") + QString::fromStdString(ShortDate(date, dates_)) + gap + T(kTextListTime) +
        QStringLiteral(": ") + shell::FromCodePage(ev.EventHour) + QLatin1Char(':') + shell::FromCodePage(ev.EventMinute) +
        gap + T(kTextListSerialNumber) + QStringLiteral(": ") + shell::FromCodePage(ev.SerialNumber);
    // The line is also left in the shared status buffer, where the band line below soon replaces
    // it.
    buffer = eventLine.toStdString();
    Centred(eventLine, 50);
    d_.Print();

    d_.SetFontItalic(true);
    d_.SetFontBold(true);
    // Signed brings its own leading blank, so none is written after the colon or the dash.
    const QString band = T(kTextListBand) + QLatin1Char(':') + Signed(opening_.band.low) + QStringLiteral(" Hz -") +
                         Signed(opening_.band.high) + QStringLiteral(" Hz (") +
                         QString::fromLatin1(kChannelWords[channel]) + QStringLiteral(" Channel)");
    buffer = band.toStdString();
    Centred(band, 50);
    d_.SetCurrentX((kPageWidth - d_.TextWidth(title)) / 2);
    d_.Print(title);
    d_.Print();

    // The column heads take two printed lines: frequency and curve names, then unit, amplitude and
    // limit words. The last call of each line leaves out Stay and so ends the line.
    Centred(T(kTextFrequency), kColumnCentres[0], platform::PrintEnd::Stay);
    Centred(T(kTextSet1), kColumnCentres[2], platform::PrintEnd::Stay);
    Centred(T(kTextSet2), kColumnCentres[3], platform::PrintEnd::Stay);
    Centred(T(kTextSet3), kColumnCentres[4]);
    Centred(QStringLiteral("Hz"), kColumnCentres[0], platform::PrintEnd::Stay);
    Centred(T(kTextAmplitude), kColumnCentres[1], platform::PrintEnd::Stay);
    for (int c = 2; c < 4; ++c) Centred(T(kTextOfLimit), kColumnCentres[c], platform::PrintEnd::Stay);
    Centred(T(kTextOfLimit), kColumnCentres[4]);
    // Bold and italic are switched off here because the rows that follow set no font of their own.
    d_.SetFontBold(false);
    d_.SetFontItalic(false);
  }

  platform::OutputDevice& d_;
  shell::Workspace& ws_;
  const ListOpening& opening_;
  const DateLocale& dates_;
};

}  // namespace

std::array<ChannelOption, 3> ChannelOptions(const std::array<bool, 3>& shown) {
  std::array<ChannelOption, 3> options;
  // {false, true, true} leaves radial disabled and checks vertical; {false, false, false} still
  // yields an enabled, checked transverse option. Exactly one option is checked whatever comes in.
  for (size_t c = 0; c < 3; ++c) options[c].enabled = shown[c];
  // The first channel shown is chosen; the transverse one when neither
  // radial nor vertical is, even when it is not shown itself.
  const size_t chosen = shown[0] ? 0 : shown[1] ? 1 : 2;
  options[chosen].enabled = true;
  options[chosen].checked = true;
  return options;
}

std::vector<PrintedJob> PrintLimitJobs(platform::OutputDevice& d, shell::Workspace& ws, const ListOpening& opening,
                                       const std::function<std::vector<LimitRow>(int channel)>& fill,
                                       const std::function<QString()>& title, const DateLocale& dates) {
  std::vector<PrintedJob> jobs;
  // Asked for once, at the first channel shown, and reused for the later jobs; with no channel
  // shown it is not asked for at all.
  std::optional<QString> criterionTitle;
  Pages pages(d, ws, opening, dates);
  for (int channel = 0; channel < 3; ++channel) {
    if (!opening.shown[static_cast<size_t>(channel)]) continue;
    // Font and scale are set again for each job, since the positions and text widths used in Pages
    // depend on both.
    d.SetFontName(QStringLiteral("Times New Roman"));
    d.Scale(0, 0, kPageWidth, kPageHeight);
    // Filled before anything of this channel is drawn, so an error here does not leave a
    // half-drawn page for it.
    const std::vector<LimitRow> rows = fill(channel);
    if (!criterionTitle) criterionTitle = title();
    jobs.push_back({channel, pages.Job(channel, rows, *criterionTitle)});
  }
  return jobs;
}

// ---- The window ----

VFList::VFList(shell::Workspace& ws, shell::SettingsStore& store, ListOpening opening, QWidget* parent)
    : QDialog(parent), ws_(ws), store_(store), opening_(opening) {
  setObjectName(QStringLiteral("VFList"));
  setWindowTitle(ws_.Text(kTextListCaption));
  shell::SetBrandIcon(*this, ws_.Brand);

  MSFlexGrid1 = platform::NewListGrid("MSFlexGrid1", this);
  MSFlexGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

  FrameVFList = new QGroupBox(this);
  FrameVFList->setObjectName(QStringLiteral("FrameVFList"));
  // Both frames' captions are the same in every language.
  FrameSortList = new QGroupBox(QStringLiteral("Sort List by"), FrameVFList);
  FrameSortList->setObjectName(QStringLiteral("FrameSortList"));
  FrameListChannel = new QGroupBox(QStringLiteral("Channel"), FrameVFList);
  FrameListChannel->setObjectName(QStringLiteral("FrameListChannel"));
  auto* sortLayout = new QHBoxLayout(FrameSortList);
  for (int k = 0; k < 2; ++k) {
    // The captions are fetched by number, kTextFrequency and the one after it, so these two texts
    // must stay neighbours in the string table.
    auto* b = new QRadioButton(ws_.Text(kTextFrequency + k), FrameSortList);
    b->setObjectName(QStringLiteral("OptionSortList_%1").arg(k));
    sortLayout->addWidget(b);
    OptionSortList[static_cast<size_t>(k)] = b;
    // clicked comes from the user and not from setChecked, so choosing an option in code, here or
    // while printing, starts no refill.
    connect(b, &QRadioButton::clicked, this,
            [this, k] { platform::RunGuarded(ws_.Messages(), this, [this, k] { OptionSortList_Click(k); }); });
  }
  OptionSortList[0]->setChecked(true);
  auto* channelLayout = new QHBoxLayout(FrameListChannel);
  const std::array<ChannelOption, 3> options = ChannelOptions(opening_.shown);
  for (int k = 0; k < 3; ++k) {
    auto* b = new QRadioButton(ws_.Text(kTextListRadial + k), FrameListChannel);
    b->setObjectName(QStringLiteral("OptionListChannel_%1").arg(k));
    b->setEnabled(options[static_cast<size_t>(k)].enabled);
    b->setChecked(options[static_cast<size_t>(k)].checked);
    channelLayout->addWidget(b);
    OptionListChannel[static_cast<size_t>(k)] = b;
    connect(b, &QRadioButton::clicked, this,
            [this, k] { platform::RunGuarded(ws_.Messages(), this, [this, k] { OptionListChannel_Click(k); }); });
  }
  Command_Print = new QPushButton(this);
  Command_Print->setObjectName(QStringLiteral("Command_Print"));
  Command_Print->setIcon(shell::ThemeIcon(QStringLiteral("document-print")));
  Command_Print->setToolTip(ws_.Text(kTextListPrint));
  // Keeps the Enter key from starting a print.
  Command_Print->setAutoDefault(false);
  connect(Command_Print, &QPushButton::clicked, this,
          [this] { platform::RunGuarded(ws_.Messages(), this, [this] { Command_Print_Click(); }); });

  auto* frames = new QHBoxLayout(FrameVFList);
  frames->addWidget(FrameSortList);
  frames->addWidget(FrameListChannel);
  frames->addWidget(Command_Print, 0, Qt::AlignVCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FrameVFList);
  layout->addWidget(MSFlexGrid1, 1);
  resize(shell::Twips(*this, 9600), shell::Twips(*this, 6600));
}

void VFList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, as when a minimised window is restored;
  // they must not refill the list.
  if (!event->spontaneous()) platform::RunGuarded(ws_.Messages(), this, [this] { Form_Activate(); });
}

void VFList::Form_Activate() { ShowVFData(); }

void VFList::Form_KeyDown(int keyCode) {
  if (keyCode == 112) shell::ShowHelp(ws_, this, kHelpLimitList);
}

void VFList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // Form_KeyDown knows F1 as 112, not by Qt's key value.
    platform::RunGuarded(ws_.Messages(), this, [this] { Form_KeyDown(112); });
    return;
  }
  QDialog::keyPressEvent(event);
}

int VFList::Channel() const {
  for (int k = 0; k < 3; ++k)
    if (OptionListChannel[static_cast<size_t>(k)]->isChecked()) return k;
  // With no option checked the answer is transverse, the same fallback as in ChannelOptions.
  return 2;
}

bool VFList::ByAmplitude() const { return !OptionSortList[0]->isChecked(); }

void VFList::ShowVFData() {
  MSFlexGrid1->clear();
  // Row 0 is the heading and an ordinary table row, so an empty list has one row and data row r
  // sits at r + 1.
  MSFlexGrid1->setRowCount(1);
  MSFlexGrid1->setColumnCount(5);
  MSFlexGrid1->setRowHeight(0, shell::Twips(*this, kHeaderTwips));
  for (int c = 0; c < 5; ++c) MSFlexGrid1->setColumnWidth(c, shell::Twips(*this, kColumnTwips));
  // The amplitude column holds both units and takes 35 percent of the grid: 280 of 800 pixels.
  MSFlexGrid1->setColumnWidth(1, static_cast<int>(std::lround(0.35 * MSFlexGrid1->width())));
  const QStringList header = LimitListHeader(ws_.strings);
  for (int c = 0; c < 5; ++c) {
    auto* item = new QTableWidgetItem(header.value(c));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    item->setBackground(palette().button());
    MSFlexGrid1->setItem(0, c, item);
  }
  // The rows must be in place before the columns are measured below.
  Fill();
  // A column never narrower than its heading and values.
  for (int c = 0; c < 5; ++c) {
    // Read first, because resizeColumnToContents overwrites it: a design width of 70 with contents
    // of 95 ends at 95, with contents of 50 at 70 again.
    const int design = MSFlexGrid1->columnWidth(c);
    MSFlexGrid1->resizeColumnToContents(c);
    MSFlexGrid1->setColumnWidth(c, std::max(design, MSFlexGrid1->columnWidth(c)));
  }
  platform::SetBusyPointer(false);
}

void VFList::Fill() {
  if (ws_.ProcessType == 2)
    FillListGrid();
  else
    FillConvertListGrid();
}

void VFList::FillListGrid() { FillOf(ListKind::Velocity); }
void VFList::FillConvertListGrid() { FillOf(ListKindOf(ws_.ProcessType)); }

void VFList::FillOf(ListKind kind) {
  try {
    rows_ = Compute(kind);
    // A good fill arms the message again, so a later failure is reported once more.
    reportedUnreadable_ = false;
  } catch (...) {
    // The old rows go, since they may belong to another channel or order than the options now
    // show.
    rows_.clear();
    const platform::CaughtError error = platform::CurrentError();
    // Further clicks while the failure lasts empty the grid without repeating the message.
    if (!reportedUnreadable_) {
      reportedUnreadable_ = true;
      platform::ShowRuntimeError(ws_.Messages(), error, this);
    }
  }
  ShowRows();
  platform::SetBusyPointer(false);
}

std::vector<LimitRow> VFList::Compute(ListKind kind) const {
  // The curves are read anew for each fill, so changes made to the criteria in the meantime appear
  // with the next click.
  const CurveSets sets = ReadCurveSets(CriteriaPath(ws_.ProgramFolder), ws_.CriterionIndex);
  return LimitRows(ws_.analysis, kind, Channel(), opening_.band, ByAmplitude(), sets);
}

void VFList::ShowRows() {
  // Shrinking the count also drops surplus rows of a longer list before; the heading row stays.
  MSFlexGrid1->setRowCount(static_cast<int>(rows_.size()) + 1);
  const QBrush fixed = palette().button();
  for (size_t r = 0; r < rows_.size(); ++r)
    for (int c = 0; c < 5; ++c) {
      // The table takes ownership of the item and deletes the one it replaces.
      auto* item = new QTableWidgetItem(rows_[r].cells[static_cast<size_t>(c)]);
      item->setTextAlignment(Qt::AlignHCenter | Qt::AlignBottom);
      if (c == 0) item->setBackground(fixed);
      MSFlexGrid1->setItem(static_cast<int>(r) + 1, c, item);
    }
}

// Heading and column widths stay as they are here, while a change of order rebuilds them through
// ShowVFData.
void VFList::OptionListChannel_Click(int) { Fill(); }
void VFList::OptionSortList_Click(int) { ShowVFData(); }

platform::PrintOutcome VFList::Command_Print_Click() {
  platform::PrintEnvironment env = shell::Printing(ws_, store_, windowTitle());
  platform::PrintStyle style;
  style.setOutputDevice = false;
  style.hourglass = true;
  platform::PrintCommand command(env, this);
  const DateLocale dates{shell::ShortDatePattern().toStdString()};
  const platform::PrintOutcome outcome = command.Run(style, [&] {
    // One store stays open for the whole run and serves the title; Compute opens its own for the
    // curves.
    const graphs::CriteriaStore store(CriteriaPath(ws_.ProgramFolder));
    PrintLimitJobs(
        env.state.CurrentPrinter.Device(), ws_, opening_,
        [this](int channel) {
          // The list of the channel printed, as its option shows it.
          OptionListChannel[static_cast<size_t>(channel)]->setChecked(true);
          // Called directly and not through FillOf, so a database error leaves this callback and
          // ends the job instead of printing an empty list.
          rows_ = Compute(ws_.ProcessType == 2 ? ListKind::Velocity : ListKindOf(ws_.ProcessType));
          ShowRows();
          return rows_;
        },
        [this, &store] { return store.Title(ws_.CriterionIndex); }, dates);
  });
  // The mode flag is cleared only after a completed print; with another outcome the activity text
  // goes back to that of the curves analysis.
  if (outcome == platform::PrintOutcome::Printed) {
    ws_.events.Status.ModeFlag.clear();
    ws_.Activity(QString::fromLatin1(kDoneText));
  } else {
    ws_.Activity(ws_.Text(kTextCurvesAnalysis));
  }
  return outcome;
}

}  // namespace quorvane::criteria
