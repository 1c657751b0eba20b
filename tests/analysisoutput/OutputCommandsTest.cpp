// The analysis window's Print, Preview and Word commands: the mode table,
// the shared values they set first, one print job per copy through the
// report catalog, the preview on the mode's kind, the export, and the
// error paths.
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>

#include "analysisoutput/OutputCommands.h"
#include "analysisoutput/OutputDispatch.h"
#include "analysiswindow/WindowFixture.h"
#include "platform/printer/PrinterSystem.h"
#include "printing/GeneralPreview.h"

namespace quorvane::analysisoutput {
namespace {

using analysiswindow::testing::WindowTest;

// Drives the print, preview and Word commands against a fake printer system and a report catalog
// filled with stub pages. SetUp wires both into the workspace, and each stub adds its name to a
// shared list, so a test can compare which pages were drawn and in what order. Answers to the
// print dialog are queued in the sink before the command runs, because the command asks for them
// while it is running. The mode table is tested apart from this, on a plain workspace without a
// window.
class OutputCommandsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InstallOutputCommands(catalog);
    printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
    // Replaces the event loop turn with nothing, so no pending events run in the middle of a
    // print.
    ws.printing.EventLoopYield = [] {};
    // Pages that draw a line each and end the job as the real ones do.
    platform::ReportCatalog& c = ws.printing.Catalog;
    c.PrintStandard = [this](int16_t& headingOnly) {
      calls << QStringLiteral("PrintStandard(%1)").arg(headingOnly);
      ws.printing.Device().Line(0, 0, 100, 100);
      // Only a full standard page ends the job. With headingOnly at 1 the job stays open for the
      // analysis page that follows, and on a device that is not a printer there is no job to end.
      if (headingOnly == 0 && ws.printing.Device().IsPrinter()) ws.printing.Device().EndDoc();
    };
    // Builds one stub per page. The name is captured as a pointer, which stays valid after SetUp
    // returns because the callers pass string literals.
    auto analysisPage = [this](const char* name) {
      return [this, name] {
        calls << QString::fromLatin1(name);
        if (ws.printing.Device().IsPrinter()) ws.printing.Device().EndDoc();
      };
    };
    c.PrintFFT = analysisPage("PrintFFT");
    c.PrintResponseWave = analysisPage("PrintResponseWave");
    c.PrintCompareFFT = analysisPage("PrintCompareFFT");
    c.PrintCompareWaves = analysisPage("PrintCompareWaves");
    c.PrintCompareCurves = analysisPage("PrintCompareCurves");
    c.PrintPonderation = analysisPage("PrintPonderation");
  }
  // Empties the record as it hands it over, so the next check sees only the calls made since.
  QStringList TakeCalls() {
    QStringList out = calls;
    calls.clear();
    return out;
  }

  std::shared_ptr<platform::FakePrinterSystem> printers;
  QStringList calls;
};

TEST(OutputModes, KindsByModeAndTheComparisonsDisplay) {
  shell::Workspace ws;
  struct Case {
    int16_t mode;
    int16_t compare;
    const char* word;
    const char* preview;
  };
  // CompareMode matters as well as the mode: 62 gives the plain curves kinds at -1 and the compare
  // kinds at 0.
  const Case cases[] = {
      {0, 0, "Word Standard", "Standard"},         {1, 0, "Word FFT", "FFT"},
      {2, 0, "Word USBM", "Curves"},               {3, 0, "Word Convert", "Convert"},
      {4, 0, "Word Convert", "Convert"},           {5, 0, "Word PSRV", "PSRV"},
      {10, 0, "Word Ponderation", "Ponderation"},  {31, 0, "Word Convert FFT", "Convert FFT"},
      {41, 0, "Word Convert FFT", "Convert FFT"},  {32, 0, "Word Convert Curves", "Convert Curves"},
      {42, 0, "Word Convert Curves", "Convert Curves"}, {51, 0, "Word PSRV Waveform", "PSRV Waveform"},
      {60, -1, "Word Compare", "Compare"},         {61, -1, "Word Compare FFT", "FFT"},
      {62, -1, "Word USBM", "Curves"},             {62, 0, "Word Compare Curves", "Compare Curves"},
      {65, -1, "Word Standard", "Standard"},
  };
  for (const Case& c : cases) {
    ws.ProcessType = c.mode;
    ws.CompareMode = c.compare;
    // The mode is streamed into the failure text, since the loop would otherwise not tell which
    // row failed.
    EXPECT_EQ(WordKind(ws), c.word) << c.mode;
    EXPECT_EQ(PreviewKind(ws), c.preview) << c.mode;
  }
  // A mode outside the table yields an empty kind rather than falling back to the standard one.
  ws.ProcessType = 7;
  EXPECT_TRUE(WordKind(ws).isEmpty());
  EXPECT_TRUE(PreviewKind(ws).isEmpty());
}

