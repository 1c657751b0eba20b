// What the main window opens: the tool windows through the registry (with
// fakes), the communications windows and the folder they hand back, the
// file properties, the memory-image split, help, support and the companion
// program.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QStorageInfo>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "common/TextUtil.h"
#include "eventfile/MemoryImage.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/Properties.h"
#include "shell/ScreenForms.h"
#include "support/DesktopLocale.h"
#include "support/EventWriter.h"
#include "support/MemoryImageWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

// A tool window that only records that it was shown, and what the shared
// state held then; `onShow` plays what the real window leaves behind.
struct FakeWindows {
  QStringList shown;
  std::function<void(const QString&)> onShow;
  void Register(shell::ToolWindows& tools, const QString& name) {
    tools.Register(name, [this, name](QWidget* owner) {
      auto d = std::make_unique<QDialog>(owner);
      d->setObjectName(name);
      return d;
    });
  }
};

PropertiesForms EnglishForms() {
  PropertiesForms f;
  static const StringTable table = StringTable::BuiltIn();
  f.text = [](int id) { return QString::fromStdString(table.Text(id)); };
  return f;
}

class Launchers : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteSampleFolder(folder.path().toStdString());
    testsupport::WriteFile(folder.filePath("ZZBROKEN.DTB").toStdString(), std::string(300, 'x'));
    QDir(other.path()).mkpath(".");
    testsupport::WriteFile(other.filePath("OTHER001.DTB").toStdString(),
                           testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent({})));
    ws.messages = sink;
    ws.desktop = desktop;
    store = std::make_unique<shell::SettingsStore>(home.filePath("s.ini"));
    store->SaveSetting("Startup", "DefaultPath", folder.path());
  }
  std::unique_ptr<MainForm> Open(const QString& view = "List") {
    store->SaveSetting("Startup", "ViewType", view);
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, home.path());
    ws.ProgramFolder = home.path();
    auto form = std::make_unique<MainForm>(ws, *store);
    form->showModal = [this](QDialog& d) {
      fakes.shown << d.objectName();
      if (fakes.onShow) fakes.onShow(d.objectName());
      return 1;
    };
    form->resize(1000, 700);
    form->show();
    return form;
  }
  void Highlight(MainForm& form, const QString& name) {
    auto* grid = form.findChild<QTableView*>("MSFlexGrid1");
    for (int i = 0; i < form.ReviewList().Count(); ++i)
      if (form.ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == name)
        grid->setCurrentIndex(grid->model()->index(i, 1));
  }

  QTemporaryDir home, folder, other;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<shell::SettingsStore> store;
  FakeWindows fakes;
};

// Each tool command is enabled only while its window is registered; its
// launcher sets what its row says before, shows the window, and does what
// its row says after.
TEST_F(Launchers, ToolCommandsFollowTheRegistryAndTheirRows) {
  {
    auto form = Open();
    for (const char* name : {"Menu_Analysis_Transfer", "Menu_Analysis_VFCurves", "Menu_Regression_Create"})
      EXPECT_FALSE(form->Action(name) ? form->Action(name)->isEnabled() : form->Button(name)->isEnabled()) << name;
    EXPECT_TRUE(form->Action("Menu_Help_About")->isEnabled());
    // The communications windows are built: the main window registers them.
    EXPECT_TRUE(form->Button("Command_ContactInstrument")->isEnabled());
    EXPECT_TRUE(form->Action("Menu_File_Contact_Instrument")->isEnabled());
    ws.tools.Unregister("Comm_Binary");
    ws.tools.Unregister("Communications_Find");
  }
  for (const char* w : {"Get_Transfer", "VF_Curves", "Createsummary", "Create_Database", "Comm_Binary"})
    fakes.Register(ws.tools, w);
  auto form = Open();
  EXPECT_TRUE(form->Action("Menu_Analysis_Transfer")->isEnabled());
  EXPECT_TRUE(form->Button("Command_ContactInstrument")->isEnabled());
  EXPECT_FALSE(form->Action("Menu_Analysis_Convert")->isEnabled());

  ws.events.FileIndex = 7;
  ws.events.ErrorMode = 1;
  form->Action("Menu_Analysis_Transfer")->trigger();
  EXPECT_EQ(fakes.shown, QStringList{"Get_Transfer"});
  EXPECT_EQ(ws.events.FileIndex, 0);
  EXPECT_EQ(ws.events.ErrorMode, 0);

  // The summary button in the thumbnail view opens the view again; in the
  // list view the grid takes the focus.
  auto thumbs = Open("Thumbnail");
  fakes.shown.clear();
  int pages = 0;
  fakes.onShow = [&](const QString&) { pages = 0; };
  const auto before = ws.events.Current.CurrentFileName;
  thumbs->Button("Command_CreateSummary")->setEnabled(true);
  thumbs->RunLauncherOf("Command_CreateSummary");
  EXPECT_EQ(fakes.shown, QStringList{"Createsummary"});
  EXPECT_EQ(thumbs->ThumbnailOffset(), 0);
  EXPECT_EQ(thumbs->FramedThumbnail(), 0) << "a page was drawn afresh";
  EXPECT_EQ(ws.settings.Startup.ViewType, "Thumbnail");
  (void)before;
  (void)pages;
}

