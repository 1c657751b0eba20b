// Records whose date, time or gain no record can hold (month 13, day 0 of
// month 0, 31 April, minute 75, hour 30, an end hour of 30, a gain byte of
// no known value, a record of 40 bytes), of both kinds, in a unit in each
// of its modes: the guided list, the names of the files it saves, its
// Review, the unit's summary (F8) in the summary review and its workbook,
// the main list and Create Summary show them blank or refuse them, each
// record as its own kind, and never carry them into a neighbouring month or
// year.
#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "common/DateForms.h"
#include "common/Progress.h"
#include "communications/RecordPreview.h"
#include "eventfile/EventReader.h"
#include "instrument/GuidedDownload.h"
#include "mainwindow/FileReviewList.h"
#include "mainwindow/Properties.h"
#include "platform/DrawingTestSupport.h"
#include "platform/spreadsheet/SheetModel.h"
#include "platform/widgets/MessageSink.h"
#include "program/ProgramParts.h"
#include "program/SimulatedUnitRig.h"
#include "shell/ProgramSettings.h"
#include "shell/ScreenForms.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "summary/GenerateSummary.h"
#include "summary/SummaryFiles.h"
#include "summary/SummaryGrid.h"
#include "summary/SummarySheet.h"
#include "summary/SummaryTable.h"
#include "support/BarWriter.h"
#include "support/SampleEvents.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;
using instrument::GuidedDownload;

enum class Kind { Wave, Bar };

// One record of the unit: what it is, and what every view shows of it. A
// record of 9:07 on 3 November 2026 (a bar graph to 17:45 the same day).
struct Case {
  const char* what;
  Kind kind;
  std::function<void(ts::SynthOptions&)> wave;       // a wave-form record
  std::function<void(ts::BarRecordSpec&)> bar;       // a bar-graph record
  bool dated, startTime, endTime, gainKnown;
};

const std::vector<Case>& Cases() {
  auto w = [](std::function<void(ts::SynthOptions&)> f) { return f; };
  auto b = [](std::function<void(ts::BarRecordSpec&)> f) { return f; };
  static const std::vector<Case> cases = {
      {"wave", Kind::Wave, w([](auto&) {}), {}, true, true, true, true},
      {"wave month 13", Kind::Wave, w([](auto& o) { o.month = 13; }), {}, false, true, true, true},
      {"wave day 0 of month 0", Kind::Wave, w([](auto& o) { o.month = o.day = o.year = 0; }), {}, false, true, true, true},
      {"wave 31 April", Kind::Wave, w([](auto& o) { o.month = 4, o.day = 31; }), {}, false, true, true, true},
      {"wave minute 75", Kind::Wave, w([](auto& o) { o.minute = 75; }), {}, true, false, true, true},
      {"wave hour 30", Kind::Wave, w([](auto& o) { o.hour = 30; }), {}, true, false, true, true},
      {"bar", Kind::Bar, {}, b([](auto&) {}), true, true, true, true},
      {"bar month 13", Kind::Bar, {}, b([](auto& s) { s.startMonth = 13; }), false, true, true, true},
      {"bar day 0 of month 0", Kind::Bar, {}, b([](auto& s) { s.startMonth = s.startDay = s.startYear = 0; }), false,
       true, true, true},
      {"bar 31 April", Kind::Bar, {}, b([](auto& s) { s.startMonth = 4, s.startDay = 31; }), false, true, true, true},
      {"bar minute 75", Kind::Bar, {}, b([](auto& s) { s.startMinute = 75; }), true, false, true, true},
      {"bar hour 30", Kind::Bar, {}, b([](auto& s) { s.startHour = 30; }), true, false, true, true},
      {"bar end hour 30", Kind::Bar, {}, b([](auto& s) { s.endHour = 30; }), true, true, false, true},
      {"bar gain byte 7", Kind::Bar, {}, b([](auto& s) { s.gainByte = 7; }), true, true, true, false},
      // Too short to hold a header: no value at all, listed as the unit's mode has it.
      {"a 40-byte record", Kind::Wave, {}, {}, false, false, false, false},
  };
  return cases;
}

