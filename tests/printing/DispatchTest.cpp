// The report kinds, DoGraphics' table of pages, DoPrint's owners, the font
// factor, activation and the word-processor export.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <set>

#include "PreviewTestSupport.h"
#include "platform/odt/StoredZip.h"
#include "platform/widgets/PictureBox.h"
#include "printing/ReportKinds.h"

namespace quorvane::printing {
namespace {

TEST(ReportKindsTest, FortyNineKindsWithTheirMeaningfulParts) {
  const std::vector<QString>& kinds = AllReportKinds();
  EXPECT_EQ(kinds.size(), 49u);
  // The set drops duplicates, so the same size again proves that no kind is listed twice.
  EXPECT_EQ(std::set<QString>(kinds.begin(), kinds.end()).size(), 49u);
  EXPECT_TRUE(IsWordKind("Word Auto") && IsBatchKind("Word Auto"));
  EXPECT_TRUE(IsLandscapeKind("Word Summary") && IsLandscapeKind("Word Regression Database"));
  EXPECT_FALSE(IsLandscapeKind("Regression"));
  // Compared with letter case.
  EXPECT_FALSE(IsWordKind("word standard"));
  EXPECT_FALSE(IsOneOf("standard", {ReportKind::Standard}));
}

using DispatchFixture = PreviewFixture;

// One row of the dispatch table: the renderer calls expected in order, each with its argument, and
// the state of the Grid button after the page is drawn.
struct DispatchCase {
  const char* kind;
  QStringList calls;
  bool gridEnabled = false;
};

TEST_F(DispatchFixture, EachKindDrawsItsFirstPageThroughItsRenderers) {
  // A kind with an analysis below the waveform calls PrintStandard(1) first and its own renderer
  // after it; the plain waveform page is PrintStandard(0). Grid is enabled for the names that
  // begin with Auto, including the bare "Auto" that draws nothing.
  const DispatchCase cases[] = {
      {"Standard", {"PrintStandard(0)"}},
      {"Auto Standard", {"PrintStandard(0)"}, true},
      {"FFT", {"PrintStandard(1)", "PrintFFT(0)"}},
      {"Auto FFT", {"PrintStandard(1)", "PrintFFT(0)"}, true},
      {"Curves", {"PrintStandard(1)", "PrintCurves(0)"}},
      {"Auto VF", {"PrintStandard(1)", "PrintCurves(0)"}, true},
      {"Convert", {"PrintStandard(1)", "PrintConvert(0)"}},
      {"PSRV", {"PrintStandard(1)", "PrintResponse(0)"}},
      {"Auto Response", {"PrintStandard(1)", "PrintResponse(0)"}, true},
      {"PSRV Waveform", {"PrintStandard(1)", "PrintResponseWave(0)"}},
      {"Convert FFT", {"PrintConvertHeading(1)", "PrintConvertFFT(0)"}},
      {"Convert Curves", {"PrintConvertHeading(1)", "PrintConvertCurves(0)"}},
      {"Ponderation", {"PrintPonderation(0)"}},
      {"Compare", {"PrintCompareWaves(0)"}},
      {"Compare FFT", {"PrintCompareFFT(0)"}},
      {"Compare Curves", {"PrintCompareCurves(0)"}},
      {"Transfer", {"PrintTransferFunction(0)"}},
      {"Bar Graph", {"PrintBarGraph(0)"}},
      {"Bar Graph List", {"PrintBarGraphList(1)"}},
      {"Auto Bar Graph List", {"PrintBarGraphList(1)"}, true},
      {"Summary", {"PrintSummaryList(1)"}},
      {"Transcription", {"PrintTranscription(1)"}},
      {"Regression", {"PrintRegressionCover(0)"}},
      {"Regression Database", {"Regression_Data.SetGraphKind(0)", "PrintRegressionCover(1)"}},
      {"Predictions", {"PrintPredictions(1)"}},
      {"AutoProcess", {"Preview_AutoProcess(0)"}, true},
      // Compared exactly: no row, nothing drawn, nothing enabled.
      {"standard", {}},
      {"Word", {}},
      {"Auto", {}, true},
  };
  Stubs();
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.kind);
    auto preview = Open(QString::fromLatin1(c.kind));
    // TakeCalls also empties the list, so each row sees just the calls of its own preview.
    EXPECT_EQ(TakeCalls(), c.calls);
    EXPECT_EQ(preview->Button("Grid")->isEnabled(), c.gridEnabled);
    if (!IsWordKind(c.kind)) {
      EXPECT_EQ(ws.printing.OutputDevice, &preview->Picture2->Device());
    }
  }
}