// A window opened from the main window writes its caption into status
// panel 4 (the criteria editor into panel 2); once it closes, the main
// window is in front again: panel 4 shows the selection count, panel 2 the
// date.
TEST_F(Launchers, StatusPanelFourShowsTheSelectionCountAgainWhenAWindowCloses) {
  for (const char* w : {"Get_Transfer", "Createsummary", "Savewave"}) fakes.Register(ws.tools, w);
  auto form = Open();
  fakes.onShow = [&](const QString& name) {
    ws.Activity(name + " caption");
    ws.status->SetPanel2Text(name + " caption");
  };
  const QString date = form->StatusPanels[1]->text();
  const char* const commands[] = {"Menu_Analysis_Transfer", "Menu_Analysis_CreateSummary", "Menu_Analysis_Convert",
                                  "Menu_File_Preferences"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    fakes.shown.clear();
    form->Action(command)->setEnabled(true);
    form->Action(command)->trigger();
    ASSERT_EQ(fakes.shown.size(), 1);
    EXPECT_EQ(form->StatusPanels[3]->text().toStdString(), "No Files Selected");
    EXPECT_EQ(form->StatusPanels[1]->text().toStdString(), date.toStdString());
  }
}

// Pages a batch run left go into one document, in page order, which is
// opened; without pages nothing is exported.
TEST_F(Launchers, TheBatchLaunchersFinishTheWordProcessorPages) {
  fakes.Register(ws.tools, "AutomaticProcessing");
  auto form = Open();
  form->RunLauncherOf("Menu_PopUpFileAutoProcess");
  EXPECT_TRUE(desktop->Requests().empty());
  EXPECT_FALSE(ws.printing.WordApplication);

  QImage page(20, 10, QImage::Format_RGB32);
  std::vector<QByteArray> pngs;
  for (int i = 0; i < 3; ++i) {
    page.fill(QColor(i * 100, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    pngs.push_back(png);
  }
  for (const char* launcher : {"Menu_Analysis_AutoProcess", "Command_AutoProcessing"}) {
    ws.printing.WordApplication.reset();
    ws.printing.PendingWordPages = pngs;
    ws.printing.ExportPath = home.filePath(QStringLiteral("%1.odt").arg(launcher));
    const size_t before = desktop->Requests().size();
    form->RunLauncherOf(launcher);
    ASSERT_TRUE(ws.printing.WordApplication) << launcher;
    const auto& pictures = ws.printing.WordApplication->ActiveDocument().Pictures();
    ASSERT_EQ(pictures.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pictures[i].png, pngs[i]) << "page " << i + 1;
    EXPECT_TRUE(ws.printing.PendingWordPages.empty());
    ASSERT_EQ(desktop->Requests().size(), before + 1);
    EXPECT_EQ(desktop->Requests().back().kind, "file");
    EXPECT_TRUE(QFile::exists(ws.printing.ExportPath));
  }
}

// The folder a communications window hands back is listed; only a unit
// that answered changes the kind of files listed; a folder that is gone is
// reported and nothing is reloaded.
TEST_F(Launchers, CommunicationsHandBackTheirFolderAndTheUnitsMode) {
  fakes.Register(ws.tools, "Communications_Find");
  fakes.Register(ws.tools, "Comm_Binary");
  auto form = Open();
  ws.identity.InstMode = "Bar";
  fakes.onShow = [&](const QString&) {
    EXPECT_TRUE(ws.identity.InstCalDate.empty());
    EXPECT_EQ(ws.identity.InstSerialNumber, -1);
    ws.events.Status.ModeFlag = (other.path() + "/./").toStdString();  // not canonical
  };
  ws.identity.InstCalDate = "1/1/2020";
  ws.identity.InstSerialNumber = 1234;
  form->Button("Command_CommunicationsSimple")->click();
  EXPECT_EQ(QDir(ws.CurrentFolder).canonicalPath(), QDir(other.path()).canonicalPath());
  EXPECT_EQ(form->ReviewList().Count(), 1);
  EXPECT_EQ(form->findChild<QComboBox*>("Drive1")->currentText(), QStorageInfo(other.path()).rootPath());
  EXPECT_EQ(ws.settings.Startup.DataType, "Wave Form") << "no unit answered: the kind of files is kept";
  EXPECT_TRUE(ws.events.Status.ModeFlag.empty());

  fakes.onShow = [&](const QString&) {
    ws.identity.InstMode = "Bar";
    ws.events.Status.ModeFlag.clear();
  };
  form->Action("Menu_File_Contact_Instrument")->trigger();
  EXPECT_EQ(ws.settings.Startup.DataType, "Bar Graph");

  const int listed = form->ReviewList().Count();
  fakes.onShow = [&](const QString&) { ws.events.Status.ModeFlag = home.filePath("gone").toStdString(); };
  sink->ClearLog();
  form->Button("Command_ContactInstrument")->click();
  ASSERT_EQ(sink->Log().size(), 1u);
  EXPECT_EQ(form->ReviewList().Count(), listed);
  EXPECT_EQ(QDir(ws.CurrentFolder).canonicalPath(), QDir(other.path()).canonicalPath());
}

// The properties texts: the record-length rule of the duration, a zero
// acoustic peak, the bar durations and intervals, and a rate of 0.
TEST(PropertiesText, EventAndBarLines) {
  const PropertiesForms f = EnglishForms();
  eventfile::CurrentEvent ev;
  ev.EventNumber = "007";
  ev.EventYear = "2024";
  ev.EventMonth = " 5";
  ev.EventDay = " 7";
  ev.EventHour = "9";
  ev.EventMinute = "05";
  ev.SeismicScale = 1.0f;
  ev.PeakCounts = {0, 50, 25, 10};
  ev.PeakFreqR = 123;
  ev.VectorSumPeak = 60;
  ev.SampleRate = 1024;
  ev.RecordLength = 2048;
  ev.AcousticTrigger = 120;
  ev.SeismicTrigger = 5;
  ev.BatteryLevel = 63;
  ev.SerialNumber = "4321";
  QString t = EventProperties("ev001.dtb", ev, f);
  EXPECT_TRUE(t.startsWith("EV001.DTB (Properties)\n\nEvent: 007\nDate: 5/7/2024\nTime: 09:05\nAcoustic: 0 dB\n"))
      << t.toStdString();
  EXPECT_TRUE(t.contains("Radial: 0.5000 in/s  12.700 mm/s @ 12.3 Hz\n"));
  EXPECT_TRUE(t.contains("Vector Sum: 0.6000 in/s  15.240 mm/s\nSample Rate: 1024\nDuration: 2s\nPre-Trigger: 0.50s\n"));
  EXPECT_TRUE(t.endsWith("Battery: 6.3 Volts\nSerial Number: 4321\n"));
  ev.RecordLength = 50;
  t = EventProperties("EV001.DTB", ev, f);
  EXPECT_TRUE(t.contains("Duration: 0.05s\nAcoustic Trigger")) << t.toStdString();
  EXPECT_FALSE(t.contains("Pre-Trigger"));
  ev.SampleRate = 0;
  t = EventProperties("EV001.DTB", ev, f);
  EXPECT_FALSE(t.contains("Duration"));
  EXPECT_FALSE(t.contains("Pre-Trigger"));

  eventfile::BarEvent bar;
  bar.BarEventNumber = "012";
  struct Case {
    int count, interval;
    const char* duration;
    const char* intervalLine;
  } cases[] = {{600, 10, "Duration: 10.0 hr\n", "Sample Interval: 1 Minute\n"},
               {1440, 10, "Duration: 1.0 day\n", "Sample Interval: 1 Minute\n"},
               {599, 1, "Duration: 59.9 min\n", "Sample Interval: 6 Seconds\n"},
               {100, 15, "Duration: 2.5 hr\n", nullptr}};
  for (const Case& c : cases) {
    bar.BarCount = c.count;
    bar.BarInterval = static_cast<int16_t>(c.interval);
    t = BarProperties("BG001.BAR", bar, ev, f);
    EXPECT_TRUE(t.contains(c.duration)) << t.toStdString();
    if (c.intervalLine)
      EXPECT_TRUE(t.contains(c.intervalLine)) << c.interval;
    else
      EXPECT_FALSE(t.contains("Sample Interval")) << c.interval;
  }
}

// "#CalDate" is found across the blocks the file is read in; a file
// without it says so; a short date is taken as far as it goes.
TEST(PropertiesText, TheCalibrationDateIsFoundWhereverItStands) {
  QTemporaryDir dir;
  const PropertiesForms f = EnglishForms();
  const struct {
    std::string bytes;
    const char* line;
  } cases[] = {
      {std::string(65530, 'x') + "\r\n#CalDate12/31/2005\r\n", "Calibration Date: 12/31/2005"},
      {"abc\r\n#CalDate1/2/2004", "Calibration Date: 1/2/2004"},
      {"abc#CalDatenot a date at all", "Calibration Date: not a date"},
      {"abc#caldate1/2/2004", "Calibration Date: Not stored in file"},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath("f.dtb");
    testsupport::WriteFile(path.toStdString(), c.bytes);
    EXPECT_EQ(CalibrationLine(path, f), c.line);
  }
  EXPECT_EQ(CalibrationLine(dir.filePath("none.dtb"), f), "Calibration Date: Not stored in file");
}

// A file's calibration date reads as its own date on every desktop, and
// Properties shows it as the desktop writes dates (its forms made as the
// main window makes them).
TEST(PropertiesText, TheCalibrationDateReadsAsItsOwnDateOnEveryDesktop) {
  QTemporaryDir dir;
  // The desktops, and how each writes 31 December and 5 March 2005.
  const struct {
    const char* name;
    const char* dec31;
    const char* mar5;
  } desktops[] = {{"C", "12/31/2005", "03/05/2005"},
                  {"fr_FR.UTF-8", "31/12/2005", "05/03/2005"},
                  {"de_DE.UTF-8", "31.12.2005", "05.03.2005"},
                  {"en_GB.UTF-8", "31/12/2005", "05/03/2005"}};
  // The form written now, and those earlier versions wrote on a month-first,
  // a German and a French or British desktop; true for 31 December.
  const std::pair<const char*, bool> trailers[] = {{"12/31/2005", true},  {"3/5/2005", false},
                                                   {"03/05/2005", false}, {"31.12.2005", true},
                                                   {"05.03.2005", false}, {"31/12/2005", true}};
  for (const auto& desktop : desktops) {
    testsupport::DesktopLocale locale(desktop.name);
    PropertiesForms f = EnglishForms();
    f.dates.shortDatePattern = shell::ShortDatePattern().toStdString();
    for (const auto& [trailer, dec31] : trailers) {
      const QString path = dir.filePath("f.dtb");
      testsupport::WriteFile(path.toStdString(), "#001\r\n\r\n#CalDate" + std::string(trailer) + "\r\n");
      EXPECT_EQ(CalibrationLine(path, f).toStdString(),
                std::string("Calibration Date: ") + (dec31 ? desktop.dec31 : desktop.mar5))
          << desktop.name << " " << trailer;
    }
  }
}

// The pop-up's Properties reads the header only and shows one box; a file
// whose header cannot be read shows its name and "Summary Access Failed".
TEST_F(Launchers, PropertiesOfTheHighlightedFile) {
  auto form = Open();
  Highlight(*form, form->ReviewList().Rows()[0].Col[Col_FileName]);
  sink->ClearLog();
  form->Action("Menu_PopUpFileProperties")->trigger();
  ASSERT_EQ(sink->Log().size(), 1u);
  const QString text = sink->Log()[0].text;
  EXPECT_TRUE(text.startsWith(form->ReviewList().Rows()[0].Col[Col_FileName] + " (Properties)\n\nEvent: "));
  EXPECT_TRUE(text.contains("\nCalibration Date")) << text.toStdString();
  EXPECT_EQ(ws.events.Status.ModeFlag, "Information");

  Highlight(*form, "ZZBROKEN.DTB");
  sink->ClearLog();
  form->Menu_PopUpFileProperties_Click();
  ASSERT_FALSE(sink->Log().empty());
  EXPECT_EQ(sink->Log().back().text, "ZZBROKEN.DTB (Properties)\n\nSummary Access Failed");
}

// A memory image, chosen in any letter case, is cut into event files beside
// it; the question 4314 removes it on Yes. Cancel does nothing.
TEST_F(Launchers, GenerateFilesFromAMemoryImage) {
  auto form = Open();
  testsupport::ImageRecord record;
  record.event = testsupport::MakeBlastEvent({});
  const auto image = testsupport::WriteWrappedImage(record, 5);
  const QString dump = other.filePath("UNIT.dum");
  testsupport::WriteFile(dump.toStdString(), image.bytes);
  form->Menu_File_Generate_Files_Click();  // cancelled: no reply queued
  EXPECT_EQ(QDir(other.path()).entryList(QDir::Files).size(), 2);
  sink->Queue({"open:" + dump, "yes"});
  form->Action("Menu_File_Generate_Files")->trigger();
  EXPECT_FALSE(QFile::exists(dump));
  EXPECT_TRUE(QDir(other.path()).entryList({"UNIT000.*"}, QDir::Files).size() == 1)
      << QDir(other.path()).entryList(QDir::Files).join(",").toStdString();
  EXPECT_EQ(sink->Log().back().number, 4314);

  // An image with a long tail behind it (a hole, which takes no disk) is cut
  // as far as a unit's memory reaches; a message says what was left unread
  // before the question, and No keeps the image.
  const QString large = other.filePath("LARGE.DUM");
  testsupport::WriteFile(large.toStdString(), image.bytes);
  ASSERT_TRUE(QFile::resize(large, eventfile::kImageLargestBytes + 1000));
  sink->ClearLog();
  sink->Queue({"open:" + large, "no"});
  form->Action("Menu_File_Generate_Files")->trigger();
  ASSERT_EQ(sink->Log().size(), 3u);
  EXPECT_TRUE(sink->Log()[1].text.contains(large)) << sink->Log()[1].text.toStdString();
  EXPECT_TRUE(sink->Log()[1].text.contains(" 1000 bytes after them were ignored")) << sink->Log()[1].text.toStdString();
  EXPECT_EQ(sink->Log()[2].number, 4314);
  EXPECT_TRUE(QFile::exists(large));
  EXPECT_EQ(QDir(other.path()).entryList({"LARGE000.*"}, QDir::Files).size(), 1);
  EXPECT_TRUE(form->Action("Menu_File_Generate_Files")->isEnabled()) << "the command is on again after the split";
}

// The image is offered for deletion only when every record in it was
// written; when one was not (a replace declined, a file that cannot be
// written), one message says how many were and were not, and the image stays.
TEST_F(Launchers, TheDumpIsOfferedForDeletionOnlyWhenEveryRecordWasWritten) {
  auto form = Open();
  const testsupport::MemoryImage image = testsupport::SampleMemoryImage();  // entries 0 to 7
  enum class Second { Written, Declined, Failed };
  struct Case {
    const char* name;
    Second second;  // what becomes of entry 2's event file
    int written, notWritten;
  };
  const StringTable english = StringTable::BuiltIn();
  for (const Case& c : {Case{"all written", Second::Written, 8, 0}, Case{"one declined", Second::Declined, 7, 1},
                        Case{"one failed", Second::Failed, 2, 6}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir where;
    const QString dump = QDir(where.path()).filePath("UNIT.dum");
    testsupport::WriteFile(dump.toStdString(), image.bytes);
    const QString second = QDir(where.path()).filePath("UNIT002.dtb");
    if (c.second == Second::Declined) testsupport::WriteFile(second.toStdString(), "another event");
    if (c.second == Second::Failed) {
      ASSERT_TRUE(QDir(where.path()).mkdir("UNIT002.dtb"));
    }
    sink->ClearLog();
    sink->Queue("open:" + dump);
    // No to the replace, Yes to replacing what cannot be written, or No to the offer.
    sink->Answer({c.second == Second::Failed});
    form->Action("Menu_File_Generate_Files")->trigger();
    const QString counts = QString::fromStdString(
        Filled(english.Text(4667), {std::to_string(c.written), std::to_string(c.notWritten)}));
    bool offered = false, told = false;
    for (const auto& e : sink->Log()) {
      offered = offered || e.number == 4314;
      told = told || e.text.contains(counts);
    }
    EXPECT_EQ(offered, c.notWritten == 0);
    EXPECT_EQ(told, c.notWritten > 0) << counts.toStdString();
    EXPECT_TRUE(QFile::exists(dump));
  }
}

// The files cut from a memory image carry the calibration date this run
// read from the unit the image came from (the serial number its events
// name), or none: never another unit's, such as the one the last search
// found, and none a query could not read.
TEST_F(Launchers, GeneratedFilesCarryTheDumpsUnitsOwnCalibrationDateOrNone) {
  auto form = Open();
  const testsupport::MemoryImage image = testsupport::SampleMemoryImage();  // unit 5000, entries 0 to 7
  instrument::InstrumentIdentity another;
  another.InstSerialNumber = 777;
  another.InstCalDate = "3/5/2026";
  instrument::InstrumentIdentity failed;
  failed.InstSerialNumber = 5000;
  failed.InstCalDate = "-1";
  struct Case {
    const char* what;
    std::map<uint32_t, std::string> read;  // the dates the communications windows read in this run
    instrument::InstrumentIdentity search;  // what the last search found
    std::string date;
  };
  const Case cases[] = {
      {"nothing read in this run", {}, {}, ""},
      {"read when the dump was downloaded", {{5000, "12/31/2005"}}, {}, "12/31/2005"},
      {"then a search of another unit", {{5000, "12/31/2005"}, {777, "3/5/2026"}}, another, "12/31/2005"},
      {"a search of another unit only", {{777, "3/5/2026"}}, another, ""},
      {"the unit's date query failed", {}, failed, ""},
      {"the unit's memory holds no date", {{5000, ""}}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir where;
    const QString dump = QDir(where.path()).filePath("UNIT.dum");
    testsupport::WriteFile(dump.toStdString(), image.bytes);
    ws.UnitCalibrationDates = c.read;
    ws.identity = c.search;
    sink->Queue({"open:" + dump, "no"});
    form->Action("Menu_File_Generate_Files")->trigger();
    for (int entry = 0; entry < 8; ++entry) {
      QFile file(QDir(where.path()).filePath(QStringLiteral("UNIT%1.dtb").arg(entry, 3, 10, QLatin1Char('0'))));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry;
      EXPECT_EQ(file.readAll().toStdString(), testsupport::ExpectedSplitFile(image, entry, c.date)) << entry;
    }
  }
}

// Help > Contents and F1 open the contents page; Technical Support shows
// 4130, or the Italian notice under Karvel in Italian; the Zestrel module
// starts the companion with "karvel" under Karvel.
TEST_F(Launchers, HelpSupportAndTheCompanion) {
  auto form = Open();
  form->Action("Menu_Help_Contents")->trigger();
  ASSERT_FALSE(desktop->Requests().empty());
  EXPECT_EQ(desktop->Requests().back().kind, "help");
  EXPECT_EQ(desktop->Requests().back().context, 0);
  EXPECT_TRUE(desktop->Requests().back().args.join(" ").contains("0.html"));

  sink->ClearLog();
  form->Action("Menu_Help_Support")->trigger();
  EXPECT_EQ(sink->Log().back().number, 4130);
  ws.strings.SetLanguageOffset(20000);
  form->Menu_Help_Support_Click();
  EXPECT_EQ(sink->Log().back().number, 0);
  EXPECT_TRUE(sink->Log().back().text.contains("Italia"));
  ws.Brand = "Ardell";
  form->Menu_Help_Support_Click();
  EXPECT_EQ(sink->Log().back().number, 4130);
  ws.strings.SetLanguageOffset(0);

  for (const char* brand : {"Karvel", "Ardell"}) {
    ws.Brand = brand;
    form->Action("Menu_Zestrel")->trigger();
    const auto& start = desktop->Requests().back();
    EXPECT_EQ(start.kind, "start");
    // The companion is built as "zestrel" beside the program; file names are case-sensitive here.
    EXPECT_EQ(start.args.value(0), QDir(QCoreApplication::applicationDirPath()).filePath("zestrel"));
    EXPECT_EQ(start.args.mid(1), QString(brand) == "Karvel" ? QStringList{"karvel"} : QStringList{});
  }
}

}  // namespace
}  // namespace quorvane::mainwindow

namespace quorvane::mainwindow {
namespace {

// Regression > Open shows the database window on the chosen file, only
// while that window is registered; Delete asks before it deletes, and its
// box offers the file chosen last. A cancelled box is silent.
TEST_F(Launchers, RegressionOpenAndDeleteWorkOnTheChosenFile) {
  const QString reg = home.filePath("site.reg");
  testsupport::WriteFile(reg.toStdString(), "not read here");
  {
    auto form = Open();
    EXPECT_FALSE(form->Action("Menu_Regression_Open")->isEnabled());
    EXPECT_TRUE(form->Action("Menu_Regression_Delete")->isEnabled());
  }
  fakes.Register(ws.tools, "Regression_Data");
  auto form = Open();
  ASSERT_TRUE(form->Action("Menu_Regression_Open")->isEnabled());
  form->Action("Menu_Regression_Open")->trigger();  // cancelled: no reply queued
  EXPECT_TRUE(fakes.shown.isEmpty());
  EXPECT_TRUE(sink->Texts().isEmpty());
  sink->Queue("open:" + reg);
  form->Action("Menu_Regression_Open")->trigger();
  EXPECT_EQ(fakes.shown, QStringList{"Regression_Data"});
  EXPECT_EQ(ws.regression.RegressionDatabasePath, reg);

  sink->ClearLog();
  sink->Queue({"open:" + reg, "no"});
  form->Action("Menu_Regression_Delete")->trigger();
  EXPECT_TRUE(QFile::exists(reg));
  ASSERT_EQ(sink->Log().size(), 2u);  // the box, offering the file chosen last, and the question
  EXPECT_TRUE(sink->Log()[0].proposed.endsWith("site.reg")) << sink->Log()[0].proposed.toStdString();
  EXPECT_EQ(sink->Log()[1].number, 1186);
  EXPECT_TRUE(sink->Log()[1].text.endsWith(reg));
  sink->Queue({"open:" + reg, "yes"});
  form->Action("Menu_Regression_Delete")->trigger();
  EXPECT_FALSE(QFile::exists(reg));
  EXPECT_EQ(ws.regression.RegressionDatabasePath, reg);
  EXPECT_TRUE(QString::fromStdString(ws.events.Status.ModeFlag).endsWith("\r" + reg));
}

}  // namespace
}  // namespace quorvane::mainwindow
