// The transfer function's windows: the event selection window with its
// header readout and Analyze, the result window with its limit boxes,
// headings and layout, and the main window's command that opens them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "mainwindow/MainForm.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/PictureBox.h"
#include "program/ProgramParts.h"
#include "shell/FileVerdicts.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/ListMessageSink.h"
#include "support/SineEvents.h"
#include "transfer/Get_Transfer.h"
#include "transfer/TransferTexts.h"
#include "transfer/TransferWindows.h"
#include "transfer/Transferfunction.h"

namespace quorvane::transfer {
namespace {

using testsupport::SineEventOptions;
using shell::TransferResultData;
using shell::TransferState;

struct TransferWindows : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::shared_ptr<testsupport::ListMessageSink> sink = std::make_shared<testsupport::ListMessageSink>();

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    ws.CurrentFolder = dir.path() + "/";
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
  }
  void Write(const QString& name, SineEventOptions o) {
    testsupport::WriteFile(dir.filePath(name).toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeSineEvent(o)));
  }
  static SineEventOptions Sine(double hz, double counts, int length = 3000) {
    SineEventOptions o;
    o.recordLength = length;
    o.lead = 100;
    for (size_t c = 1; c <= 3; ++c) o.channels[c] = {{hz, counts}};
    o.year = 2026, o.month = 5, o.day = 7, o.hour = 9, o.minute = 5;
    return o;
  }
  // Double-clicks `name` in the file list with the slot option given.
  void Choose(Get_Transfer& w, const QString& name, bool ground) {
    (ground ? w.Option_Ground : w.Option_Response)->setChecked(true);
    const auto found = w.File1->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    w.File1->setCurrentItem(found[0]);
    w.File1_DblClick();
  }
};

// F1 in either window opens its own page in the browser, named for the
// branding; no "Browser Error".
TEST_F(TransferWindows, F1OpensEachWindowsHelpPage) {
  auto desktop = std::make_shared<platform::RecordingDesktop>();
  ws.desktop = desktop;
  ws.Brand = QStringLiteral("Karvel");
  Get_Transfer selection(ws, *store);
  Transferfunction result(ws, *store);
  const std::pair<QWidget*, int> windows[] = {{&selection, kHelpTransferFiles}, {&result, kHelpTransferFunction}};
  for (const auto& [window, context] : windows) {
    SCOPED_TRACE(context);
    QTest::keyClick(window, Qt::Key_F1);
    ASSERT_FALSE(desktop->Requests().empty());
    const platform::RecordingDesktop::Request& r = desktop->Requests().back();
    EXPECT_EQ(r.kind, "help");
    EXPECT_EQ(r.context, context);
    ASSERT_EQ(r.args.size(), 1);
    EXPECT_TRUE(r.args[0].endsWith(QStringLiteral("/%1.html").arg(context)));
    QFile page(r.args[0]);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("Karvel Seismographs help"));
  }
  EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(TransferWindows, TheSelectionWindowListsEventFilesAndReadsEachHeaderIntoItsSlot) {
  SineEventOptions quiet = Sine(12, 500);
  quiet.peaks[0] = 0;
  Write("b.dtb", Sine(12, 1500));
  Write("A.DTA", Sine(12, 1500));  // any letter case, any variant letter
  Write("c.DTB", quiet);
  Write("short.dtb", Sine(12, 500, 199));
  Write("ok.dtb", Sine(12, 500, 200));
  testsupport::WriteFile(dir.filePath("notes.txt").toStdString(), "x");
  Get_Transfer w(ws, *store);
  QStringList listed;
  for (int i = 0; i < w.File1->count(); ++i) listed << w.File1->item(i)->text();
  EXPECT_EQ(listed, QStringList({"A.DTA", "b.dtb", "c.DTB", "ok.dtb", "short.dtb"}));
  EXPECT_TRUE(w.Option_Response->isChecked());
  EXPECT_TRUE(w.Option1[0]->isChecked());
  EXPECT_TRUE(w.Option2[0]->isChecked());
  EXPECT_TRUE(w.Frame1->isHidden());

  // Select with nothing highlighted does nothing.
  w.Command_Select_Click();
  EXPECT_TRUE(sink->messages.isEmpty());

  Choose(w, "b.dtb", false);
  EXPECT_EQ(ws.transfer.TransferFileNames[0], "b.dtb");
  EXPECT_EQ(ws.transfer.TransferFolders[0], (dir.path() + "/").toStdString());
  EXPECT_EQ(ws.events.Current.CurrentFileName, "B.DTB");
  EXPECT_EQ(w.File_Name[0]->text(), "b.dtb");
  EXPECT_EQ(w.File_Date[0]->text(), "5/7/2026");
  EXPECT_EQ(w.File_Time[0]->text(), "09:05");
  EXPECT_EQ(w.File_PPV[0]->text(), "15.0000in/s 381.000mm/s");
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());

  // The same file may fill both slots; an acoustic peak of 0 reads 0 dB.
  Choose(w, "c.DTB", true);
  EXPECT_EQ(w.File_Air[1]->text(), "0 dB");
  Choose(w, "b.dtb", true);
  EXPECT_EQ(ws.transfer.TransferFileNames[1], "b.dtb");

  // 199 samples are refused, 200 taken; a refused slot is emptied, its
  // labels with it.
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {{"short.dtb", false}, {"ok.dtb", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink->messages.clear();
    Choose(w, c.name, true);
    EXPECT_EQ(ws.transfer.TransferFileNames[1], c.taken ? c.name : "");
    EXPECT_EQ(sink->messages, c.taken ? QStringList() : QStringList({ws.Text(kTextFileAccessFailed)}));
    EXPECT_EQ(w.File_Name[1]->text(), c.taken ? c.name : "");
  }
}