std::string Three(size_t n) {
  std::string digits = std::to_string(n);
  return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// The unit: record n (from 1) is case n - 1.
ts::UnitConfig Unit(const std::string& mode) {
  ts::UnitConfig config;
  config.mode = mode;
  config.lastRecord = static_cast<uint16_t>(Cases().size());
  config.records.resize(Cases().size());
  for (size_t i = 0; i < Cases().size(); ++i) {
    const Case& c = Cases()[i];
    const int n = static_cast<int>(i + 1);
    if (c.wave) {
      ts::SynthOptions o;
      o.eventNo = n;
      o.seed = static_cast<unsigned>(n);
      o.recordLength = 200;
      o.serial = 1234;
      o.headingBlock = false;
      o.gainCode = 1;
      o.year = 26, o.month = 11, o.day = 3, o.hour = 9, o.minute = 7;
      c.wave(o);
      config.events[n] = ts::MakeBlastEvent(o);
    } else if (c.bar) {
      ts::BarRecordSpec spec;
      spec.headerLine = "#BIN" + Three(i + 1);
      spec.serial = 1234;
      spec.startYear = 26, spec.startMonth = 11, spec.startDay = 3, spec.startHour = 9, spec.startMinute = 7;
      spec.endHour = 17, spec.endMinute = 45;
      spec.gainByte = 32, spec.seismicWord = 100, spec.vectorSumWord = 120, spec.acousticWord = 50;
      spec.bars = std::vector<ts::BarRecordSpec::Bar>(6, {20, 80, 100});
      c.bar(spec);
      config.records[i] = ts::WriteBarFile(spec);
    } else {
      config.records[i] = "#" + Three(i + 1) + "\r\n" + std::string(34, '\x11');
    }
  }
  return config;
}

struct GuidedUiLog : instrument::GuidedUi {
  void Status(const std::string&) override {}
  void Message(const std::string& text) override { messages.push_back(text); }
  bool Ask(const std::string&) override { return true; }
  std::vector<std::string> messages;
};

// The texts a picture drew, one after the other.
QStringList Texts(platform::testing::RecordedDevice& rec) {
  QStringList texts;
  for (const platform::DrawOp& op : rec.Ops())
    if (const auto* text = std::get_if<platform::TextOp>(&op.body)) texts << text->text;
  return texts;
}

class ImpossibleFields : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.ProgramFolder = dir.path();
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    program::InstallProgramParts(ws, *store);
  }
  QString Folder(const QString& name) {
    const QString folder = QDir(dir.path()).filePath(name);
    QDir().mkpath(folder);
    return folder;
  }
  // The short date and the times of a case as the views show them.
  static QString Date(const Case& c) { return c.dated ? shell::ShortDateText(2026, 11, 3) : QString(); }
  static QString Start(const Case& c) { return c.startTime ? QStringLiteral("09:07") : QString(); }
  static QString End(const Case& c) { return c.endTime ? QStringLiteral("17:45") : QString(); }
  static QString Span(const QString& a, const QString& b) {
    return a.isEmpty() && b.isEmpty() ? QString() : a + QStringLiteral(" - ") + b;
  }

  // The summary review's and the workbook's cells of table row `r` at
  // position `position`: a wave row's date and time, a bar row's spans, and
  // the peak velocity; blank where the case holds none.
  void ExpectSummaryRow(const Case& c, bool bar, int position) {
    const summary::GridInputs in = summary::GridInputsOf(ws);
    summary::SummaryGrid grid;
    grid.LoadSummaryGrid(in);
    const int first = 3 * position - 1;
    const QString date = bar ? Span(Date(c), Date(c)) : Date(c);
    const QString time = bar ? Span(Start(c), End(c)) : Start(c);
    EXPECT_EQ(grid.Text(first, 1), QString::fromStdString(Three(static_cast<size_t>(
                                       (*in.table)[static_cast<size_t>(position)][2]))))
        << "its own number, no calibration mark";
    EXPECT_EQ(grid.Text(first, 2), date);
    EXPECT_EQ(grid.Text(first, 3), time);
    EXPECT_EQ(grid.Text(first, 4).isEmpty(), !c.gainKnown) << grid.Text(first, 4).toStdString();

    platform::SheetModel sheet;
    const summary::SheetInputs sheetIn = summary::SheetInputsOf(ws);
    summary::Set_Excel(sheetIn, sheet);
    EXPECT_FALSE(summary::Load_Excel(sheetIn, sheet).has_value());
    const int row = 8 + position;
    if (bar) {
      EXPECT_EQ(sheet.CellText(row, 3), date);
      EXPECT_EQ(sheet.CellText(row, 4), time);
    } else {
      EXPECT_EQ(sheet.Cell(row, 3).has_value(), c.dated);
      EXPECT_EQ(sheet.Cell(row, 4).has_value(), c.startTime);
    }
    EXPECT_EQ(sheet.Cell(row, 5).has_value(), c.gainKnown);
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;
};