TEST_F(DispatchFixture, AKindThatMatchesNoRowLeavesThePictureCleared) {
  Stubs();
  // The small s makes this miss the "Word Standard" row. The picture is still cleared, which
  // leaves one recorded operation, and no document is sent to the desktop.
  auto preview = Open("Word standard");
  const std::vector<std::string> ops = preview->Picture2->Recording();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_NE(ops[0].find("\"cls\""), std::string::npos);
  EXPECT_TRUE(desktop->Requests().empty());
}

TEST_F(DispatchFixture, APageWhoseRendererIsNotThereYetDrawsNothingAndSaysSo) {
  Stubs();
  // The FFT page normally starts with PrintStandard(1). With PrintFFT missing not even that call
  // may happen, so the renderers have to be checked before the first one draws.
  ws.printing.Catalog.PrintFFT = nullptr;
  auto preview = Open("FFT");
  EXPECT_TRUE(TakeCalls().isEmpty());
  ASSERT_FALSE(activity.isEmpty());
  EXPECT_EQ(activity.back(), ws.Text(kTextPageNotAvailable).arg("PrintFFT"));
  EXPECT_EQ(activity.front(), "Preview");
}

TEST_F(DispatchFixture, FontScaleIsThePictureHeightOverTheDrawnPaperHeight) {
  Stubs();
  // The divisors are the Letter paper sides in twips: 15840 is 11 inches, 12240 is 8.5. Landscape
  // divides by the short side, and Summary does so even with the orientation set to 0, because its
  // kind is landscape.
  for (const auto& [kind, orientation, divisor] :
       {std::tuple{"Standard", 0, 15840.0}, std::tuple{"Standard", 1, 12240.0}, std::tuple{"Summary", 0, 12240.0}}) {
    ws.settings.Page.PageOrientation = static_cast<int16_t>(orientation);
    auto preview = Open(kind);
    EXPECT_FLOAT_EQ(ws.printing.FontScale, static_cast<float>(preview->Picture2Twips().height() / divisor)) << kind;
  }
}

TEST_F(DispatchFixture, PrintGoesThroughTheOwnerAndShowsTheFirstPageAgain) {
  // 40 rows at 10 a page make four pages. Two steps forward move PageStart from 1 to 11 to 21, so
  // printing starts from the third page.
  Stubs(40, 10);
  auto preview = Open("Bar Graph List");
  preview->DoNext();
  preview->DoNext();
  EXPECT_EQ(ws.printing.PagingState.PageStart, 21);
  // Drops the calls made by opening and paging, so that the first call left is the owner's.
  TakeCalls();
  // The answer for the print dialog has to be queued before the button is pressed; with none
  // queued the dialog counts as cancelled.
  sink->Queue("ok");
  preview->Toolbar1_ButtonClick("Print");
  const QStringList calls = TakeCalls();
  EXPECT_EQ(calls.front(), "Display_Bar_Graph.Command_PrintList_Click(0)");
  // The last call is the preview redrawing its first page, after PageStart and the output device
  // have been set back from the printer to the picture.
  EXPECT_EQ(calls.back(), "PrintBarGraphList(1)");
  ASSERT_EQ(printers->Commands().size(), 1u);
  EXPECT_EQ(printers->Commands()[0].pages, 4);
  EXPECT_EQ(ws.printing.PagingState.PageStart, 1);
  EXPECT_EQ(ws.printing.OutputDevice, &preview->Picture2->Device());
}

