// The batch run on the screen: the preview lists one row per marked file
// and chosen analysis (or bar report); a double-click reads that file,
// prepares its page as the run would and draws it on the preview's page
// picture. The preview's Print prints a row's page through the run's
// outputs after the printer dialog. The window puts these into the report
// catalog while it is loaded.

#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>

#include "batch/AutomaticProcessing.h"
#include "batch/BatchRun.h"
#include "batch/BatchTexts.h"
#include "common/RuntimeError.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "platform/files/FileSystem.h"
#include "platform/printer/PrintCommand.h"
#include "platform/widgets/SlotGuard.h"
#include "printing/GeneralPreview.h"
#include "printing/ReportKinds.h"
#include "shell/Environments.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::batch {
namespace {

using namespace printing::ReportKind;

bool IsBarFile(const QString& name) { return name.right(3).toUpper() == QLatin1String("BAR"); }

// One row of the list: its analysis text and what it draws (the analysis
// box, or -1 and -2 for the bar graph and its list).
struct ListRow {
  QString text;
  int box;
};

std::vector<ListRow> RowsOf(const shell::Workspace& ws, const BatchChoices& c, const QString& file) {
  std::vector<ListRow> rows;
  if (IsBarFile(file)) {
    if (c.BarGraphReport == 1) rows.push_back({PageName(ws, c, -1), -1});
    if (c.BarListReport == 1) rows.push_back({PageName(ws, c, -2), -2});
    return rows;
  }
  for (int k = 0; k < kAnalysisCount; ++k)
    if (c.analyses[static_cast<size_t>(k)]) rows.push_back({PageName(ws, c, k), k});
  return rows;
}

std::string CodePage(const QString& text) {
  std::string bytes;
  shell::ToCodePage(text, bytes);
  return bytes;
}

}  // namespace

void AutomaticProcessing::InstallCatalogEntries() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  auto& members = c.AutomaticProcessing;
  members.PrintAutoConvert = [this] { PrintFromList(&PrintAutoConvert); };
  members.PrintAutoFFT = [this] {
    SpectrumTypeScope type(ws_, choices_.powerSpectrum);
    PrintFromList(&PrintAutoFFT);
  };
  members.PrintAutoResponse = [this] { PrintFromList(&PrintAutoResponse); };
  members.PrintAutoStandard = [this] { PrintFromList(&PrintAutoStandard); };
  members.PrintAutoVF = [this] { PrintFromList(&PrintAutoVF); };
  members.PrintAutoList = [this] { PrintFromList(&PrintAutoList); };
  members.PrintAutoBarGraph = [this] { PrintFromList(&PrintAutoBarGraph); };
  c.Preview_AutoProcess = [this] {
    if (listPreview_) Preview_AutoProcess(*listPreview_);
  };
}

void AutomaticProcessing::RemoveCatalogEntries() {
  platform::ReportCatalog& c = ws_.printing.Catalog;
  c.AutomaticProcessing = {};
  c.Preview_AutoProcess = nullptr;
}

// The preview's Print of a listed page: the printer dialog, then the
// output, which prints the dialog's copies itself.
void AutomaticProcessing::PrintFromList(void (*member)(BatchOutputContext&)) {
  platform::PrintStyle style;
  style.copies = false;
  platform::PrintCommand command(shell::Printing(ws_, store_, ws_.printing.ReportName), this);
  BatchOutputContext c = OutputContext(nullptr);
  c.file = shell::FromCodePage(ws_.events.Current.CurrentFileName);
  c.pages = nullptr;
  const QString output = choices_.BatchOutput;
  choices_.BatchOutput = QStringLiteral("Printer");
  command.Run(style, [&] { member(c); });
  choices_.BatchOutput = output;
}

