// The guided simple download's windows against the simulated seismograph.
#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "communications/Communications_Simple.h"
#include "platform/widgets/PictureBox.h"
#include "support/BarWriter.h"
#include "support/DesktopLocale.h"
#include "support/UnitSimulator.h"
#include "support/WindowLook.h"

namespace quorvane::communications {
namespace {

namespace ts = quorvane::testsupport;

class SimpleDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.ProgramFolder = dir.filePath(QStringLiteral("program"));
    data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(ws.ProgramFolder);
    QDir().mkpath(data);
    ws.CurrentFolder = data + QLatin1Char('/');
    store = std::make_unique<shell::SettingsStore>(dir.filePath(QStringLiteral("s.ini")));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, ws.ProgramFolder);
    ws.settings.Comm.ComDelay = 0.06f;
    ws.messages = sink;
    unit = std::make_unique<ts::UnitSimulator>(ts::UnitHolding(4));
    unit->Start();
    store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"),
                       QString::fromStdString(unit->DevicePath()));
  }
  // Runs the finder; `inSimple` drives the simple window while it shows.
  bool Run(const std::function<void(Communications_Simple&)>& inSimple) {
    Communications_Find finder(ws, *store);
    bool shown = false;
    finder.showSimple = [&](Communications_Simple& w) {
      shown = true;
      w.show();
      inSimple(w);
      if (w.isVisible()) w.close();
      return 0;
    };
    finder.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !finder.isVisible(); }, 20000));
    return shown;
  }
  template <typename T>
  static T* Find(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  bool UnitBackInRunMode() const {
    return QTest::qWaitFor([&] { return !unit->InCommandMode(); }, 20000);
  }

  QTemporaryDir dir;
  QString data;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<ts::UnitSimulator> unit;
};

TEST_F(SimpleDownloadTest, TheFinderListsTheRecordsAndTheMarkedOnesAreDownloaded) {
  const bool shown = Run([&](Communications_Simple& w) {
    EXPECT_EQ(w.windowTitle(), "Communications - Simple");
    auto* list = Find<QListWidget>(w, "List2");
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(1)->text(), "Serial Number: 1234");
    auto* grid = Find<QTableWidget>(w, "MSFlexGrid1");
    ASSERT_GE(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Number");
    EXPECT_TRUE(Find<QPushButton>(w, "Command_Review")->isEnabled());

    // Nothing marked: 1514 and nothing sent.
    Find<QPushButton>(w, "Command_DownloadSelected")->click();
    ASSERT_FALSE(sink->Log().empty());
    EXPECT_EQ(sink->Log().back().number, 0);
    EXPECT_EQ(sink->Log().back().text, "There are no records selected.");

    // A double click marks the row; the download saves it.
    grid->setCurrentCell(0, 1);
    w.MSFlexGrid1_DblClick();
    EXPECT_EQ(grid->item(0, 0)->text(), "X");
    Find<QPushButton>(w, "Command_DownloadSelected")->click();
    EXPECT_EQ(w.LastReport().Written.size(), 1u);
    EXPECT_TRUE(w.LastReport().NotSavedRecords.empty());
    for (const std::string& path : w.LastReport().Written) EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));

    // Review draws the record and keeps no file.
    grid->setCurrentCell(1, 1);
    Find<QPushButton>(w, "Command_Review")->click();
    const auto files = QDir(data).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 1) << files.join(',').toStdString();
    EXPECT_FALSE(QFile::exists(ws.ProgramFolder + "/tempfile.dtb"));
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(ws.identity.InstSerialNumber, 1234);
  EXPECT_EQ(ws.events.Status.ModeFlag, (QDir(data).absolutePath() + "/").toStdString());
  EXPECT_TRUE(UnitBackInRunMode());
}