TEST_F(DispatchFixture, PrintingASummaryFromItsSecondPageShowsPageOneAlone) {
  // A Summary page holds 15 rows, so 20 rows make two pages and row 16 opens the second.
  Stubs(20);
  auto preview = Open("Summary");
  preview->DoNext();
  sink->Queue("ok");
  preview->DoPrint();
  std::string ops;
  for (const std::string& op : preview->Picture2->Recording()) ops += op;
  // The closing quote belongs to the search text: without it "Row 1" would also match rows 10 to
  // 15.
  EXPECT_NE(ops.find("Row 1\""), std::string::npos);
  EXPECT_EQ(ops.find("Row 16\""), std::string::npos);
}

TEST_F(DispatchFixture, PrintOwnersByKind) {
  Stubs();
  // The owner is the window whose print routine DoPrint calls for the kind. Several kinds share
  // one, such as Convert FFT and Compare Curves.
  const std::pair<const char*, const char*> cases[] = {
      {"Convert FFT", "Standardwave.PrintAnalysis(0)"},
      {"Compare Curves", "Standardwave.PrintAnalysis(0)"},
      {"Auto VF", "AutomaticProcessing.PrintAutoVF(0)"},
      {"Auto Bar Graph List", "AutomaticProcessing.PrintAutoList(0)"},
      {"Transcription", "Transcribe.Command_Print_Click(0)"},
      {"Regression", "Seismic_Graph.Command_Print_Click(0)"},
      {"Predictions", "Predictions.Command_Print_Click(0)"},
  };
  for (const auto& [kind, owner] : cases) {
    auto preview = Open(kind);
    // Opening the preview has already drawn a page; those calls are dropped so that front() is the
    // owner's call.
    TakeCalls();
    preview->DoPrint();  // the print dialog is cancelled: nothing printed
    const QStringList calls = TakeCalls();
    ASSERT_FALSE(calls.isEmpty()) << kind;
    EXPECT_EQ(calls.front(), owner) << kind;
  }
  EXPECT_TRUE(printers->Commands().empty());
  // The database report restarts at its cover after printing.
  auto preview = Open("Regression Database");
  // Leaves the cover, which is PageStart 0, so that the check after printing can tell a restart
  // from no movement at all. Other paged reports restart at 1.
  preview->DoNext();
  preview->DoPrint();
  EXPECT_EQ(ws.printing.PagingState.PageStart, 0);
  // A word-processor kind prints nothing.
  TakeCalls();
  // The kind is changed under an open preview, so the Print button has to go by ReportName at the
  // moment it is pressed.
  ws.printing.ReportName = "Word FFT";
  preview->Toolbar1_ButtonClick("Print");
  // Owner calls are recorded as window.method, renderer calls without a dot. A redraw would pass
  // here, a print would not.
  for (const QString& call : TakeCalls()) EXPECT_FALSE(call.contains('.')) << call.toStdString();
}

TEST_F(DispatchFixture, ActivationIsTheFirstShowAndTheCloseOfOurOwnModalWindows) {
  Stubs();
  ws.printing.ReportName = "Standard";
  // Built directly instead of through Open, so that show() alone has to cause the first
  // activation.
  General_Preview preview(ws, store);
  preview.show();
  EXPECT_EQ(TakeCalls(), QStringList{"PrintStandard(0)"});
  // Hiding, showing and activating again must not redraw; otherwise each return to the window
  // would repeat a whole page.
  preview.hide();
  preview.show();
  preview.activateWindow();
  EXPECT_TRUE(TakeCalls().isEmpty());
  QDialog child;
  // The timer has to be set before ShowModalChild, which returns after the child closes. It fires
  // inside the child's own event loop and accepts it there.
  QTimer::singleShot(0, &child, [&] { child.accept(); });
  preview.ShowModalChild(child);
  EXPECT_EQ(TakeCalls(), QStringList{"PrintStandard(0)"});
}