TEST_F(OutputCommandsTest, TheWindowsChoicesBecomeTheSharedValues) {
  analysiswindow::Standardwave& w = Open();
  w.Check2->setChecked(false);
  w.Air_Scale->setText("120");
  w.Seis_Scale->setText("2");
  // 2.5 samples at 1024 per second: halves to even.
  w.LeftTime->setText("0.00244140625");
  w.RightTime->setText("1.25");
  SetReportChoice(w);
  // The choices are stored as -1 for on and 0 for off.
  EXPECT_EQ(ws.PrintAcoustic, -1);
  EXPECT_EQ(ws.PrintRadial, 0);
  EXPECT_EQ(ws.PrintVectorSum, w.Check5->isChecked() ? -1 : 0);
  // Being a sum of such flags, the count is zero or negative: four traces switched on give -4.
  EXPECT_EQ(ws.TraceCount, ws.PrintAcoustic + ws.PrintRadial + ws.PrintVertical + ws.PrintTransverse + ws.PrintVectorSum);
  // The scales are converted, not copied: 120 typed becomes 20, and 2 typed becomes 200.
  EXPECT_FLOAT_EQ(ws.settings.AutoProcess.AcousticFullScale, 20.0f);
  EXPECT_FLOAT_EQ(ws.settings.AutoProcess.SeismicFullScale, 200.0f);
  EXPECT_EQ(ws.events.Current.LeftSample, 2);
  // 1.25 * 1024 is exactly 1280, so no rounding enters here.
  EXPECT_EQ(ws.events.Current.RightSample, 1280);
}

TEST_F(OutputCommandsTest, PrintDrawsTheModesPagesOncePerCopyEachItsOwnJob) {
  struct Case {
    int mode;
    QStringList pages;
  };
  const Case cases[] = {
      {0, {"PrintStandard(0)"}},
      {1, {"PrintStandard(1)", "PrintFFT"}},
      {51, {"PrintStandard(1)", "PrintResponseWave"}},
      {60, {"PrintCompareWaves"}},
      {61, {"PrintCompareFFT"}},
      {10, {"PrintPonderation"}},
  };
  for (const Case& c : cases) {
    // The previous window is destroyed before the next one opens on the same workspace.
    window.reset();
    Open(c.mode);
    ws.ProcessType = static_cast<int16_t>(c.mode);
    // Drops whatever opening the window may have recorded, so that only the print is compared.
    TakeCalls();
    sink->Queue("text:copies=3");
    PrintAnalysis(*window);
    QStringList expected;
    // Copies are whole sets in turn: mode 1 expects heading, FFT, heading, FFT, heading, FFT, not
    // three headings first.
    for (int copy = 0; copy < 3; ++copy) expected << c.pages;
    EXPECT_EQ(TakeCalls(), expected) << c.mode;
    ASSERT_FALSE(printers->Commands().empty());
    // Three jobs even for modes with two pages, because the heading and its analysis page share
    // one job.
    EXPECT_EQ(printers->Commands().back().jobs, 3) << c.mode;
    EXPECT_EQ(window->FrameMessage->title(), c.mode == 10 ? QStringLiteral("Ponderation") : ws.Text(OutputDispatch(c.mode)->print->statusText));
  }
  // Cancelling the dialog prints nothing and says nothing.
  const size_t commands = printers->Commands().size();
  sink->ClearLog();
  sink->Queue("cancel");
  PrintAnalysis(*window);
  EXPECT_TRUE(TakeCalls().isEmpty());
  EXPECT_EQ(printers->Commands().size(), commands);
  // The log may hold other entries, such as the dialog itself; only messages are ruled out.
  for (const auto& e : sink->Log()) EXPECT_NE(e.kind, "message");
}

TEST_F(OutputCommandsTest, ComparedCurvesInSeparatePanesPrintTheBandOfTheBoxes) {
  analysiswindow::Standardwave& w = Open();
  ws.ProcessType = 62;
  ws.CompareMode = 0;
  ws.settings.Analysis.CurvesLowFreq = 1;
  ws.settings.Analysis.CurvesHighFreq = 100;
  // The boxes differ from the stored band of 1 to 100 at both ends, so the checks below show that
  // each end was taken over.
  w.LowHz->setText("3");
  w.UpHz->setText("150");
  TakeCalls();
  sink->Queue("text:copies=1");
  PrintAnalysis(w);
  EXPECT_EQ(TakeCalls(), QStringList{"PrintCompareCurves"});
  // The band is written to the shared settings and is still there after the print.
  EXPECT_EQ(ws.settings.Analysis.CurvesLowFreq, 3);
  EXPECT_EQ(ws.settings.Analysis.CurvesHighFreq, 150);
}