// After a good pick of both slots, a refused pick for either slot empties
// that slot and its labels together, and leaves the other slot as it was:
// Analyze then asks for both files, as the empty block says. The window
// opened again shows the files it holds, and Analyze reads those.
TEST_F(TransferWindows, ARefusedPickEmptiesTheSlotAndItsLabelsAndAnalyzeUsesWhatIsShown) {
  Write("resp.dtb", Sine(12, 1000));
  Write("gnd.dtb", Sine(12, 1500));
  SineEventOptions calibration = Sine(12, 500, 64);
  calibration.channels = {};
  Write("cal.dtb", calibration);
  Write("short.dtb", Sine(12, 500, 199));
  const std::string whole = testsupport::WriteBinaryEvent(testsupport::MakeSineEvent(Sine(12, 500)));
  testsupport::WriteFile(dir.filePath("cut.dtb").toStdString(), whole.substr(0, whole.size() / 3));
  testsupport::WriteFile(dir.filePath("random.dte").toStdString(), std::string(3000, '\x93'));
  ws.transfer = TransferState{};
  // The boxes shown, by their text numbers.
  struct NumberedSink : testsupport::ListMessageSink {
    std::vector<int> numbers;
    platform::MessageReply Show(const platform::Message& m) override {
      numbers.push_back(m.number);
      return ListMessageSink::Show(m);
    }
    void Clear() {
      numbers.clear();
      messages.clear();
    }
  };
  auto boxes = std::make_shared<NumberedSink>();
  ws.messages = boxes;

  const auto labels = [](Get_Transfer& w, size_t s) {
    return QStringList({w.File_Name[s]->text(), w.File_Date[s]->text(), w.File_Time[s]->text(),
                        w.File_PPV[s]->text(), w.File_Air[s]->text()});
  };
  const struct {
    const char* file;
    int message;
  } refused[] = {{"cal.dtb", kTextFileAccessFailed},
                 {"cut.dtb", kTextDamagedNoTransfer},
                 {"random.dte", shell::kTextNoEventFile},
                 {"short.dtb", kTextFileAccessFailed}};
  for (const auto& r : refused) {
    for (const bool ground : {false, true}) {
      SCOPED_TRACE(std::string(r.file) + (ground ? " for the ground" : " for the response"));
      const size_t s = ground ? 1 : 0, other = 1 - s;
      Get_Transfer w(ws, *store);
      QStringList shown;
      w.showModal = [&](QDialog& d) {
        shown << d.objectName();
        return 0;
      };
      Choose(w, "resp.dtb", false);
      Choose(w, "gnd.dtb", true);
      const QStringList otherBefore = labels(w, other);
      ASSERT_EQ(w.File_Name[0]->text(), "resp.dtb");
      ASSERT_EQ(w.File_Name[1]->text(), "gnd.dtb");
      boxes->Clear();

      Choose(w, r.file, ground);
      EXPECT_EQ(boxes->numbers, std::vector<int>({r.message}));
      EXPECT_EQ(ws.transfer.TransferFileNames[s], "");
      EXPECT_EQ(labels(w, s), QStringList({"", "", "", "", ""}));
      EXPECT_EQ(labels(w, other), otherBefore);
      EXPECT_EQ(ws.transfer.TransferFileNames[other], ground ? "resp.dtb" : "gnd.dtb");

      boxes->Clear();
      w.Command_Analyze_Click();
      EXPECT_EQ(boxes->messages, QStringList({ws.Text(kTextBothNeeded)}));
      EXPECT_TRUE(shown.isEmpty());

      // The slot filled again; a window opened anew shows both files, and
      // Analyze reads the files shown.
      Choose(w, ground ? "gnd.dtb" : "resp.dtb", ground);
      const QStringList before[2] = {labels(w, 0), labels(w, 1)};
      Get_Transfer again(ws, *store);
      again.showModal = w.showModal;
      EXPECT_EQ(labels(again, 0), before[0]);
      EXPECT_EQ(labels(again, 1), before[1]);
      boxes->Clear();
      again.Command_Analyze_Click();
      EXPECT_TRUE(boxes->messages.isEmpty()) << boxes->messages.join("|").toStdString();
      EXPECT_EQ(shown, QStringList({"Transferfunction"}));
      EXPECT_EQ(ws.transfer.TransferFileNames[0], again.File_Name[0]->text().toStdString());
      EXPECT_EQ(ws.transfer.TransferFileNames[1], again.File_Name[1]->text().toStdString());
    }
  }
}