TEST_F(DispatchFixture, AFailureOnActivationShowsItsDescriptionAndTheWindowStays) {
  Stubs();
  // The renderer's exception has to be caught within the activation and turned into one message
  // carrying the error number; the preview stays usable.
  ws.printing.Catalog.PrintStandard = [](int16_t&) { throw RuntimeError(kErrDivisionByZero); };
  auto preview = Open("Standard");
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].text, "Division by zero");
  EXPECT_EQ(sink->Log()[0].error, kErrDivisionByZero);
}

TEST_F(DispatchFixture, TheToolbarWaitsWhileAPageDraws) {
  Stubs();
  std::vector<bool> enabled;
  ws.printing.ReportName = "Bar Graph";
  auto preview = std::make_unique<General_Preview>(ws, store);
  // Set after the preview exists, because the renderer reads that preview's toolbar at the moment
  // of drawing.
  ws.printing.Catalog.PrintBarGraph = [&] { enabled.push_back(preview->Toolbar1->isEnabled()); };
  preview->Form_Activate();
  preview->DoZoom();
  // One entry for the activation and one for the zoom, both drawn with the toolbar disabled, so no
  // click can start a second page during the first.
  EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
  EXPECT_TRUE(preview->Toolbar1->isEnabled());
}

TEST_F(DispatchFixture, SummaryAndDatabaseKindsAreLandscapeWhileLoaded) {
  Stubs();
  for (const char* kind : {"Summary", "Word Summary", "Regression Database"}) {
    ws.settings.Page.PageOrientation = 0;
    {
      ws.printing.ReportName = kind;
      // The constructor switches the orientation to landscape and the destructor puts the old
      // value back, which is why the preview lives in a block of its own.
      General_Preview preview(ws, store);
      EXPECT_EQ(ws.settings.Page.PageOrientation, 1) << kind;
    }
    EXPECT_EQ(ws.settings.Page.PageOrientation, 0) << kind;
  }
  ws.printing.ReportName = "Standard";
  {
    // A portrait kind leaves the setting alone even while it is loaded.
    General_Preview preview(ws, store);
    EXPECT_EQ(ws.settings.Page.PageOrientation, 0);
  }
}

// --- The word-processor export ---

