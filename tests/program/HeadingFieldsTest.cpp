// Heading text is free text: whatever a user types as a heading ("#CalDate"
// and a date, "#Comments", "Hole #7" in the first or the last line, a
// comma), written by Edit Headings, by a download with headings or with the
// unit's summary (F8), the files read back with their own calibration date,
// dates, peaks and serial numbers, and the headings as typed.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "eventfile/EventVerdict.h"
#include "mainwindow/Properties.h"
#include "platform/widgets/MessageSink.h"
#include "program/SimulatedUnitRig.h"
#include "shell/EditHeadings.h"
#include "shell/Environments.h"
#include "shell/Workspace.h"
#include "summary/SummaryFiles.h"
#include "summary/SummaryTable.h"
#include "support/ListMessageSink.h"
#include "support/SampleEvents.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
namespace ts = quorvane::testsupport;
using Lines = std::array<std::string, 6>;

const struct HeadingSet {
  const char* what;
  Lines lines;
} kHeadingSets[] = {
    {"#CalDate and a date in line 1", {"#CalDate01/01/1990", "Quarry", "", "", "", ""}},
    {"#Comments in line 1", {"#Comments", "", "", "", "", "Bench 4"}},
    {"Hole #7 in line 1", {"Hole #7", "Shot 26-101", "", "", "", ""}},
    {"Hole #7 in line 6", {"Shot 26-101", "", "", "", "", "Hole #7"}},
    {"a comma", {"Shot 26-101, east bench", "#CalDate", "", "#Comments#CalDate12/31/1999", "", "#"}},
};

// What a reader takes of an event file besides its headings.
struct Fields {
  std::string calibration, number, date, time, serial;
  std::array<int16_t, 4> peaks{};
  QString propertiesLine;
  bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << f.calibration << " " << f.number << " " << f.date << " " << f.time << " " << f.serial << " "
            << f.propertiesLine.toStdString();
}

// A unit holding three wave-form records, and the engine's line to it.
struct Rig : testing::SimulatedUnitRig {
  Rig() : SimulatedUnitRig(ts::UnitHolding(3)) {}
  std::unique_ptr<instrument::Link> MakeLink(const fs::path& folder, const Lines& headings, bool withHeadings) {
    auto link = std::make_unique<instrument::Link>(line, clock, ui, strings, settings);
    link->state.DownloadDirectory = folder.string() + "/";
    link->window.Code = "SIM";
    link->window.Headings = headings;
    link->window.SaveWithHeadings = withHeadings;
    return link;
  }
};

class HeadingFields : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
  }
  fs::path Folder(const std::string& name) const {
    const fs::path folder = fs::path(dir.path().toStdString()) / name;
    fs::create_directories(folder);
    return folder;
  }
  // The file's fields and heading lines, as every list, page and tool
  // reads them, and its properties' calibration line.
  std::pair<Fields, Lines> ReadBack(const fs::path& path) {
    const std::string name = path.filename().string();
    const eventfile::FileJudgement j =
        eventfile::JudgeEventFile(path.string(), name, shell::ReaderEnvironmentOf(ws));
    EXPECT_EQ(j.verdict, eventfile::FileVerdict::Event) << name;
    const eventfile::CurrentEvent& e = j.event;
    mainwindow::PropertiesForms forms;
    forms.text = [this](int n) { return ws.Text(n); };
    Fields f{e.CalibrationDate,
             e.EventNumber,
             e.EventMonth + "/" + e.EventDay + "/" + e.EventYear,
             e.EventHour + ":" + e.EventMinute,
             e.SerialNumber,
             e.PeakCounts,
             mainwindow::CalibrationLine(QString::fromStdString(path.string()), forms)};
    return {f, e.EventComments};
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<testsupport::ListMessageSink> sink = std::make_shared<testsupport::ListMessageSink>();
};