TEST_F(TransferWindows, AnalyzeNeedsBothSlotsAndOpensTheResultOverTheSelection) {
  Write("gnd.dtb", Sine(12, 1500));
  Write("resp.dtb", Sine(12, 1000));
  ws.transfer = TransferState{};
  Get_Transfer w(ws, *store);
  QStringList shown;
  bool drawn = false;
  w.showModal = [&](QDialog& d) {
    shown << d.objectName();
    auto& result = static_cast<Transferfunction&>(d);
    d.show();
    drawn = !result.Picture[4]->Recording().empty();
    EXPECT_EQ(result.Text2->text(), "0");
    EXPECT_EQ(result.Text3->text(), "40");
    EXPECT_EQ(ws.status->Text(), ws.Text(kTextTransferFunction));
    d.close();
    return 0;
  };
  w.Command_Analyze_Click();
  EXPECT_EQ(sink->messages, QStringList({ws.Text(kTextBothNeeded)}));
  EXPECT_TRUE(shown.isEmpty());

  sink->messages.clear();
  Choose(w, "resp.dtb", false);
  Choose(w, "gnd.dtb", true);
  w.Option2[1]->setChecked(true);
  w.Command_Analyze_Click();
  EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
  EXPECT_EQ(shown, QStringList({"Transferfunction"}));
  EXPECT_TRUE(drawn);
  const TransferResultData& r = ws.transfer.TransferResult;
  EXPECT_EQ(r.K, 401);  // 0..100 Hz by 0.25
  EXPECT_EQ(r.TransferMaxFreq, 12.0f);
  EXPECT_NEAR(r.TransferMax, (1000.0 / 1500) * (1000.0 / 1500), 1e-3);
  EXPECT_EQ(ws.transfer.TransferLowFreq, 0);
  EXPECT_EQ(ws.transfer.TransferHighFreq, 40);
  EXPECT_TRUE(w.Frame1->isHidden());
}