class WordExportTest : public PreviewFixture {
 protected:
  // Reads the finished document back as a zip whose entries are stored without compression, so
  // their bytes can be compared directly.
  std::vector<platform::ZipEntry> Document() {
    QFile file(dir.filePath("out.odt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return platform::ReadStoredZip(file.readAll());
  }
  // Exports to a fixed path, which Document then reads. The result is what ExportToWord returns:
  // true also when no word processor opened the file.
  bool Export(const char* kind) {
    ws.printing.ExportPath = dir.filePath("out.odt");
    ws.printing.ReportName = kind;
    return ExportToWord(ws, store, nullptr);
  }
  // The column in which each picture of the document has its black mark.
  std::vector<int> MarkColumns() {
    // Gives one number for each picture in the order of the zip entries, and -1 for a picture
    // without a mark.
    std::vector<int> columns;
    for (const platform::ZipEntry& e : Document()) {
      if (!e.name.startsWith("Pictures/")) continue;
      const QImage image = QImage::fromData(e.data, "PNG");
      int column = -1;
      // Samples the middle of each tenth of the width at half height. For column 1 that is 3/20,
      // or 0.15 of the width, inside the block MarkPages paints from 0.12 to 0.18.
      for (int k = 0; k < 10 && column < 0; ++k)
        if (qGray(image.pixel(image.width() * (2 * k + 1) / 20, image.height() / 2)) < 64) column = k;
      columns.push_back(column);
    }
    return columns;
  }
  // Renderers that paint a black block in column PageStart / 10 of the
  // page, so a picture tells which page it is.
  void MarkPages() {
    // The device is looked up when a page is drawn, not when the renderer is set, because the
    // output device changes between preview, printer and export.
    auto mark = [this](int column) {
      platform::OutputDevice& d = ws.printing.Device();
      // Ten units across and one down, so a column number is also its x coordinate: column 1 is
      // filled from 1.2 to 1.8.
      d.Scale(0, 0, 10, 1);
      d.Line(column + 0.2, 0.3, column + 0.8, 0.7, 0, platform::LineShape::FilledBox);
    };
    ws.printing.Catalog.PrintPredictions = [this, mark](int32_t& first) {
      // Pages start at rows 1, 11 and 21, and the integer division turns these into columns 0, 1
      // and 2.
      mark(first / 10);
      // The export goes by PageRowCount to find the next page, so a renderer that left it at 0
      // would end the document after one picture.
      if (ws.printing.PagingState.PageRowCount == 0) ws.printing.PagingState.PageRowCount = 10;
    };
    // The cover marks column 0 and the graph column 1, so their order in the document can be read
    // from the pictures.
    ws.printing.Catalog.PrintRegressionCover = [mark](int) { mark(0); };
    ws.printing.Catalog.PrintRegressionGraph = [mark] { mark(1); };
  }
};

TEST_F(WordExportTest, APagedReportGoesInPageOrderOnePictureAPage) {
  Stubs(30, 10);
  MarkPages();
  ASSERT_TRUE(Export("Word Predictions"));
  EXPECT_EQ(MarkColumns(), (std::vector<int>{0, 1, 2}));
  const std::vector<platform::ZipEntry> entries = Document();
  ASSERT_GE(entries.size(), 4u);
  // An OpenDocument file needs its mimetype as the first entry, uncompressed, so that its type can
  // be recognised from the first bytes.
  EXPECT_EQ(entries[0].name, "mimetype");
  EXPECT_EQ(entries[0].data, "application/vnd.oasis.opendocument.text");
  EXPECT_EQ(yields, 0);
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].kind, "file");
  EXPECT_TRUE(desktop->Requests()[0].args.join(" ").contains("out.odt"));
  // No page picture is left anywhere.
  EXPECT_EQ(QDir(dir.path()).entryList({"*.bmp", "*.png"}, QDir::Files).size(), 0);
}

// Without a file named for it, the document goes where the spreadsheets go:
// the one export folder.
TEST_F(WordExportTest, TheDocumentGoesToTheExportFolderOfTheWorkbooks) {
  Stubs();
  MarkPages();
  // The test does not create this folder, so the export has to. A missing folder in ExportPath is
  // an error instead.
  ws.SpreadsheetFolder = dir.filePath("Exports");
  // ExportPath wins when it is set; it has to be empty for the export folder to be used.
  ws.printing.ExportPath.clear();
  ws.printing.ReportName = "Word Regression";
  ASSERT_TRUE(ExportToWord(ws, store, nullptr));
  const QStringList documents = QDir(ws.SpreadsheetFolder).entryList({"*.odt"}, QDir::Files);
  ASSERT_EQ(documents.size(), 1);
  ASSERT_EQ(desktop->Requests().size(), 1u);
  EXPECT_EQ(desktop->Requests()[0].args, QStringList{QDir(ws.SpreadsheetFolder).filePath(documents[0])});
}