// The unit's calibration date goes into every file in one form, whatever
// the desktop; the identity list shows it as the desktop writes dates.
TEST_F(SimpleDownloadTest, TheCalibrationDateIsWrittenInOneFormOnEveryDesktop) {
  struct Desktop {
    const char* name;
    const char* shownDec31;
    const char* shownMar5;
  };
  const Desktop desktops[] = {{"C", "12/31/2005", "03/05/2005"},
                              {"fr_FR.UTF-8", "31/12/2005", "05/03/2005"},
                              {"de_DE.UTF-8", "31.12.2005", "05.03.2005"},
                              {"en_GB.UTF-8", "31/12/2005", "05/03/2005"}};
  struct Calibration {
    std::array<uint8_t, 3> bytes;
    const char* written;
  };
  const Calibration calibrations[] = {{{12, 31, 5}, "12/31/2005"}, {{3, 5, 5}, "3/5/2005"}};
  for (const Desktop& desktop : desktops) {
    ts::DesktopLocale locale(desktop.name);
    for (const Calibration& c : calibrations) {
      SCOPED_TRACE(std::string(desktop.name) + " " + c.written);
      for (const QString& name : QDir(data).entryList(QDir::Files)) QFile::remove(QDir(data).filePath(name));
      ts::UnitConfig config = ts::UnitHolding(1);
      config.calibration = c.bytes;
      unit = std::make_unique<ts::UnitSimulator>(config);
      unit->Start();
      store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"),
                         QString::fromStdString(unit->DevicePath()));
      const bool shown = Run([&](Communications_Simple& w) {
        auto* list = Find<QListWidget>(w, "List2");
        ASSERT_EQ(list->count(), 6);
        EXPECT_EQ(list->item(2)->text().toStdString(),
                  std::string("Calibration Date: ") + (c.bytes[0] == 12 ? desktop.shownDec31 : desktop.shownMar5));
        Find<QPushButton>(w, "Command_DownloadAll")->click();
        ASSERT_EQ(w.LastReport().Written.size(), 1u);
        QFile file(QString::fromStdString(w.LastReport().Written[0]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().endsWith(QByteArray("\r\n#CalDate") + c.written + "\r\n"));
      });
      EXPECT_TRUE(shown);
      EXPECT_EQ(ws.identity.InstCalDate, c.written);
      EXPECT_EQ(ws.UnitCalibrationDates[1234], c.written) << "kept for the files cut from the unit's memory image";
      EXPECT_TRUE(UnitBackInRunMode());
    }
  }
}

