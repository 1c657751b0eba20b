// Printer choice, page size, page scale and the print-command protocol,
// against printers of the program's own that write PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DrawingTestSupport.h"
#include "common/RuntimeError.h"
#include "common/StringTable.h"
#include "platform/printer/PaperSizes.h"
#include "platform/printer/PrintCommand.h"
#include "platform/printer/PrinterChoice.h"
#include "platform/widgets/MessageSink.h"
#include "support/ErrorNumber.h"

namespace quorvane::platform {
namespace {

PrinterInfo Printer(const char* name) {
  return PrinterInfo{QString::fromLatin1(name), QStringLiteral("Driver ") + name, QStringLiteral("LPT1:"), {}};
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system = std::make_shared<FakePrinterSystem>(dir.filePath("prints"),
                                                 std::vector<PrinterInfo>{Printer("Office"), Printer("lab laser")});
    state.CurrentPrinter.SetSystem(system);
    state.CurrentPrinter.SetMetrics(TextMetrics::Synthetic());
  }
  PrintEnvironment Env() {
    return PrintEnvironment{state, page, sink, strings,
                            [this](const QString& section, const QString& key, const QString& value) {
                              saved << section + "/" + key + "=" + value;
                            }};
  }
  // Prints one page per copy, as an analysis page does.
  PrintOutcome PrintPages(const PrintStyle& style = {}, const std::function<void()>& extra = {}) {
    PrintCommand command(Env(), nullptr);
    return command.Run(style, [&] {
      OutputDevice& d = state.Device();
      SetPageScale(d, page);
      d.Print(QStringLiteral("copy %1").arg(state.CopyIndex));
      if (extra) extra();
      d.EndDoc();
      ++rendered;
    });
  }