TEST_F(ImpossibleFields, AreBlankOrRefusedInEveryViewAndEachRecordKeepsItsKind) {
  const std::vector<Case>& cases = Cases();
  QString saved;  // the folder of the first mode's download
  for (const std::string mode : {"Waveform", "WRAP", "Bargraph"}) {
    SCOPED_TRACE("a unit in " + mode + " mode");
    const bool barMode = mode == "Bargraph";
    testing::SimulatedUnitRig rig(Unit(mode));
    const QString folder = Folder(QString::fromStdString(mode));

    // The guided list and Download All.
    GuidedUiLog ui;
    std::vector<std::string> undated;
    {
      GuidedDownload guided(rig.line, rig.clock, ui, rig.strings, rig.settings);
      ASSERT_EQ(guided.Find(), GuidedDownload::FindResult::Listed) << (ui.messages.empty() ? "" : ui.messages.back());
      ASSERT_EQ(guided.Rows.size(), cases.size());
      std::map<size_t, size_t> rowOf;  // record number: list row
      for (size_t i = 0; i < guided.Rows.size(); ++i) rowOf[std::stoul(guided.Rows[i].Number)] = i;
      for (size_t n = 1; n <= cases.size(); ++n) {
        const Case& c = cases[n - 1];
        SCOPED_TRACE(c.what);
        const instrument::RecordRow& row = guided.Rows[rowOf.at(n)];
        const bool bar = c.wave ? false : c.bar ? true : barMode;
        EXPECT_EQ(row.BarGraph, bar) << "its own kind";
        EXPECT_EQ(QString::fromStdString(row.Date), Date(c));
        EXPECT_EQ(QString::fromStdString(row.Time), bar ? Span(Start(c), End(c)) : Start(c));
        EXPECT_EQ(row.PpvInches.empty(), !c.gainKnown);
        if (!c.dated) undated.push_back(Three(n));
      }
      ui.messages.clear();
      const instrument::DownloadReport report = guided.DownloadAll(folder.toStdString());
      EXPECT_TRUE(report.NotSavedRecords.empty());
      std::set<std::string> names, expected;
      for (const std::string& path : report.Written) names.insert(fs::path(path).filename().string());
      for (size_t n = 1; n <= cases.size(); ++n) {
        const Case& c = cases[n - 1];
        expected.insert("sn1234" + std::string(c.dated ? "20261103" : "") + Three(n) + (c.bar ? ".bar" : ".dtb"));
      }
      EXPECT_EQ(names, expected) << "no file named by a neighbouring month or year";
      std::sort(undated.begin(), undated.end());
      std::vector<std::string> said = report.Undated;
      std::sort(said.begin(), said.end());
      EXPECT_EQ(said, undated);
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_NE(ui.messages[0].find("no date"), std::string::npos) << ui.messages[0];

      // Review: a bar graph's heading holds its own dates and times or none;
      // a wave-form record without a date or time is refused.
      const StringTable strings = StringTable::BuiltIn();
      communications::PreviewContext context;
      context.strings = &strings;
      for (size_t n = 1; n <= cases.size(); ++n) {
        const Case& c = cases[n - 1];
        SCOPED_TRACE(c.what);
        ASSERT_EQ(guided.Review(rowOf.at(n)), GuidedDownload::ReviewResult::Fetched);
        platform::testing::RecordedDevice rec({4000, 2400});
        const QString refused = communications::DrawRecordPreview(guided.RecordBuffer, !guided.BarGraphRecord,
                                                                  rec.device, context);
        if (!c.bar) {
          EXPECT_EQ(refused.isEmpty(), c.dated && c.startTime) << refused.toStdString();
          continue;
        }
        ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
        const QStringList texts = Texts(rec);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts[0], QStringLiteral("tempfile.bar   ") + Span(Date(c), Date(c)) + QStringLiteral("   ") +
                                Span(Start(c), End(c)));
      }
      guided.Finish();
    }
    if (saved.isEmpty()) saved = folder;

    // F8: the unit's summary, read back in the summary review and its
    // workbook. The summary file does not keep the unit's mode: the record
    // too short for a header is a wave-form row there.
    {
      const fs::path sumFolder = Folder(QString::fromStdString(mode + "-summary")).toStdString();
      instrument::Link link(rig.line, rig.clock, rig.ui, rig.strings, rig.settings);
      link.state.DownloadDirectory = sumFolder.string() + "/";
      link.window.Code = "UNIT";
      link.DownloadSummary();
      ASSERT_TRUE(link.Succeeded);
      const summary::SummaryFileOutcome out =
          summary::LoadSummaryFile(ws, QString::fromStdString((sumFolder / "UNIT.sum").string()));
      ASSERT_TRUE(out.loaded) << out.detail.toStdString();
      ASSERT_EQ(summary::SummaryExtent(ws), static_cast<int>(cases.size()));
      for (size_t n = 1; n <= cases.size(); ++n) {
        const Case& c = cases[n - 1];
        SCOPED_TRACE(std::string("summary review: ") + c.what);
        const int r = static_cast<int>(n);
        ASSERT_EQ(ws.SummaryTable[static_cast<size_t>(r)][2], r);
        EXPECT_EQ(ws.SummaryBarRows[static_cast<size_t>(r)], c.bar != nullptr) << "its own kind";
        ExpectSummaryRow(c, c.bar != nullptr, r);
      }
    }
  }

  // The main list of the files the first download saved: a wave-form file
  // without a date or time is no event file; a bar graph's date, time or
  // velocity it cannot hold is blank.
  mainwindow::FileReviewList list;
  ASSERT_EQ(list.Load(saved, QStringLiteral("Wave Bar"), ws, nullptr, {}), static_cast<int>(cases.size()));
  QStringList names;
  for (const mainwindow::FileRow& row : list.Rows()) {
    const QString name = row.Col[mainwindow::Col_FileName];
    names << name;
    const size_t n = name.mid(name.size() - 7, 3).toULong();
    const Case& c = cases.at(n - 1);
    SCOPED_TRACE(std::string("main list: ") + c.what);
    if (!c.bar) {
      EXPECT_EQ(row.kind == mainwindow::RowKind::Failed, !(c.dated && c.startTime));
      if (row.kind == mainwindow::RowKind::Failed) {
        EXPECT_TRUE(row.Col[mainwindow::Col_Date].isEmpty());
      }
      continue;
    }
    EXPECT_EQ(row.kind, mainwindow::RowKind::Normal);
    EXPECT_EQ(row.Col[mainwindow::Col_Date], Date(c));
    EXPECT_EQ(row.Col[mainwindow::Col_EndDate], Date(c));
    EXPECT_EQ(row.Col[mainwindow::Col_Time], Start(c));
    EXPECT_EQ(row.Col[mainwindow::Col_EndTime], End(c));
    EXPECT_EQ(row.Col[mainwindow::Col_PPVInch].isEmpty(), !c.gainKnown);
    // Its properties: the same dates, times and velocities, or none.
    eventfile::EventWorkspace read;
    read.Current.EventFileName = QDir(saved).filePath(row.diskName).toStdString();
    eventfile::ReadBarEvent(read);
    mainwindow::PropertiesForms forms;
    forms.text = [this](int n) { return ws.Text(n); };
    const QString properties = mainwindow::BarProperties(name, read.Bar, read.Current, forms);
    EXPECT_EQ(properties.contains(QStringLiteral(" in/s")), c.gainKnown) << properties.toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("Start Date: ") + Date(c) + "\n")) << properties.toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("End Time: ") + End(c) + "\n")) << properties.toStdString();
  }

  // Create Summary of the same files: the rows of files that are no event
  // file are bad rows; a bar graph's date, time or velocity it cannot hold
  // is blank in the review and its workbook.
  ws.CurrentFolder = saved + "/";
  ws.SelectedFiles = ws.MarkedFiles = names;
  ws.FilesSelected = true;
  NullProgress progress;
  ASSERT_EQ(summary::GenerateSummary(ws, {}, progress, nullptr), summary::BuildOutcome::Built);
  for (int r = 1; r <= static_cast<int>(names.size()); ++r) {
    const QString& name = names[r - 1];
    const Case& c = cases.at(name.mid(name.size() - 7, 3).toULong() - 1);
    SCOPED_TRACE(std::string("Create Summary: ") + c.what);
    const shell::SummaryRow& row = ws.SummaryTable[static_cast<size_t>(r)];
    if (!c.bar) {
      EXPECT_EQ(row[1] == -1, !(c.dated && c.startTime)) << "a file that is no event file: the bad row";
      continue;
    }
    ExpectSummaryRow(c, true, r);
  }
}

}  // namespace
}  // namespace quorvane