void AutomaticProcessing::Preview_AutoProcess(printing::General_Preview& preview) {
  auto* model = qobject_cast<QStandardItemModel*>(preview.MSFlexGrid1->model());
  if (!model) return;
  // Each row keeps the path of its own file: two files may differ only in
  // letter case.
  struct PageRow {
    QString file, text, path;
  };
  std::vector<PageRow> rows;
  for (qsizetype i = 0; i < ws_.SelectedFiles.size(); ++i) {
    const QString& file = ws_.SelectedFiles[i];
    const QString path = shell::SelectedFilePath(ws_, ws_.CurrentFolder, i, file);
    for (const ListRow& row : RowsOf(ws_, choices_, file)) rows.push_back({file, row.text, path});
  }
  ws_.WorkCount = static_cast<int16_t>(std::min<size_t>(rows.size() + 1, 32767));
  model->clear();
  model->setRowCount(static_cast<int>(rows.size()) + 1);
  model->setColumnCount(2);
  model->setItem(0, 0, new QStandardItem(ws_.Text(kTextListFileName)));
  model->setItem(0, 1, new QStandardItem(ws_.Text(kTextListAnalysis)));
  for (size_t k = 0; k < rows.size(); ++k) {
    auto* fileItem = new QStandardItem(rows[k].file);
    fileItem->setData(rows[k].path, Qt::UserRole);
    model->setItem(static_cast<int>(k) + 1, 0, fileItem);
    model->setItem(static_cast<int>(k) + 1, 1, new QStandardItem(rows[k].text));
  }
  // The designed widths, or wider where a text needs it: no text is cut.
  const int designed[] = {2000, 5000};
  for (int c = 0; c < 2; ++c) {
    preview.MSFlexGrid1->resizeColumnToContents(c);
    preview.MSFlexGrid1->setColumnWidth(
        c, std::max(shell::Twips(preview, designed[c]), preview.MSFlexGrid1->columnWidth(c)));
  }
}

void AutomaticProcessing::ShowPageList() {
  printing::General_Preview preview(ws_, store_, this);
  listPreview_ = &preview;
  connect(preview.MSFlexGrid1, &QTableView::doubleClicked, this, [this, &preview](const QModelIndex& index) {
    preview.MSFlexGrid1->setCurrentIndex(index);
    MSFlexGrid1_DblClick(preview, index.row());
  });
  preview.exec();
  listPreview_ = nullptr;
}