// The limit boxes as the user leaves them: each row types into one box and
// leaves it; the boxes then read as given.
TEST_F(TransferWindows, LimitBoxesRefuseWhatTheFrequencyGraphsCannotShow) {
  struct Step {
    const char* box;  // "low" or "high"
    const char* typed;
    int message;      // 0, 3614 or 3615
    const char *low, *high;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"lower 25 taken, 26 refused", {{"low", "25", 0, "25", "40"}, {"low", "26", 3614, "0", "40"}}},
      {"lower equal to the upper", {{"high", "20", 0, "0", "20"}, {"low", "20", 3614, "0", "20"},
                                    {"low", "19", 0, "19", "20"}}},
      {"upper 101, left twice", {{"high", "101", 3615, "0", "101"}, {"high", "101", 3615, "0", "101"}}},
      {"upper below the lower", {{"low", "10", 0, "10", "40"}, {"high", "5", 3615, "0", "5"},
                                 {"high", "5", 0, "0", "5"}}},
      {"a box without a number", {{"low", "", 3614, "0", "40"}, {"high", "x", 3615, "0", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transferfunction w(ws, *store);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.typed);
      sink->messages.clear();
      platform::ValidatedBox* box = QLatin1String(s.box) == QLatin1String("low") ? w.Text2 : w.Text3;
      box->setText(QString::fromLatin1(s.typed));
      box->Leave();
      EXPECT_EQ(sink->messages, s.message ? QStringList({ws.Text(s.message)}) : QStringList());
      EXPECT_EQ(w.Text2->text(), s.low);
      EXPECT_EQ(w.Text3->text(), s.high);
    }
  }
}

TEST_F(TransferWindows, HeadingBoxesFollowTheHeadingsThatOutliveTheWindow) {
  {
    Transferfunction w(ws, *store);
    EXPECT_EQ(ws.transfer.TransferLowFreq, 0);
    EXPECT_EQ(ws.transfer.TransferHighFreq, 40);
    w.Text1[0]->setText("Quarry north");
    w.Text1[5]->setText("Six");
    for (QLineEdit* box : w.Text1) EXPECT_EQ(box->maxLength(), 50);
  }
  EXPECT_EQ(ws.TransferHeadings[0], "Quarry north");
  Transferfunction again(ws, *store);
  EXPECT_EQ(again.Text1[0]->text(), "Quarry north");
  EXPECT_EQ(again.Text1[5]->text(), "Six");
  for (QPushButton* b : again.Buttons()) EXPECT_TRUE(b->isEnabled());
  EXPECT_EQ(again.Command_Word->toolTip(), "Word");
  // No headings database: text 1613 and nothing else.
  sink->messages.clear();
  again.Command_Headings_Click();
  EXPECT_EQ(sink->messages, QStringList({ws.Text(kTextHeadingsMissing)}));
  EXPECT_EQ(again.Text1[0]->text(), "Quarry north");
}

TEST_F(TransferWindows, TheColumnsShareTheExtraWidthAndTheRowsTheExtraHeight) {
  Transferfunction w(ws, *store);
  w.show();
  const QSize design(shell::Twips(w, 9210), shell::Twips(w, 7110));
  const int dx = w.width() - design.width(), dy = w.height() - design.height();
  ASSERT_NE(dx, 0);
  const QRect p1 = w.Picture[0]->geometry(), p3 = w.Picture[2]->geometry(), p5 = w.Picture[4]->geometry();
  EXPECT_EQ(p1.width(), shell::Twips(w, 4515) + dx / 2);
  EXPECT_EQ(p1.height(), shell::Twips(w, 1515) + dy / 3);
  EXPECT_EQ(p1.top(), shell::Twips(w, 2400));
  EXPECT_EQ(p3.left(), shell::Twips(w, 4620) + dx / 2);
  EXPECT_EQ(p5.width(), shell::Twips(w, 9075) + dx);
  EXPECT_EQ(p5.top(), shell::Twips(w, 5520) + 2 * dy / 3);
  EXPECT_EQ(w.Response_label->geometry().left(), shell::Twips(w, 4680) + dx / 2);
  EXPECT_EQ(w.Text2->geometry().topLeft(), QPoint(shell::Twips(w, 4380), shell::Twips(w, 1320)));
  w.close();
}