// A document is named for what it holds and the time, like the workbooks:
// the report alone for a report of many events, the open event and the
// report for one of a single event.
TEST_F(WordExportTest, TheDocumentIsNamedForWhatItHoldsAndTheTime) {
  Stubs();
  MarkPages();
  ws.SpreadsheetFolder = dir.filePath("Exports");
  ws.printing.ExportPath.clear();
  ws.events.Current.CurrentFileName = "EV014.DTB";
  // "Word " is dropped from the kind, and ".DTB" from the event's file name. The regression report
  // covers many events, so it carries no event name.
  const struct {
    const char* kind;
    const char* stem;
  } cases[] = {{"Word Regression", "Regression"}, {"Word Standard", "EV014-Standard"}};
  for (const auto& c : cases) {
    ws.printing.ReportName = c.kind;
    // Makes the second export start a word-processor session of its own instead of going on with
    // the first one.
    ws.printing.WordApplication.reset();
    ASSERT_TRUE(ExportToWord(ws, store, nullptr)) << c.kind;
    const QString path = desktop->Requests().back().args.value(0);
    // The pattern is anchored at both ends: the stem, eight digits for the date, six for the time
    // and nothing else.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1-\\d{8}-\\d{6}\\.odt$").arg(c.stem))
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
  }
}

// A document that no word processor opens stays saved, and a message names
// it and the word processor: at once when nothing could be started, or when
// the desktop answers later.
TEST_F(WordExportTest, ADocumentNoWordProcessorOpenedIsReportedWithItsName) {
  Stubs();
  MarkPages();
  const QString path = dir.filePath("out.odt");
  const QString saved = "The document was saved as " + path + ", but no word processor opened it (";
  // Answering false means nothing could be started, so the message has to be logged before Export
  // returns. The export still counts as done, since the file is saved.
  desktop->answer = [](const platform::RecordingDesktop::Request&) { return false; };
  ASSERT_TRUE(Export("Word Regression"));
  EXPECT_TRUE(QFile::exists(path));
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_TRUE(sink->Log()[0].text.startsWith(saved)) << sink->Log()[0].text.toStdString();

  desktop->answer = nullptr;
  ASSERT_TRUE(Export("Word Regression"));
  // Still the one message from the first export: the desktop took the second request and has not
  // yet answered.
  ASSERT_EQ(sink->Log().size(), 1u);
  ASSERT_TRUE(desktop->Requests().back().later);
  // The answer arrives after ExportToWord has returned, so the callback must not refer to that
  // call's local variables.
  desktop->Requests().back().later("the desktop has no application for application/vnd.oasis.opendocument.text");
  ASSERT_EQ(sink->Log().size(), 2u);
  EXPECT_EQ(sink->Log()[1].text,
            saved + "the desktop has no application for application/vnd.oasis.opendocument.text).");
}

TEST_F(WordExportTest, TheRegressionReportHasItsCoverFirst) {
  Stubs();
  MarkPages();
  ASSERT_TRUE(Export("Word Regression"));
  EXPECT_EQ(MarkColumns(), (std::vector<int>{0, 1}));
}

TEST_F(WordExportTest, PageCountsAsThePreviewShowsThem) {
  // Each row is kind, rows and pages. Transcription needs a second page for its 16th row, 45
  // summary rows fill exactly three pages of 15 with no empty fourth, and the database report adds
  // its cover to the pages of rows.
  const std::tuple<const char*, int, int> cases[] = {
      {"Word Standard", 40, 1}, {"Word FFT", 40, 1}, {"Word Transcription", 16, 2}, {"Word Summary", 45, 3},
      {"Word Bar Graph List", 25, 3}, {"Word Regression Database", 30, 4}};
  for (const auto& [kind, rows, pages] : cases) {
    Stubs(rows, 10);
    ASSERT_TRUE(Export(kind)) << kind;
    EXPECT_EQ(static_cast<int>(ws.printing.WordApplication->ActiveDocument().Pictures().size()), pages) << kind;
  }
  // The count is of the latest export, the four pages of the database report, and not a sum over
  // all of them.
  EXPECT_EQ(ws.printing.WordPageCount, 4);
}