TEST_F(OutputCommandsTest, TheWeightedVelocityPrintsAndPreviewsOnlyOnceItsPageIsThere) {
  const char* commands[] = {"Command_Print", "Menu_Options_Print", "Command_Preview", "Menu_Options_Preview"};
  Open(10);
  for (const char* name : commands) EXPECT_TRUE(window->CommandAvailable(name)) << name;
  window.reset();
  // The page is removed while no window is open, and a new window is then opened to look at the
  // commands.
  ws.printing.Catalog.PrintPonderation = nullptr;
  Open(10);
  for (const char* name : commands) EXPECT_FALSE(window->CommandAvailable(name)) << name;
  EXPECT_FALSE(Item("Menu_Options_Print")->isEnabled());
  window.reset();
  // The missing page disables only the mode that needs it; mode 1 keeps all four commands.
  Open(1);
  for (const char* name : commands) EXPECT_TRUE(window->CommandAvailable(name)) << name;
}

TEST_F(OutputCommandsTest, AModeWhosePageIsNotThereYetPrintsNothingAndSaysSo) {
  QStringList activity;
  // Collects the activity text, which is where this refusal is reported.
  ws.ShowActivity = [&activity](const QString& text) { activity << text; };
  Open();
  ws.ProcessType = 2;  // the velocity/frequency page is not registered here
  PrintAnalysis(*window);
  EXPECT_TRUE(TakeCalls().isEmpty());
  // The refusal comes before anything reaches the printer, so not even an empty job is sent.
  EXPECT_TRUE(printers->Commands().empty());
  ASSERT_FALSE(activity.isEmpty());
  EXPECT_TRUE(activity.back().contains("analysis page"));
}

TEST_F(OutputCommandsTest, PreviewShowsTheModesKindAndPrintsBackThroughTheWindow) {
  Open();
  ws.ProcessType = 1;
  QString shownKind;
  // Runs while the preview is up, so the kind has to be read and the print started in here.
  onModal = [&](QDialog& d) {
    shownKind = ws.printing.ReportName;
    auto* preview = qobject_cast<printing::General_Preview*>(&d);
    EXPECT_NE(preview, nullptr);
    // The preview's Print reaches the window's PrintAnalysis.
    sink->Queue("text:copies=1");
    preview->DoPrint();
    return 0;
  };
  TakeCalls();
  PreviewAnalysis(*window);
  EXPECT_EQ(shownKind, "FFT");
  const QStringList calls = TakeCalls();
  EXPECT_TRUE(calls.contains("PrintFFT")) << calls.join(",").toStdString();
  // The window gone, the catalog no longer reaches it.
  window.reset();
  EXPECT_FALSE(ws.printing.Catalog.Standardwave.PrintAnalysis);
}

// A damaged file's pages carry its mark and go ahead; its data file and
// worksheet, which could not carry it, are refused with the damage named.
TEST_F(OutputCommandsTest, ADamagedFilesPagesGoAheadItsDataFileAndWorksheetAreRefused) {
  Open();
  // At 1024 samples per second, 600 / 1024 = 0.586, which the message below shows as 0.59 s.
  ws.events.Current.WaveDataEnd = 600;
  sink->ClearLog();
  // The second argument tells pages, which can carry the damage mark, from data output, which
  // cannot.
  EXPECT_TRUE(ReadyForOutput(*window, true));
  EXPECT_TRUE(sink->Log().empty());
  EXPECT_FALSE(ReadyForOutput(*window, false));
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(sink->Log()[0].number, 4379);
  const QString text = sink->Log()[0].text;
  EXPECT_TRUE(text.startsWith(QString::fromStdString(ws.events.Current.CurrentFileName) +
                              ": Damaged file: the wave data ends at 0.59 s."))
      << text.toStdString();
  // With -1 the record counts as undamaged, and the output refused above is accepted without a
  // message.
  ws.events.Current.WaveDataEnd = -1;
  sink->ClearLog();
  EXPECT_TRUE(ReadyForOutput(*window, false));
  EXPECT_TRUE(sink->Log().empty());
}

TEST_F(OutputCommandsTest, WordExportsTheModesKindWithoutShowingThePreview) {
  Open(0);
  // Names the target in advance; the test queues no answer for a file dialog.
  ws.printing.ExportPath = dir.filePath("report.odt");
  WordAnalysis(*window);
  EXPECT_EQ(ws.printing.ReportName, "Word Standard");
  EXPECT_TRUE(modals.isEmpty());
  EXPECT_TRUE(QFile::exists(dir.filePath("report.odt")));
  // The exported file is also expected to lead to a request to the desktop.
  ASSERT_FALSE(desktop->Requests().empty());
}

}  // namespace
}  // namespace quorvane::analysisoutput