TEST_F(TransferWindows, AFailedStatusClosesTheResultWindowAndNothingDraws) {
  ws.events.Status.TextBuffer = "F";
  Transferfunction w(ws, *store);
  w.show();
  // The window closes itself from the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.isVisible(); }, 20000));
  // Cleared, and nothing drawn.
  for (platform::PictureBox* p : w.Picture)
    for (const std::string& op : p->Recording()) EXPECT_THAT(op, ::testing::HasSubstr("\"op\":\"cls\""));
}

TEST_F(TransferWindows, TheAnalysisMenuOpensTheSelectionWindowWithBoxesForTheReader) {
  store->SaveSetting("Startup", "DefaultPath", dir.path());
  std::array<std::string, 6> comments;
  shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
  mainwindow::MainForm main(ws, *store);
  QAction* menu = main.findChild<QAction*>("Menu_Analysis_Transfer");
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->isEnabled());
  program::InstallProgramParts(ws, *store, &main);
  EXPECT_TRUE(menu->isEnabled());
  QStringList opened;
  ws.events.FileIndex = 3;
  ws.events.ErrorMode = 1;
  main.showModal = [&](QDialog& d) {
    opened << d.objectName();
    return 0;
  };
  menu->trigger();
  EXPECT_EQ(opened, QStringList({"Get_Transfer"}));
  EXPECT_EQ(ws.events.FileIndex, 0);
  EXPECT_EQ(ws.events.ErrorMode, 0);
}