// Edit Headings, Replace All, over a file downloaded with headings (the
// heading block before the calibration date) and one downloaded without
// (the block then goes behind the date).
TEST_F(HeadingFields, EditHeadings) {
  const fs::path folder = Folder("edit");
  ws.CurrentFolder = QString::fromStdString(folder.string()) + "/";
  ts::SynthOptions o;
  o.recordLength = 300;
  o.headingBlock = false;
  ts::EventFileSpec withHeadings = ts::MakeBlastEvent(o);
  withHeadings.comments = Lines{"Old", "", "", "", "", ""};
  withHeadings.commentsAsTrailer = true;
  o.eventNo = 2;
  ts::EventFileSpec without = ts::MakeBlastEvent(o);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"EV001.DTB", ts::WriteBinaryEvent(withHeadings)}, {"EV002.DTB", ts::WriteBinaryEvent(without)}};
  for (const HeadingSet& set : kHeadingSets) {
    SCOPED_TRACE(set.what);
    std::vector<Fields> before;
    for (const auto& [name, bytes] : files) {
      ts::WriteFile((folder / name).string(), bytes);
      before.push_back(ReadBack(folder / name).first);
    }
    ws.SelectedFiles = ws.MarkedFiles = {"EV001.DTB", "EV002.DTB"};
    shell::EditHeadings window(ws);
    for (int k = 0; k < 6; ++k)
      window.findChild<QLineEdit*>(QStringLiteral("Text2_%1").arg(k))->setText(QString::fromStdString(set.lines[k]));
    sink->answers = {true};
    window.Command_ReplaceAll_Click();
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i].first);
      const auto [after, lines] = ReadBack(folder / files[i].first);
      EXPECT_EQ(after, before[i]);
      EXPECT_EQ(after.calibration, "03/14/2026");
      EXPECT_EQ(lines, set.lines);
    }
  }
}

// The advanced window's download with headings: each file reads back with
// the unit's calibration date and the record's own fields, as the same
// record downloaded without headings.
TEST_F(HeadingFields, DownloadWithHeadings) {
  Rig rig;
  const fs::path plain = Folder("plain");
  {
    auto link = rig.MakeLink(plain, {}, false);
    link->window.EventStart = "1";
    link->window.EventEnd = "3";
    link->DownLoadRange();
    ASSERT_TRUE(link->Succeeded);
  }
  int k = 0;
  for (const HeadingSet& set : kHeadingSets) {
    SCOPED_TRACE(set.what);
    const fs::path folder = Folder("headings" + std::to_string(++k));
    auto link = rig.MakeLink(folder, set.lines, true);
    link->window.EventStart = "1";
    link->window.EventEnd = "3";
    link->DownLoadRange();
    ASSERT_TRUE(link->Succeeded);
    for (const char* name : {"SIM@@001.dtb", "SIM@@002.dtb", "SIM@@003.dtb"}) {
      SCOPED_TRACE(name);
      const auto [withHeadings, lines] = ReadBack(folder / name);
      EXPECT_EQ(withHeadings, ReadBack(plain / name).first);
      EXPECT_EQ(withHeadings.calibration, link->CalibrationDate);
      EXPECT_EQ(lines, set.lines);
    }
  }
}

// The unit's summary saved under the headings (F8) and read back in Access
// Summary File: the headings as typed, the rows as without headings.
TEST_F(HeadingFields, UnitSummary) {
  Rig rig;
  auto load = [&](const fs::path& folder, const Lines& headings) {
    auto link = rig.MakeLink(folder, headings, false);
    link->DownloadSummary();
    EXPECT_TRUE(link->Succeeded);
    const summary::SummaryFileOutcome out =
        summary::LoadSummaryFile(ws, QString::fromStdString((folder / "SIM.sum").string()));
    EXPECT_TRUE(out.loaded) << out.detail.toStdString();
    return std::vector<shell::SummaryRow>(ws.SummaryTable.begin(), ws.SummaryTable.begin() + 1 + summary::SummaryExtent(ws));
  };
  const std::vector<shell::SummaryRow> plain = load(Folder("plain-summary"), {});
  ASSERT_EQ(plain.size(), 4u) << "three records";
  int k = 0;
  for (const HeadingSet& set : kHeadingSets) {
    SCOPED_TRACE(set.what);
    EXPECT_EQ(load(Folder("summary" + std::to_string(++k)), set.lines), plain);
    EXPECT_EQ(ws.SummaryHeadings, set.lines);
  }
}

}  // namespace
}  // namespace quorvane
