// A unit's records as every list and summary of them shows them: the unit
// simulator serves a folder of records, quorvane-link lists them (the
// guided download's record list) and saves the unit's summary, and
// quorvane-inspect shows that summary file's review grid and workbook. Each
// entry must show the values the readers give for the same record bytes.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/NumberFormat.h"
#include "eventfile/EventReader.h"
#include "eventfile/HeaderDecoder.h"
#include "support/BarWriter.h"
#include "support/EventWriter.h"
#include "support/XlsxReader.h"
#include "ToolRun.h"
#include "UnitSimProcess.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

constexpr uint16_t kSerial = 3127;

// What the readers make of one record: its kind, its date, its peak
// particle velocity in in/s and its acoustic level as the list writes it
// ("<100", whole decibels), each empty where the reader cannot give it.
struct Oracle {
  std::string number;  // the record's number, "007"
  bool bar = false;
  CivilDate date;
  std::optional<double> inches;
  std::string acoustic;
};

std::string Level(int32_t hundredths) {
  return hundredths <= 0 ? "<100" : FormatNumber(20 * std::log10(hundredths / 100.0 / 2e-7), "0");
}

// The header decoder on the 48 header bytes, twice over fields holding
// different values before: a field it cannot store keeps what it held, so
// the two decodes differ there.
Oracle WaveOracle(const std::string& header) {
  eventfile::CurrentEvent a, b;
  a.PeakCounts.fill(1111);
  b.PeakCounts.fill(2222);
  eventfile::StatusWords status;
  eventfile::DecodeHeader(a, status, header, {});
  eventfile::DecodeHeader(b, status, header, {});
  Oracle o;
  o.date = eventfile::EventDate(a);
  const auto peak = std::max({a.PeakCounts[1], a.PeakCounts[2], a.PeakCounts[3]});
  if (a.PeakCounts[1] == b.PeakCounts[1] && a.PeakCounts[2] == b.PeakCounts[2] && a.PeakCounts[3] == b.PeakCounts[3])
    o.inches = peak * static_cast<double>(a.SeismicScale) / 100.0;
  if (a.PeakCounts[0] == b.PeakCounts[0]) o.acoustic = Level(a.PeakCounts[0]);
  return o;
}

// The bar-graph reader on the record's file; a gain byte it does not know
// gives no velocity.
Oracle BarOracle(const std::string& path, uint8_t gainByte) {
  eventfile::EventWorkspace ws;
  ws.Current.EventFileName = path;
  ws.Current.CurrentFileName = "X.BAR";
  eventfile::ReadBarEvent(ws);
  Oracle o;
  o.bar = true;
  o.date = eventfile::EventDate(ws.Current);
  if (eventfile::BarGainScale(gainByte))
    o.inches = ws.Bar.BarSeismicPeak * static_cast<double>(ws.Current.SeismicScale) / 100.0;
  o.acoustic = ws.Bar.BarAcousticPeak > 0 ? std::to_string(ws.Bar.BarAcousticPeak) : "<100";
  return o;
}