// Save, Print and Word of the result window after a real analysis: the
// proposal from the ground file, the data file whole with its 401 rows, the
// offer to view it, Cancel writing nothing, one print job per copy and the
// page in the word processor's document.
TEST_F(TransferWindows, TheResultWindowSavesPrintsAndExportsItsPage) {
  Write("gnd.dtb", Sine(12, 1500));
  Write("resp.dtb", Sine(12, 1000));
  ws.transfer = TransferState{};
  auto queued = std::make_shared<platform::QueuedMessageSink>();
  auto desktop = std::make_shared<platform::RecordingDesktop>();
  ws.desktop = desktop;
  auto printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
  ws.printing.CurrentPrinter.SetSystem(printers);
  ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  ws.printing.EventLoopYield = [] {};
  ws.printing.ExportPath = dir.filePath("page.odt");
  int jobs = 0;
  printers->onJob = [&](const platform::PrintJob&) { ++jobs; };
  Get_Transfer w(ws, *store);
  auto checks = [&](Transferfunction& result) {
    ws.messages = queued;
    EXPECT_TRUE(ws.printing.Catalog.PrintTransferFunction);
    // Save: the proposal, then a name without extension and No to the offer.
    queued->Queue({"save:" + dir.filePath("Site12"), "no"});
    result.Command_Save->click();
    ASSERT_FALSE(queued->Log().empty());
    EXPECT_EQ(queued->Log()[0].kind, "save");
    EXPECT_EQ(QFileInfo(queued->Log()[0].proposed).fileName(), "GND.tff");
    QFile file(dir.filePath("Site12.tff"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_EQ(lines.size(), 16 + 401 + 1);  // the last CR LF ends the last row
    EXPECT_EQ(lines[16], "0.0           0.0           0.0           0.0\r");
    EXPECT_EQ(lines[13], "Frequency Range: 0 to 100 Hz\r");  // the range the rows cover
    EXPECT_EQ(queued->Texts().last(), ws.Text(1626) + " " + dir.filePath("Site12.tff") + ".  " + ws.Text(1627));
    EXPECT_TRUE(desktop->Requests().empty());
    // The name chosen again: the file it becomes exists, so the user is
    // asked first; No keeps it as it was.
    file.close();
    QFile(dir.filePath("Site12.tff")).resize(5);
    queued->ClearLog();
    queued->Queue({"save:" + dir.filePath("Site12"), "no"});
    result.Command_Save->click();
    ASSERT_EQ(queued->Log().size(), 2u);
    EXPECT_EQ(queued->Log()[1].number, 490);
    EXPECT_EQ(QFileInfo(dir.filePath("Site12.tff")).size(), 5);
    // Yes opens it; Cancel in the dialog writes nothing.
    queued->Queue({"save:" + dir.filePath("Other.TFF"), "yes"});
    result.Command_Save->click();
    ASSERT_EQ(desktop->Requests().size(), 1u);
    EXPECT_EQ(desktop->Requests()[0].args.value(0), dir.filePath("Other.TFF"));
    queued->Queue("cancel");
    result.Command_Save->click();
    EXPECT_EQ(QDir(dir.path()).entryList({"*.tff", "*.TFF"}, QDir::Files).size(), 2);

    // Three copies: three jobs.
    queued->Queue("text:copies=3");
    result.Command_Print->click();
    EXPECT_EQ(jobs, 3);
    EXPECT_EQ(ws.events.Status.ModeFlag, "");
    for (QPushButton* b : result.Buttons()) EXPECT_TRUE(b->isEnabled());

    result.Command_Word->click();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("page.odt")));
    EXPECT_EQ(ws.status->Text(), ws.Text(kTextTransferFunction));
  };
  w.showModal = [&](QDialog& d) {
    checks(static_cast<Transferfunction&>(d));
    return 0;
  };
  Choose(w, "resp.dtb", false);
  Choose(w, "gnd.dtb", true);
  w.Command_Analyze_Click();
  // The page and its owner leave the catalog with the window.
  EXPECT_FALSE(ws.printing.Catalog.PrintTransferFunction);
  EXPECT_FALSE(ws.printing.Catalog.Transferfunction.Command_Print_Click);
}

// Save after an analysis of each pair of channels chosen in the selection
// window (a response of 8, 2 and 5 in/s radial, vertical and transverse over
// a ground of 4, 3 and 6 in/s): each amplitude line of the data file is the
// peak of the channel analysed for its event, and names it.
TEST_F(TransferWindows, SaveStatesEachAmplitudeOnTheChannelAnalysed) {
  SineEventOptions response = Sine(12, 0), ground = Sine(12, 0);
  const int responseCounts[] = {800, 200, 500}, groundCounts[] = {400, 300, 600};
  for (size_t c = 1; c <= 3; ++c) {
    response.channels[c] = {{12, static_cast<double>(responseCounts[c - 1])}};
    response.peaks[c] = responseCounts[c - 1];
    ground.channels[c] = {{12, static_cast<double>(groundCounts[c - 1])}};
    ground.peaks[c] = groundCounts[c - 1];
  }
  Write("q.dtb", response);
  Write("p.dtb", ground);
  struct Case {
    size_t response, ground;
    const char *groundLine, *responseLine;
  } cases[] = {
      {0, 0, "4.0000        101.600       Radial", "8.0000        203.200       Radial"},
      {1, 0, "4.0000        101.600       Radial", "2.0000        50.800        Vertical"},
      {0, 1, "3.0000        76.200        Vertical", "8.0000        203.200       Radial"},
      {2, 1, "3.0000        76.200        Vertical", "5.0000        127.000       Transverse"},
      {1, 2, "6.0000        152.400       Transverse", "2.0000        50.800        Vertical"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "response " << c.response << ", ground " << c.ground);
    ws.transfer = TransferState{};
    Get_Transfer selection(ws, *store);
    selection.Option1[c.response]->setChecked(true);
    selection.Option2[c.ground]->setChecked(true);
    const QString path = dir.filePath("q.tff");
    QFile::remove(path);
    bool saved = false;
    selection.showModal = [&](QDialog& d) {
      sink->answers = {false};
      static_cast<Transferfunction&>(d).savetf(path);
      saved = true;
      return 0;
    };
    Choose(selection, "q.dtb", false);
    Choose(selection, "p.dtb", true);
    selection.Command_Analyze_Click();
    ASSERT_TRUE(saved) << sink->messages.join("|").toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 12);
    EXPECT_EQ(lines[6].mid(28), QByteArray(c.groundLine) + "\r");
    EXPECT_EQ(lines[11].mid(28), QByteArray(c.responseLine) + "\r");
  }
}