TEST_F(WordExportTest, TheDocumentHasThePageSetUpAndInchMargins) {
  Stubs(20);
  // Height and width are in twips, 1440 to the inch. Summary is landscape, so the height becomes
  // the page width: 16840 / 1440 * 2.54 is 29.704 cm. The margin of 1440 twips is 2.540 cm.
  ws.settings.Page.PageHeight = 16840;
  ws.settings.Page.PageWidth = 11907;
  ASSERT_TRUE(Export("Word Summary"));
  QString styles;
  for (const platform::ZipEntry& e : Document())
    if (e.name == "styles.xml") styles = QString::fromUtf8(e.data);
  EXPECT_TRUE(styles.contains("style:print-orientation=\"landscape\""));
  EXPECT_TRUE(styles.contains("fo:page-width=\"29.704cm\""));
  EXPECT_TRUE(styles.contains("fo:margin-left=\"2.540cm\""));
  // The landscape setting was for the export alone; the user's orientation is back afterwards.
  EXPECT_EQ(ws.settings.Page.PageOrientation, 0);
}

// After an export, done or failed, the status bar names the window in front
// again, not the hidden preview.
TEST_F(WordExportTest, TheStatusBarNamesTheWindowInFrontAfterAnExport) {
  Stubs();
  MarkPages();
  // The second path lies in a folder that does not exist, so that export fails. Its result is
  // ignored because the status bar must be right in both cases.
  for (const char* path : {"out.odt", "no such folder/out.odt"}) {
    ws.Activity("Wave Form Analysis");
    ws.printing.ExportPath = dir.filePath(path);
    ws.printing.ReportName = "Word Regression";
    ExportToWord(ws, store, nullptr);
    EXPECT_EQ(ws.status->Text(), "Wave Form Analysis") << path;
  }
}

TEST_F(WordExportTest, AFailureShowsTheDescriptionAndLeavesFailed) {
  Stubs();
  // The folder is missing, so saving fails after the pages are drawn or before; either way nothing
  // may be sent to the desktop.
  ws.printing.ExportPath = dir.filePath("no such folder/out.odt");
  ws.printing.ReportName = "Word Standard";
  EXPECT_FALSE(ExportToWord(ws, store, nullptr));
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_TRUE(sink->Log()[0].text.startsWith("The file " + dir.filePath("no such folder/out.odt") +
                                             " could not be saved. The folder " + dir.filePath("no such folder") +
                                             " does not exist."))
      << sink->Log()[0].text.toStdString();
  // The specific reason comes first and the general word-processor text last, with a blank line
  // between them.
  EXPECT_TRUE(sink->Log()[0].text.endsWith("\n\n" + ws.Text(kTextWordMissing)));
  EXPECT_EQ(ws.events.Status.TextBuffer, "Failed");
  EXPECT_TRUE(desktop->Requests().empty());
}

TEST_F(WordExportTest, ARendererThatReportsNoRowsEndsTheExport) {
  Stubs(30);
  // With PageRowCount left at 0 there is no next start row. The loop has to stop after the first
  // picture, or it would draw the same page for ever.
  ws.printing.Catalog.PrintPredictions = [](int32_t&) {};
  ASSERT_TRUE(Export("Word Predictions"));
  EXPECT_EQ(ws.printing.WordApplication->ActiveDocument().Pictures().size(), 1u);
}

TEST_F(WordExportTest, APageThatCannotBeDrawnIsNotExported) {
  Stubs();
  // A missing renderer is not a failure: the call returns true, but with no picture there is
  // nothing to open, so the desktop gets no request.
  ws.printing.Catalog.PrintResponseWave = nullptr;
  EXPECT_TRUE(Export("Word PSRV Waveform"));
  EXPECT_TRUE(ws.printing.WordApplication->ActiveDocument().Pictures().empty());
  EXPECT_TRUE(desktop->Requests().empty());
}

}  // namespace
}  // namespace quorvane::printing