// The numbers of a date text, whatever its order and separators.
std::vector<int> DateNumbers(const QString& text) {
  std::vector<int> numbers;
  for (const QString& part : text.split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts))
    numbers.push_back(part.toInt());
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}
std::vector<int> DateNumbers(const CivilDate& d) {
  std::vector<int> numbers{d.year, d.month, d.day};
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// An in/s text as a number (none when empty).
std::optional<double> Inches(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text.toDouble();
}

void ExpectInches(const std::optional<double>& shown, const std::optional<double>& expected, const char* where) {
  ASSERT_EQ(shown.has_value(), expected.has_value()) << where;
  if (expected) {
    EXPECT_NEAR(*shown, *expected, 0.00006) << where;
  }
}

TEST(UnitSummaryEntries, EveryListAndSummaryShowsEachRecordAsItsReaderDoes) {
  QTemporaryDir records, out;
  ASSERT_TRUE(records.isValid() && out.isValid());
  const QDir dir(records.path());
  std::vector<Oracle> expected;
  int number = 0;
  auto write = [&](const QString& name, const std::string& bytes) {
    testsupport::WriteFile(dir.filePath(name).toStdString(), bytes);
  };
  auto wave = [&](int gainCode, int halfPeak, bool times2, bool extended, int year) {
    ++number;
    testsupport::RawHeader h;
    h.seismicTrigger = 20;
    h.acousticTrigger = 10;
    h.rateDivisor = 1;
    h.flags = times2 ? testsupport::kFlagAcousticRange2 : 0;
    h.gainAndAcoustic = static_cast<uint16_t>(gainCode << testsupport::kGainShift | halfPeak);
    h.peakR = static_cast<uint16_t>(300 + 13 * number);
    h.peakV = 200;
    h.peakT = 100;
    h.battery = 62;
    h.month = static_cast<uint8_t>(1 + number % 12);
    h.day = static_cast<uint8_t>(1 + number % 28);
    h.year = static_cast<uint8_t>(year);
    h.hour = static_cast<uint8_t>(number % 24);
    h.minute = static_cast<uint8_t>(number % 60);
    h.word43 = extended ? testsupport::kWord43ExtendedAcoustic : 0;
    h.serial = kSerial;
    h.recordLength = 100;
    testsupport::EventFileSpec spec;
    spec.header = h;
    spec.wave.sampleBound = testsupport::SampleBoundFor(h.recordLength);
    write(QStringLiteral("E%1.dtb").arg(number, 3, 10, QLatin1Char('0')), testsupport::WriteBinaryEvent(spec));
    Oracle o = WaveOracle(testsupport::HeaderBytes(h));
    o.number = FormatNumber(number, "000");
    expected.push_back(o);
  };
  auto bar = [&](uint8_t gainByte) {
    ++number;
    testsupport::BarRecordSpec spec;
    spec.startMonth = 6, spec.startDay = static_cast<uint8_t>(number % 28 + 1), spec.startYear = 26;
    spec.startHour = 10, spec.startMinute = 20, spec.endHour = 11, spec.endMinute = 30;
    spec.endMonth = 6, spec.endDay = static_cast<uint8_t>(number % 28 + 2), spec.endYear = 26;
    spec.acousticWord = 500;  // 10 mb
    spec.seismicWord = 250;
    spec.vectorSumWord = 260;
    spec.rangeByte = 2;  // factor 4
    spec.gainByte = gainByte;
    spec.serial = kSerial;
    spec.bars = {{10, 250, 260}, {12, 100, 120}};
    const QString name = QStringLiteral("E%1.bar").arg(number, 3, 10, QLatin1Char('0'));
    write(name, testsupport::WriteBarFile(spec));
    Oracle o = BarOracle(dir.filePath(name).toStdString(), gainByte);
    o.number = FormatNumber(number, "000");
    expected.push_back(o);
  };
  // Gain code inside the half peak's loop: each entry follows one of
  // another gain, and one in five is dated in a year a two-digit window
  // would put in the last century.
  for (const int halfPeak : {0, 50, 255, 256, 700, 8191})
    for (const bool times2 : {false, true})
      for (const bool extended : {false, true})
        for (int gainCode = 0; gainCode < 4; ++gainCode) wave(gainCode, halfPeak, times2, extended, number % 5 ? 26 : 45);
  bar(32);        // X2
  bar(0x10);      // a gain byte of no known value
  wave(0, 50, false, false, 26);  // the entry after it
  // Record 0 is not held: the summary's first entry is an erased slot.

  testsupport::UnitSim unit({"--events", records.path().toStdString(), "--serial", std::to_string(kSerial)});
  ASSERT_TRUE(unit.Started());
  auto link = [&](const QString& command) {
    return RunTool(QUORVANE_LINK, {"--port", QString::fromStdString(unit.Path()), "--baud", "38400", "--com-delay",
                                   "0.2", "--dir", out.path(), "--code", "SIM", command});
  };

  // The guided download's record list, as `find` prints it.
  const ToolRun find = link(QStringLiteral("find"));
  ASSERT_EQ(find.status, 0) << find.out;
  std::map<std::string, QJsonObject> listed;
  for (const QJsonValue row : find.lines.at(0)["rows"].toArray())
    listed[row.toObject()["Number"].toString().toStdString()] = row.toObject();
  EXPECT_EQ(listed.size(), expected.size()) << "every record once, no erased slot";

  // The unit's summary saved, its review grid and its workbook.
  const ToolRun saved = link(QStringLiteral("summary"));
  ASSERT_EQ(saved.status, 0) << saved.out;
  const QString sum = out.filePath(QStringLiteral("SIM.sum"));
  const ToolRun grid = RunTool(QUORVANE_INSPECT, {"summary-grid", sum});
  ASSERT_EQ(grid.status, 0) << grid.out;
  const QJsonObject view = grid.lines.at(0);
  ASSERT_EQ(view["SummaryRowCount"].toInt(), static_cast<int>(expected.size()));
  const QJsonArray cells = view["cells"].toArray();
  const QString xlsx = out.filePath(QStringLiteral("sum.xlsx"));
  ASSERT_EQ(RunTool(QUORVANE_INSPECT, {"summary-xlsx", sum, "--out", xlsx}).status, 0);
  const testsupport::XlsxSheet sheet = testsupport::ReadXlsx(xlsx);
  ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();

  for (size_t k = 0; k < expected.size(); ++k) {
    const Oracle& e = expected[k];
    SCOPED_TRACE("record " + e.number);
    // The list.
    const auto it = listed.find(e.number);
    ASSERT_NE(it, listed.end());
    const QJsonObject& row = it->second;
    EXPECT_EQ(row["Time"].toString().contains(QStringLiteral(" - ")), e.bar) << "list kind";
    EXPECT_EQ(DateNumbers(row["Date"].toString()), DateNumbers(e.date)) << "list date";
    ExpectInches(Inches(row["PpvInches"].toString()), e.inches, "list in/s");
    EXPECT_EQ(row["Acoustic"].toString().toStdString(), e.acoustic) << "list dB";

    // The summary file's review grid: entry k + 1 in its first row.
    const QJsonArray first = cells.at(3 * static_cast<int>(k) + 2).toArray();
    ASSERT_EQ(first.at(1).toString().toStdString(), e.number);
    const QString date = first.at(2).toString();
    EXPECT_EQ(date.contains(QStringLiteral(" - ")), e.bar) << "view kind";
    EXPECT_EQ(DateNumbers(date.section(QStringLiteral(" - "), 0, 0)), DateNumbers(e.date)) << "view date";
    ExpectInches(Inches(first.at(4).toString().section(QLatin1Char('/'), 0, 0)), e.inches, "view in/s");
    EXPECT_EQ(first.at(10).toString().toStdString(), e.acoustic) << "view dB";

    // Its workbook: row 9 on, the radial (bar: the seismic) velocity in
    // column 5, the level in column 16, the date in column 3.
    const int r = 9 + static_cast<int>(k);
    ASSERT_EQ(sheet.Text(r, 2).toStdString(), e.number);
    const testsupport::XlsxCell* day = sheet.At(r, 3);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->isText, e.bar) << "workbook kind";
    if (e.bar)
      EXPECT_EQ(DateNumbers(day->text.section(QStringLiteral(" - "), 0, 0)), DateNumbers(e.date)) << "workbook date";
    else
      EXPECT_EQ(QDate(1899, 12, 30).addDays(static_cast<qint64>(day->number)),
                QDate(e.date.year, e.date.month, e.date.day))
          << "workbook date";
    const testsupport::XlsxCell* inches = sheet.At(r, 5);
    ExpectInches(inches && !inches->isText && !inches->blank ? std::optional<double>(inches->number) : std::nullopt,
                 e.inches, "workbook in/s");
    const testsupport::XlsxCell* level = sheet.At(r, 16);
    const std::string shown = !level || level->blank ? ""
                              : level->isText        ? level->text.toStdString()
                                                     : FormatNumber(level->number, "0");
    EXPECT_EQ(shown, e.acoustic) << "workbook dB";
  }
}