// What a frequency graph or the page states: each spectrum's peak
// frequency and scale top, the transfer function's frequency and scale top.
struct Stated {
  QString groundPeak, groundTop, responsePeak, responseTop, transferPeak, transferTop;
  bool operator==(const Stated&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Stated& s) {
  return os << s.groundPeak.toStdString() << " " << s.groundTop.toStdString() << " | "
            << s.responsePeak.toStdString() << " " << s.responseTop.toStdString() << " | "
            << s.transferPeak.toStdString() << " " << s.transferTop.toStdString();
}

// The texts a picture holds, in the order drawn.
QStringList PictureTexts(platform::PictureBox& p) {
  QStringList out;
  for (const std::string& op : p.Recording()) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(op)).object();
    if (o.value("op").toString() == "text") out << o.value("text").toString();
  }
  return out;
}

// The window's frequency graphs: each title first, its scale top last.
Stated WindowStates(Transferfunction& w) {
  const QStringList ground = PictureTexts(*w.Picture[1]), response = PictureTexts(*w.Picture[3]),
                    transfer = PictureTexts(*w.Picture[4]);
  const QRegularExpression spectrum(QStringLiteral("^Power Spectrum, R: (.+) Hz$"));
  const QRegularExpression function(QStringLiteral("^Transfer Function: (.+) Hz$"));
  return {spectrum.match(ground.value(0)).captured(1),    ground.value(ground.size() - 1),
          spectrum.match(response.value(0)).captured(1),  response.value(response.size() - 1),
          function.match(transfer.value(0)).captured(1),  transfer.value(transfer.size() - 1)};
}

// The page: the two spectrum titles and scale labels in the order drawn,
// the transfer panel's title under "Transfer" and its scale label, the
// page's last text.
Stated PageStates(const std::vector<platform::TextOp>& texts) {
  QStringList titles, tops;
  QString transfer;
  const QRegularExpression title(QStringLiteral("^Radial: (.+) Hz$")), top(QStringLiteral("^\\d\\.\\d\\dE[+-]\\d\\d$"));
  for (size_t k = 0; k < texts.size(); ++k) {
    if (const auto m = title.match(texts[k].text); m.hasMatch()) titles << m.captured(1);
    if (top.match(texts[k].text).hasMatch()) tops << texts[k].text;
    if (texts[k].text == "Transfer" && k + 1 < texts.size()) transfer = texts[k + 1].text.chopped(3);
  }
  return {titles.value(0), tops.value(0), titles.value(1), tops.value(1), transfer,
          texts.empty() ? QString() : texts.back().text};
}