  QTemporaryDir dir;
  std::shared_ptr<FakePrinterSystem> system;
  PrintState state;
  PageSetup page;
  QueuedMessageSink sink;
  StringTable strings = StringTable::BuiltIn();
  QStringList saved;
  int rendered = 0;
};

TEST(PaperSizes, TheTableAndLetterForEveryOtherCode) {
  struct Case {
    int code;
    float height, width;
  };
  const Case cases[] = {{1, 15840, 12240},  {18, 15840, 12240}, {4, 15840, 24480}, {5, 20160, 12240},
                        {9, 16840, 11907},  {12, 20072, 14175}, {39, 15840, 21420}, {6, 15840, 12240},
                        {7, 15840, 12240},  {0, 15840, 12240},  {256, 15840, 12240}};
  for (const Case& c : cases) {
    EXPECT_EQ(PaperOf(c.code).height, c.height) << c.code;
    EXPECT_EQ(PaperOf(c.code).width, c.width) << c.code;
  }
}

// A size the table lacks takes the nearest paper of the table: the sum of
// the two differences, the first code of equal sizes.
TEST(PaperSizes, TheNearestPaperOfTheTable) {
  struct Case {
    double height, width;
    int code;
  } const cases[] = {{16838, 11906, 9}, {15840, 12240, 1}, {15800, 12200, 1}, {16840, 11907, 9},
                     {15840, 24480, 4}, {0, 0, 11},        {30000, 20000, 8}};
  for (const Case& c : cases) EXPECT_EQ(NearestPaper(c.height, c.width).code, c.code) << c.height << "x" << c.width;
}

TEST(PageScale, OnePageInTwipsWithWidthAndHeightSwappedInLandscape) {
  struct Case {
    float height, width;
    int16_t orientation;
    double scaleWidth, scaleHeight;
  };
  const Case cases[] = {{15840, 12240, 0, 12240, 15840},
                        {15840, 12240, 1, 15840, 12240},
                        {15840, 24480, 0, 24480, 15840},  // code 4 in portrait: 24480 wide
                        {16840, 11907, 2, 16840, 11907}};  // any other value is landscape
  for (const Case& c : cases) {
    testing::RecordedDevice r;
    PageSetup page;
    page.PageHeight = c.height;
    page.PageWidth = c.width;
    page.PageOrientation = c.orientation;
    SetPageScale(r.device, page);
    EXPECT_EQ(r.device.UserScale(), (ScaleRect{0, 0, c.scaleWidth, c.scaleHeight})) << c.orientation;
  }
  PrintState noDevice;
  EXPECT_EQ(testsupport::ErrorNumberOf([&] { SetPageScale(noDevice, PageSetup{}); }), kErrNoObject);
}

TEST_F(PrinterTest, LoadCopiesThePrinterAndApplyTakesTheChoiceByNameWithoutRegardToCase) {
  PrintEnvironment env = Env();
  LoadPrinterDialog(env);
  PrinterDialog& dialog = *state.PrinterDialog;
  EXPECT_EQ(dialog.PrinterName, "Office");
  EXPECT_EQ(dialog.DriverName, "Driver Office");
  EXPECT_EQ(dialog.ColorMode, 2);
  dialog.PrinterName = "LAB LASER";
  dialog.PaperSize = 12;
  dialog.Orientation = 2;
  ApplyPrinterDialog(env);
  EXPECT_EQ(state.CurrentPrinter.DeviceName(), "lab laser");
  EXPECT_EQ(state.CurrentPrinter.Orientation(), 2);
  EXPECT_EQ(page.PageOrientation, 1);
  EXPECT_EQ(page.PageHeight, 20072);
  EXPECT_EQ(page.PageWidth, 14175);
  EXPECT_EQ(saved, (QStringList{"Margins/PageHeight=20072", "Margins/PageWidth=14175"}));
  // A name no printer has: the printer stays, and still gets the settings.
  dialog.PrinterName = "Gone";
  dialog.Orientation = 1;
  dialog.PaperSize = 6;
  ApplyPrinterDialog(env);
  EXPECT_EQ(state.CurrentPrinter.DeviceName(), "lab laser");
  EXPECT_EQ(state.CurrentPrinter.Get(PrinterSetting::PaperSize), 6);
  EXPECT_EQ(page.PageHeight, 15840);
  EXPECT_EQ(page.PageWidth, 12240);
}

TEST_F(PrinterTest, RefusedSettingsStayAndTheQualityFallsBackToHigh) {
  system->refusals = {{{}, PrinterSetting::Orientation, 2}, {{}, PrinterSetting::PrintQuality, 600}};
  PrintEnvironment env = Env();
  LoadPrinterDialog(env);
  PrinterDialog& dialog = *state.PrinterDialog;
  state.CurrentPrinter.Set(PrinterSetting::PrintQuality, -2);
  dialog.Orientation = 2;
  dialog.PrintQuality = 600;
  ApplyPrinterDialog(env);
  EXPECT_EQ(state.CurrentPrinter.Orientation(), 1);
  EXPECT_EQ(page.PageOrientation, 0);  // the printer kept portrait
  EXPECT_EQ(state.CurrentPrinter.PrintQuality(), -4);
  // A quality the fallback reaches stops it there.
  system->refusals = {{{}, PrinterSetting::PrintQuality, -1}};
  dialog.PrintQuality = -1;
  state.CurrentPrinter.Set(PrinterSetting::PrintQuality, -3);
  ApplyPrinterDialog(env);
  EXPECT_EQ(state.CurrentPrinter.PrintQuality(), -4);
  system->refusals.clear();
  dialog.PrintQuality = -2;
  ApplyPrinterDialog(env);
  EXPECT_EQ(state.CurrentPrinter.PrintQuality(), -2);
}

TEST_F(PrinterTest, EveryCopyIsOneJobOfOneCommandAndThePrinterItselfPrintsOneCopy) {
  sink.Queue("text:copies=3");
  EXPECT_EQ(PrintPages(), PrintOutcome::Printed);
  EXPECT_EQ(rendered, 3);
  EXPECT_EQ(state.FontScale, 1);
  ASSERT_EQ(system->Commands().size(), 1u);
  const auto& command = system->Commands()[0];
  EXPECT_EQ(command.jobs, 3);
  EXPECT_EQ(command.settings.Copies, 1);
  EXPECT_TRUE(command.committed);
  EXPECT_TRUE(QFile::exists(command.pdf));
  EXPECT_TRUE(sink.Texts().isEmpty());
  // A copy count of 0 prints nothing; the dialog keeps it for the next use.
  sink.Queue("text:copies=0");
  rendered = 0;
  EXPECT_EQ(PrintPages(), PrintOutcome::Printed);
  EXPECT_EQ(rendered, 0);
  EXPECT_EQ(state.PrinterDialog->Copies, 0);
}

TEST_F(PrinterTest, CancelEndsSilentlyAndAnErrorDiscardsTheJobAndWritesNothing) {
  sink.Queue("cancel");
  EXPECT_EQ(PrintPages(), PrintOutcome::Cancelled);
  EXPECT_EQ(rendered, 0);
  EXPECT_TRUE(sink.Texts().isEmpty());
  EXPECT_TRUE(saved.isEmpty());

  // The second copy fails half way: the message, then nothing at all goes out.
  sink.Queue("text:copies=2");
  state.FontScale = 0.4f;
  PrintStyle style;
  style.setFontScale = false;
  const PrintOutcome outcome = PrintPages(style, [&] {
    if (state.CopyIndex == 2) {
      state.Device().Print("half a page");
      throw RuntimeError(kErrDivisionByZero);
    }
  });
  EXPECT_EQ(outcome, PrintOutcome::Failed);
  EXPECT_EQ(sink.Texts(), QStringList{"Division by zero"});
  EXPECT_FLOAT_EQ(state.FontScale, 0.4f);
  ASSERT_EQ(system->Commands().size(), 1u);
  EXPECT_TRUE(system->Commands()[0].aborted);
  EXPECT_TRUE(system->Commands()[0].pdf.isEmpty());
  EXPECT_TRUE(QDir(dir.filePath("prints")).entryList(QDir::Files).isEmpty());
  // The page size chosen in the dialog is saved even though the job failed.
  EXPECT_EQ(saved.size(), 2);
  // The next command starts clean: the half page never joins it.
  sink.Queue("ok");
  rendered = 0;
  EXPECT_EQ(PrintPages(), PrintOutcome::Printed);
  EXPECT_EQ(system->Commands().back().pages, 2);
}

TEST_F(PrinterTest, WithNoPrinterInstalledTheChoiceIsAPdfFile) {
  system->printers.clear();
  state.CurrentPrinter.SetSystem(system);
  EXPECT_TRUE(state.CurrentPrinter.IsPdfFile());
  const QString path = dir.filePath("report.pdf");
  sink.Queue({"ok", "save:" + path});
  EXPECT_EQ(PrintPages(), PrintOutcome::Printed);
  EXPECT_TRUE(QFile::exists(path));
  // Cancelling the file box cancels the command.
  sink.Queue({"ok", "cancel"});
  rendered = 0;
  EXPECT_EQ(PrintPages(), PrintOutcome::Cancelled);
  EXPECT_EQ(rendered, 0);
}

// The dialog's first showing proposes the paper and orientation saved in
// the page set-up, the nearest paper for a size the table lacks.
TEST_F(PrinterTest, TheDialogProposesThePaperAndOrientationLastSaved) {
  page.PageHeight = 16838;
  page.PageWidth = 11906;
  page.PageOrientation = 1;
  PrintEnvironment env = Env();
  EXPECT_EQ(env.Dialog().PaperSize, 9);
  EXPECT_EQ(env.Dialog().Orientation, 2);
  // Later showings keep what was chosen last in the run.
  env.Dialog().PaperSize = 5;
  page.PageOrientation = 0;
  EXPECT_EQ(Env().Dialog().PaperSize, 5);
  EXPECT_EQ(Env().Dialog().Orientation, 2);
}

// A printer that follows the page set-up gives every job the paper the
// page was laid out for, even when the printer refused that paper's code.
TEST_F(PrinterTest, AJobTakesThePaperThePageWasLaidOutFor) {
  state.CurrentPrinter.FollowPage(&page);
  system->refusals = {{QString(), PrinterSetting::PaperSize, 9}};
  PrintCommand command(Env(), nullptr);
  sink.Queue("text:paper=9;orientation=2");
  EXPECT_EQ(command.Run({}, [&] {
    OutputDevice& d = state.Device();
    SetPageScale(d, page);
    d.Print(QStringLiteral("page"));
    d.EndDoc();
  }), PrintOutcome::Printed);
  EXPECT_EQ(state.CurrentPrinter.Get(PrinterSetting::PaperSize), 1);  // the printer kept Letter
  EXPECT_EQ(page.PageHeight, 16840);                                  // the page is A4
  ASSERT_EQ(system->Commands().size(), 1u);
  ASSERT_EQ(system->Commands()[0].papers.size(), 1u);
  EXPECT_EQ(system->Commands()[0].papers[0], QSizeF(16840, 11907));
  // Without following, the printer's own paper code counts.
  state.CurrentPrinter.FollowPage(nullptr);
  state.CurrentPrinter.Set(PrinterSetting::PaperSize, 1);
  state.CurrentPrinter.Set(PrinterSetting::Orientation, 1);
  EXPECT_EQ(state.CurrentPrinter.PaperTwips(), QSizeF(12240, 15840));
}

// Printed to a file, the dialog opens in the folder of the report with the
// name the report proposes.
TEST_F(PrinterTest, ThePdfFileChoiceProposesTheReportsFolderAndName) {
  system->printers.clear();
  state.CurrentPrinter.SetSystem(system);
  PrintEnvironment env = Env();
  env.fileFolder = dir.filePath("events");
  env.fileName = QStringLiteral("0312A001 Standard.pdf");
  const QString path = dir.filePath("chosen.pdf");
  sink.Queue({"ok", "save:" + path});
  PrintCommand command(env, nullptr);
  EXPECT_EQ(command.Run({}, [&] {
    state.Device().Print(QStringLiteral("page"));
    state.Device().EndDoc();
  }), PrintOutcome::Printed);
  std::vector<QString> proposals;
  for (const auto& e : sink.Log())
    if (e.kind == "save") proposals.push_back(e.proposed);
  ASSERT_EQ(proposals.size(), 1u);
  EXPECT_EQ(proposals[0], dir.filePath("events") + "/0312A001 Standard.pdf");
  // Without a proposal, the file chosen last.
  sink.Queue({"ok", "cancel"});
  EXPECT_EQ(PrintCommand(Env(), nullptr).Run({}, [] {}), PrintOutcome::Cancelled);
  EXPECT_EQ(sink.Log().back().proposed, path);
}

// Every job of a command carries the command's name to the printer system,
// and a PDF takes it as its title; after the command the printer's own
// naming (here none) is back.
TEST_F(PrinterTest, EveryJobCarriesTheCommandsNameToThePrinterAndThePdfTitle) {
  PrintEnvironment env = Env();
  env.jobName = QStringLiteral("EV014.DTB Standard Report");
  sink.Queue("text:copies=2");
  EXPECT_EQ(PrintCommand(env, nullptr)
                .Run({},
                     [&] {
                       state.Device().Print(QStringLiteral("page"));
                       state.Device().EndDoc();
                     }),
            PrintOutcome::Printed);
  ASSERT_EQ(system->Commands().size(), 1u);
  const FakePrinterSystem::Command& printed = system->Commands()[0];
  EXPECT_EQ(printed.names, (std::vector<QString>{env.jobName, env.jobName}));
  QFile pdf(printed.pdf);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  QByteArray utf16;  // how the document information holds a text
  for (const QChar ch : env.jobName) utf16.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
  const qsizetype title = bytes.indexOf("/Title");
  ASSERT_GE(title, 0);
  EXPECT_TRUE(bytes.indexOf(utf16, title) >= 0 || bytes.indexOf(env.jobName.toLatin1(), title) >= 0);
  EXPECT_FALSE(state.CurrentPrinter.JobName);
  // A printer's own naming stays for the jobs of a command without a name.
  state.CurrentPrinter.JobName = [] { return QStringLiteral("own"); };
  sink.Queue("ok");
  EXPECT_EQ(PrintPages(), PrintOutcome::Printed);
  const std::vector<QString>& own = system->Commands().back().names;
  ASSERT_FALSE(own.empty());
  for (const QString& name : own) EXPECT_EQ(name, QStringLiteral("own"));
}

TEST_F(PrinterTest, PrinterSetUpShowsTheSetUpFormAndEndsSilently) {
  sink.Queue("text:printer=lab laser;paper=9");
  PrintCommand setup(Env(), nullptr);
  EXPECT_EQ(setup.RunSetup(), PrintOutcome::Printed);
  EXPECT_EQ(state.PrinterDialog->Flags, PrinterDialog::kSetupForm);
  EXPECT_EQ(state.CurrentPrinter.DeviceName(), "lab laser");
  EXPECT_EQ(page.PageHeight, 16840);
  sink.Queue("text:copies=x");  // an answer the dialog cannot take
  EXPECT_EQ(setup.RunSetup(), PrintOutcome::Failed);
  EXPECT_TRUE(sink.Texts().isEmpty());
}

}  // namespace
}  // namespace quorvane::platform