// The status line says what the run does and did: each record checked and
// downloaded with its place in the run, then how many were saved where; a
// second Download All of records already on disk says there was nothing
// new.
TEST_F(SimpleDownloadTest, TheStatusLineFollowsTheRunAndSaysWhenNothingIsNew) {
  const QString folder = QDir(data).absolutePath();
  const bool shown = Run([&](Communications_Simple& w) {
    EXPECT_EQ(w.StatusText(), "Waiting to download records.");
    QStringList seen;
    QObject::connect(Find<QLineEdit>(w, "Text1"), &QLineEdit::textChanged, [&](const QString& t) { seen << t; });
    Find<QPushButton>(w, "Command_DownloadAll")->click();
    ASSERT_EQ(w.LastReport().Written.size(), 4u);
    EXPECT_TRUE(seen.contains("Checking record 004 (1 of 4).")) << seen.join('|').toStdString();
    EXPECT_TRUE(seen.contains("Downloading record 004 (1 of 4).")) << seen.join('|').toStdString();
    EXPECT_TRUE(seen.contains("Downloading record 001 (4 of 4).")) << seen.join('|').toStdString();
    EXPECT_EQ(w.StatusText(), "Done: 4 of 4 records saved in " + folder + ".");

    Find<QPushButton>(w, "Command_DownloadAll")->click();
    EXPECT_EQ(w.StatusText(), "Nothing new to download: the 4 records are already in " + folder + ".");
    EXPECT_EQ(QDir(data).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(sink->Log().empty()) << sink->Texts().join('|').toStdString();
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(UnitBackInRunMode());
}

// A unit recording wave forms that still holds a bar-graph record: the list
// shows the bar graph with its own start and end times and acoustic peak,
// Review draws it as bars, and Download All saves each record as what it is.
TEST_F(SimpleDownloadTest, AMemoryOfBothKindsIsListedAndSavedAsEachRecordIs) {
  ts::UnitConfig config = ts::UnitHolding(2);
  ts::BarSynthOptions options;
  options.eventNo = 3;
  options.serial = 1234;
  options.bars = 30;
  ts::BarRecordSpec bar = ts::MakeBarRecord(options);
  bar.headerLine = "#BIN003";
  config.records.resize(3);
  config.records[2] = ts::WriteBarFile(bar);
  config.lastRecord = 3;
  unit = std::make_unique<ts::UnitSimulator>(config);
  unit->Start();
  store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"),
                     QString::fromStdString(unit->DevicePath()));
  const bool shown = Run([&](Communications_Simple& w) {
    auto* grid = Find<QTableWidget>(w, "MSFlexGrid1");
    ASSERT_EQ(grid->rowCount(), 3);
    int barRow = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
      if (grid->item(r, 1)->text() == "003") barRow = r;
    ASSERT_GE(barRow, 0);
    const QString time = QString::asprintf("%02d:%02d - %02d:%02d", bar.startHour, bar.startMinute, bar.endHour,
                                           bar.endMinute);
    EXPECT_EQ(grid->item(barRow, 3)->text(), time);
    const int decibels =
        static_cast<int>(std::lround(20.0 * std::log10(2.0 * bar.acousticWord / 100.0 / 2e-7)));
    EXPECT_EQ(grid->item(barRow, 6)->text(), QString::number(decibels));

    grid->setCurrentCell(barRow, 1);
    Find<QPushButton>(w, "Command_Review")->click();
    EXPECT_TRUE(sink->Log().empty()) << sink->Texts().join('|').toStdString();

    Find<QPushButton>(w, "Command_DownloadAll")->click();
    ASSERT_EQ(w.LastReport().Written.size(), 3u);
    EXPECT_TRUE(w.LastReport().NotSavedRecords.empty());
    QStringList files = QDir(data).entryList(QDir::Files);
    EXPECT_EQ(files.filter(QRegularExpression("003\\.bar$")).size(), 1) << files.join(',').toStdString();
    EXPECT_EQ(files.filter(QRegularExpression("00[12]\\.dtb$")).size(), 2) << files.join(',').toStdString();
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(UnitBackInRunMode());
}

// Ignore Checksum ticked, a bar-graph record the unit cuts short in transit
// is reviewed as it came: the vector-sum pane shows the whole bars that
// arrived, each as the unit holds it, and nothing built from the part of a
// bar behind them.
TEST_F(SimpleDownloadTest, ABarRecordCutInTransitIsReviewedWithTheWholeBarsThatArrived) {
  store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("IgnoreChecksum"), QStringLiteral("1"));
  ws.settings.Colors.ColorVS = 0x800080;  // the pane's colour, no other's
  // The unit sends the first half of the record; the review drops its last
  // byte as the unit's closing CR. With these lengths the cut falls 4 and 2
  // bytes into a bar.
  for (const int bars : {30, 31}) {
    SCOPED_TRACE(std::to_string(bars) + " bars");
    ts::BarSynthOptions options;
    options.serial = 1234;
    options.bars = bars;
    ts::BarRecordSpec bar = ts::MakeBarRecord(options);
    bar.headerLine = "#BIN001";
    for (int j = 0; j < bars; ++j) bar.bars[static_cast<size_t>(j)].vectorSum = static_cast<uint16_t>(10 + j);
    const std::string bytes = ts::WriteBarFile(bar);
    const size_t arrived = bytes.size() / 2 - 1;
    const size_t before = bar.headerLine.size() + 2 + ts::kBarBlockSize;
    const int whole = static_cast<int>((arrived - before) / ts::kBarSize);
    ASSERT_NE((arrived - before) % ts::kBarSize, 0u);
    ts::UnitConfig config;
    config.mode = "Bargraph";
    config.lastRecord = 1;
    config.records = {bytes};
    config.cutRecordOnce = true;
    unit = std::make_unique<ts::UnitSimulator>(config);
    unit->Start();
    store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"),
                       QString::fromStdString(unit->DevicePath()));
    sink->ClearLog();
    const bool shown = Run([&](Communications_Simple& w) {
      auto* grid = Find<QTableWidget>(w, "MSFlexGrid1");
      ASSERT_EQ(grid->rowCount(), 1);
      grid->setCurrentCell(0, 1);
      Find<QPushButton>(w, "Command_Review")->click();
      EXPECT_TRUE(sink->Log().empty()) << sink->Texts().join('|').toStdString();

      // The vector-sum pane's bars, bar 0 first: their heights over its
      // base line.
      std::vector<double> heights;
      for (const std::string& line : Find<platform::PictureBox>(w, "Picture1")->Recording()) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (o["op"].toString() != "line" || o["color"].toInt() != ws.settings.Colors.ColorVS ||
            o["x1"].toDouble() != o["x2"].toDouble())
          continue;
        heights.push_back(o["y2"].toDouble() - o["y1"].toDouble());
      }
      ASSERT_EQ(heights.size(), static_cast<size_t>(whole) + 1) << "bars 0 to " << whole;
      ASSERT_GT(heights[1], 0);
      for (int j = 1; j <= whole; ++j)
        EXPECT_NEAR(heights[static_cast<size_t>(j)] / heights[1], (10.0 + j - 1) / 10.0, 1e-9) << "bar " << j;
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(UnitBackInRunMode());
  }
}

// The unit goes away during Download All: the box names the device and the
// cause, with the system's words after them, and the status line says how
// far the run came.
TEST_F(SimpleDownloadTest, AUnitGoneIsNamedWithTheCause) {
  const QString device = QString::fromStdString(unit->DevicePath());
  const bool shown = Run([&](Communications_Simple& w) {
    QObject::connect(Find<QLineEdit>(w, "Text1"), &QLineEdit::textChanged, [&](const QString& t) {
      if (unit && t.startsWith("Downloading record 003")) unit.reset();
    });
    Find<QPushButton>(w, "Command_DownloadAll")->click();
    ASSERT_EQ(sink->Log().size(), 2);
    const QString first = sink->Log().front().text;
    EXPECT_TRUE(first.startsWith("The connection to the seismograph was lost: the serial device " + device +
                                 " is gone. ("))
        << first.toStdString();
    EXPECT_TRUE(first.endsWith(')')) << first.toStdString();
    EXPECT_EQ(sink->Log().back().text, "These records were not saved: 003, 002, 001.");
    EXPECT_EQ(QDir(data).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(w.StatusText(), "The download ended: 1 of 4 records saved.");
  });
  EXPECT_TRUE(shown);
}

// Enter that no control takes never reaches the window's default button,
// Download All: in the new folder's box it makes the folder, as OK does;
// in the record list, the folder list and the status line it does nothing.
TEST_F(SimpleDownloadTest, EnterInTheNewFolderBoxMakesTheFolderAndStartsNoDownload) {
  const bool shown = Run([&](Communications_Simple& w) {
    ASSERT_TRUE(unit->Settle());
    const std::string heard = unit->Received();
    auto* tree = Find<QTreeView>(w, "Dir1");
    auto* frame = Find<QGroupBox>(w, "Frame_Directory");
    auto* box = Find<QLineEdit>(w, "NewDirectory");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      const QString name = key == Qt::Key_Return ? QStringLiteral("Site 4") : QStringLiteral("Site 5");
      QTest::mouseClick(tree->viewport(), Qt::RightButton);
      ASSERT_TRUE(frame->isVisible());
      QTest::keyClicks(box, name);
      QTest::keyClick(box, key);
      EXPECT_FALSE(frame->isVisible()) << name.toStdString();
      EXPECT_TRUE(QDir(data + "/" + name).exists()) << name.toStdString();
      EXPECT_EQ(w.Folder(), QDir(data + "/" + name).absolutePath());
      w.Dir1_Change(QDir(data).absolutePath());
    }
    for (const char* name : {"MSFlexGrid1", "Dir1", "Text1"}) {
      auto* control = Find<QWidget>(w, name);
      control->setFocus();
      QTest::keyClick(control, Qt::Key_Return);
      QTest::keyClick(control, Qt::Key_Enter);
    }
    EXPECT_TRUE(w.LastReport().Written.empty());
    EXPECT_EQ(w.StatusText(), "Waiting to download records.");
    ASSERT_TRUE(unit->Settle());
    EXPECT_EQ(unit->Received().find(" YC", heard.size()), std::string::npos) << "no record was asked for";
    EXPECT_TRUE(sink->Log().empty()) << sink->Texts().join('|').toStdString();
  });
  EXPECT_TRUE(shown);
}

// The simple window as a user sees it: every caption whole and clear of the
// others, and the folder list tall enough to show the chosen folder, its
// name in view.
TEST_F(SimpleDownloadTest, TheCaptionsAreWholeAndTheFolderListShowsTheChosenFolder) {
  const QString deep = data + "/Quarry North/Bench 4 shots/2026 December";
  QDir().mkpath(deep);
  ws.CurrentFolder = deep + "/";
  const bool shown = Run([&](Communications_Simple& w) {
    EXPECT_EQ((ts::CutCaptions(w) + ts::OverlappingCaptions(w)).join(" | ").toStdString(), "");
    auto* tree = Find<QTreeView>(w, "Dir1");
    EXPECT_EQ(ts::FolderShownFault(*tree, "2026 December").toStdString(), "");
    EXPECT_GE(tree->viewport()->height(), 5 * tree->visualRect(tree->currentIndex()).height())
        << "the folders around it show too";
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(UnitBackInRunMode());
}

TEST_F(SimpleDownloadTest, AdvancedClosesBothWindowsAndTheUnitGoesBackToRecording) {
  bool advanced = false;
  Communications_Find finder(ws, *store);
  finder.showSimple = [&](Communications_Simple& w) {
    w.show();
    Find<QPushButton>(w, "Command_Advanced")->click();
    advanced = w.AdvancedChosen();
    return 0;
  };
  finder.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.isVisible(); }, 20000));
  EXPECT_TRUE(advanced);
  EXPECT_TRUE(finder.AdvancedChosen());
  EXPECT_TRUE(UnitBackInRunMode());
}

TEST_F(SimpleDownloadTest, NoUnitOnTheLineSays1402AndShowsNoList) {
  unit.reset();
  store->SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"), dir.filePath("no-such-device"));
  EXPECT_FALSE(Run([](Communications_Simple&) {}));
  ASSERT_FALSE(sink->Log().empty());
}

}  // namespace
}  // namespace quorvane::communications