// The window's graphs and the page state the peaks and largest value within
// the limits they state, the same ones whether the page was drawn before
// the window's Redraw or after it, and whatever limits came before; the
// data file's range line states the range its rows cover, whatever the
// limits and the pages drawn.
TEST_F(TransferWindows, TheWindowThePageAndTheFileStateTheirOwnLimits) {
  // Ground: 12 Hz above 26 Hz; response: 9 Hz above 17, 12 and 26 Hz.
  SineEventOptions ground = Sine(12, 600), response = Sine(9, 600);
  for (size_t c = 1; c <= 3; ++c) {
    ground.channels[c] = {{12, 600}, {26, 260}, {35, 80}};
    response.channels[c] = {{9, 600}, {17, 330}, {12, 200}, {26, 150}};
  }
  Write("gnd.dtb", ground);
  Write("resp.dtb", response);
  ws.transfer = TransferState{};
  ws.printing.EventLoopYield = [] {};
  sink->answers = {};
  Get_Transfer selection(ws, *store);
  auto checks = [&](Transferfunction& w) {
    w.show();
    QByteArray firstFile;
    struct Limits {
      const char *low, *high;
      const char *groundPeak, *responsePeak;
    } limits[] = {{"0", "40", "12.00", "9.00"},
                  {"15", "40", "26.00", "17.00"},
                  {"0", "20", "12.00", "9.00"},
                  {"10", "30", "12.00", "17.00"}};
    for (const bool pageFirst : {false, true}) {
      for (const Limits& l : limits) {
        SCOPED_TRACE(testing::Message() << l.low << " to " << l.high << (pageFirst ? ", page first" : ", window first"));
        // Typed and left with Tab: the lower limit last, so that each pair is accepted.
        sink->messages.clear();
        const std::pair<platform::ValidatedBox*, const char*> steps[] = {{w.Text2, "0"}, {w.Text3, l.high},
                                                                         {w.Text2, l.low}};
        for (const auto& [box, typed] : steps) {
          box->setText(QString::fromLatin1(typed));
          box->Leave();
        }
        ASSERT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();

        auto page = [&] {
          auto surface = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
          platform::OutputDevice device(surface, ws.metrics, false);
          ws.printing.OutputDevice = &device;
          ws.printing.Catalog.PrintTransferFunction();
          device.Flush();
          ws.printing.OutputDevice = nullptr;
          std::vector<platform::TextOp> texts;
          for (const auto& op : surface->Ops())
            if (const auto* t = std::get_if<platform::TextOp>(&op.body)) texts.push_back(*t);
          return PageStates(texts);
        };
        Stated printed, shown;
        if (pageFirst) {
          printed = page();  // the limits typed, not yet redrawn
          w.Command_Redraw_Click();
          shown = WindowStates(w);
        } else {
          w.Command_Redraw_Click();
          shown = WindowStates(w);
          printed = page();
        }
        EXPECT_EQ(shown, printed);
        EXPECT_EQ(shown.groundPeak, l.groundPeak);
        EXPECT_EQ(shown.responsePeak, l.responsePeak);
        const double low = QString::fromLatin1(l.low).toDouble(), high = QString::fromLatin1(l.high).toDouble();
        EXPECT_GE(shown.transferPeak.toDouble(), low);
        EXPECT_LE(shown.transferPeak.toDouble(), high);
        EXPECT_GT(shown.transferTop.toDouble(), 0);
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();

        // The data file: its range line states its rows' range, and it is
        // the same file whatever the limits and pages before it.
        sink->answers = {false};
        const QString path = dir.filePath("limits.tff");
        w.savetf(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QList<QByteArray> lines = bytes.split('\n');
        ASSERT_GT(lines.size(), 17);
        EXPECT_EQ(lines[13], "Frequency Range: 0 to 100 Hz\r");
        EXPECT_TRUE(lines[16].startsWith("0.0 "));
        EXPECT_TRUE(lines[lines.size() - 2].startsWith("100.0 "));
        if (firstFile.isEmpty()) firstFile = bytes;
        EXPECT_EQ(bytes, firstFile);
      }
    }
    w.close();
  };
  selection.showModal = [&](QDialog& d) {
    checks(static_cast<Transferfunction&>(d));
    return 0;
  };
  Choose(selection, "resp.dtb", false);
  Choose(selection, "gnd.dtb", true);
  selection.Command_Analyze_Click();
  EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

}  // namespace
}  // namespace quorvane::transfer