// make-event writes the serial number it is given into the header, so the
// simulated unit serves its records as a unit's own: a loud and a quiet
// record are listed with their own peaks.
TEST(UnitSummaryEntries, MadeEventsCarryTheirSerialNumber) {
  QTemporaryDir records, out;
  ASSERT_TRUE(records.isValid() && out.isValid());
  const QDir dir(records.path());
  struct Made {
    const char* name;
    QStringList options;
    uint16_t serial;
  };
  const Made made[] = {
      {"EV001.dtb", {"--channel", "A=sine:5:300", "--serial", "3127"}, 3127},
      {"EV002.dtb", {"--channel", "A=sine:5:30", "--serial", "3127"}, 3127},
      {"NONE.dtb", {"--channel", "A=sine:5:30"}, 0},
  };
  std::vector<Oracle> expected;
  for (const Made& m : made) {
    const QString path = dir.filePath(QString::fromLatin1(m.name));
    const QStringList args = QStringList{"make-event", path, "--rate", "1024", "--length", "1024", "--channel",
                                         "R=sine:10:100", "--gain", "2"} +
                             m.options;
    ASSERT_EQ(RunTool(QUORVANE_INSPECT, args).status, 0) << m.name;
    const std::string file = testsupport::ReadFile(path.toStdString());
    const std::string header = file.substr(file.find("\r\n") + 2, 48);
    EXPECT_EQ(256 * static_cast<unsigned char>(header[44]) + static_cast<unsigned char>(header[45]), m.serial)
        << m.name;
    expected.push_back(WaveOracle(header));
  }
  EXPECT_EQ(RunTool(QUORVANE_INSPECT, {"make-event", dir.filePath("BAD.dtb"), "--rate", "1024", "--length", "1024",
                                       "--serial", "65536"})
                .status,
            2);
  // The record without a serial number is no record for the summary.
  QFile::remove(dir.filePath(QStringLiteral("NONE.dtb")));

  testsupport::UnitSim unit({"--events", records.path().toStdString(), "--serial", "3127"});
  ASSERT_TRUE(unit.Started());
  const ToolRun find = RunTool(QUORVANE_LINK, {"--port", QString::fromStdString(unit.Path()), "--baud", "38400",
                                               "--com-delay", "0.2", "--dir", out.path(), "find"});
  ASSERT_EQ(find.status, 0) << find.out;
  const QJsonObject found = find.lines.at(0);
  EXPECT_EQ(found["InstSerialNumber"].toInt(), 3127);
  const QJsonArray rows = found["rows"].toArray();
  ASSERT_EQ(rows.size(), 2);
  for (const QJsonValue value : rows) {
    const QJsonObject row = value.toObject();
    const int number = row["Number"].toString().toInt();
    ASSERT_TRUE(number == 1 || number == 2) << number;
    const Oracle& e = expected[static_cast<size_t>(number - 1)];
    SCOPED_TRACE(number);
    ExpectInches(Inches(row["PpvInches"].toString()), e.inches, "in/s");
    EXPECT_EQ(row["Acoustic"].toString().toStdString(), e.acoustic);
    EXPECT_EQ(row["SummaryRow"].toArray().at(1).toInt(), 3127);
  }
}

}  // namespace
}  // namespace quorvane