void AutomaticProcessing::MSFlexGrid1_DblClick(printing::General_Preview& preview, int row) {
  preview.MSFlexGrid1->hide();
  if (row <= 0) return;
  // The row's file and page, as its failure names them.
  QString file, analysisText;
  // What cannot be drawn is said in a box over the preview, in words.
  const auto say = [&](const PageRefusal& r) { ws_.Messages().Inform(r.text, r.number, &preview); };
  try {
    eventfile::EventWorkspace& events = ws_.events;
    eventfile::CurrentEvent& e = events.Current;
    events.FileIndex = 1;
    auto* model = qobject_cast<QStandardItemModel*>(preview.MSFlexGrid1->model());
    if (!model || row <= 0 || row >= model->rowCount()) return;
    file = model->item(row, 0) ? model->item(row, 0)->text() : QString();
    analysisText = model->item(row, 1) ? model->item(row, 1)->text() : QString();
    e.CurrentFileName = CodePage(file.toUpper());
    events.Status.ModeFlag = eventfile::kModeAuto;
    events.Status.TextBuffer.clear();
    if (!printing::IsWordKind(ws_.printing.ReportName)) Yield();
    const QString path = model->item(row, 0) ? model->item(row, 0)->data(Qt::UserRole).toString() : QString();
    e.EventFileName =
        (path.isEmpty() ? platform::FileSystem::ListedFilePath(ws_.CurrentFolder, file) : path).toStdString();
    // The row's page, matched by its text in the current language.
    int box = -3;
    for (const ListRow& r : RowsOf(ws_, choices_, file))
      if (r.text == analysisText) {
        box = r.box;
        break;
      }
    BatchOutputContext c = OutputContext(&preview);
    c.file = file;
    c.pages = nullptr;
    c.failed = say;
    // A renderer's failure is said as the page's.
    const RendererWatch watch(ws_.printing);
    platform::PrintState& printing = ws_.printing;
    const platform::PageSetup& page = ws_.settings.Page;
    auto onPicture = [&] {
      printing.OutputDevice = &preview.PageDevice();
      printing.FontScale = static_cast<float>(preview.PageHeightTwips() /
                                              (page.PageOrientation == 0 ? page.PageHeight : page.PageWidth));
    };
    if (IsBarFile(file)) {
      eventfile::ReadBarEvent(events);
      platform::BusyPointer busy;
      preview.ClsPage();
      onPicture();
      if (box == -1) {
        printing.ReportName = QString::fromLatin1(AutoBarGraph);
        PrepareAutoPage(c, printing.ReportName);
        preview.Preview_Bargraph();
      } else if (box == -2) {
        printing.ReportName = QString::fromLatin1(AutoBarGraphList);
        PrepareAutoPage(c, printing.ReportName);
        preview.Preview_Bargraph_List();
      }
      watch.Check();
      return;
    }
    eventfile::ReaderEnvironment env = shell::ReaderEnvironmentOf(ws_);
    const std::vector<std::string> selected(static_cast<size_t>(ws_.SelectedFiles.size()));
    env.SelectedFiles = &selected;
    eventfile::ReadEvent(events, env);
    preview.ClsPage();
    // A damaged event's page shows what was read, with its mark, as the
    // analysis window's Preview does; any other file that cannot be read
    // says why, and so does a page the run would not draw (every page of a
    // calibration record, a limit of the analysis), with the run's words.
    if (events.Status.TextBuffer == "F") {
      if (events.Status.Verdict != eventfile::FileVerdict::Damaged) {
        const UnreadFile unread = UnreadFileMessage(ws_, events.Status, file.toUpper());
        ws_.Messages().Inform(unread.text, unread.number, &preview);
        return;
      }
      events.Status.TextBuffer.clear();
    }
    if (box < 0) return;
    SetEventWindow(e, choices_.StartTime, choices_.EndTime);
    if (const std::optional<PageRefusal> refused = RefusePage(ws_, box, file)) {
      say(*refused);
      return;
    }
    const bool noComments = e.EventComments[0].empty() && e.EventComments[1].empty() && e.EventComments[2].empty();
    if (ws_.HeadingsExclusive != 0 || noComments) e.EventComments = choices_.BatchHeadings;
    platform::BusyPointer busy;
    // The other peaks of a window longer than the zero-line filter takes are
    // not known: the page prints none, as the run's does, and says why.
    if (ws_.settings.Startup.IncludeOtherPeaks)
      if (const std::optional<PageRefusal> refused = RefusePage(ws_, kAnalysisDisplacement, file)) say(*refused);
    // A failure leaves the other peaks unknown (0); the page computes the
    // peaks it prints itself.
    shell::ComputeOpenedEvent(ws_);
    if (box != kAnalysisStandard) ComputeAnalysis(box);
    onPicture();
    static const char* const kinds[kAnalysisCount] = {AutoStandard, AutoFFT,     AutoVF,      AutoVF,
                                                      AutoVF,       AutoConvert, AutoConvert, AutoResponse};
    printing.ReportName = QString::fromLatin1(kinds[box]);
    if (box == kAnalysisStandard) {
      PrepareAutoPage(c, printing.ReportName);
      int16_t headingOnly = 0;
      if (!printing.Catalog.PrintStandard) throw RuntimeError(kErrNoObject);
      printing.Catalog.PrintStandard(headingOnly);
    } else if (box == kAnalysisFFT) {
      SpectrumTypeScope type(ws_, choices_.powerSpectrum);
      PrepareAutoPage(c, printing.ReportName);
      preview.Preview_FFT();
    } else if (box == kAnalysisDisplacement || box == kAnalysisAcceleration) {
      PrepareAutoPage(c, printing.ReportName);
      preview.Preview_Convert();
    } else if (box == kAnalysisResponse) {
      PrepareAutoPage(c, printing.ReportName);
      preview.Preview_PSRV();
    } else {
      PrepareAutoPage(c, printing.ReportName);
      preview.Preview_USBM();
    }
    watch.Check();
  } catch (...) {
    // The page that could not be drawn, and why where the failure says it.
    const platform::CaughtError error = platform::CurrentError();
    platform::SetBusyPointer(false);
    preview.ClsPage();
    say(PageFailure(ws_, analysisText, file, error));
  }
}

}  // namespace quorvane::batch
