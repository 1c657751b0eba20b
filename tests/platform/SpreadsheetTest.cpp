// The sheet model the spreadsheet exports fill, read back from the workbook
// it writes; the per-user export folder; opening a saved file in the
// desktop's application.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>
#include <optional>

#include "common/RuntimeError.h"
#include "platform/spreadsheet/ExportFolder.h"
#include "platform/spreadsheet/SheetModel.h"
#include "platform/widgets/Desktop.h"
#include "support/XlsxReader.h"

namespace quorvane::platform {
namespace {

using testsupport::ReadXlsx;
using testsupport::XlsxSheet;

class SheetFile : public ::testing::Test {
 protected:
  XlsxSheet WriteAndRead(const SheetModel& model) {
    const QString path = dir.filePath("sheet.xlsx");
    QString error;
    EXPECT_TRUE(model.Write(path, &error)) << error.toStdString();
    XlsxSheet sheet = ReadXlsx(path);
    EXPECT_TRUE(sheet.ok) << sheet.error.toStdString();
    return sheet;
  }
  QTemporaryDir dir;
};

TEST(SheetRange, ParsesTheRangeTextsOfTheExports) {
  struct Case {
    const char* text;
    bool ok;
    SheetRange range;
  } cases[] = {
      {"A23:K24", true, {23, 1, 24, 11}},
      {"A1:A32123", true, {1, 1, 32123, 1}},
      {"b7", true, {7, 2, 7, 2}},
      {"K24:A23", true, {23, 1, 24, 11}},
      {"A23:Z80", true, {23, 1, 80, 26}},
      {"", false, {}},
      {"1A", false, {}},
      {"A0", false, {}},
      {"A1:", false, {}},
      {"XFE1", false, {}},
      {"A1:B2;C3", false, {}},
  };
  for (const Case& c : cases) {
    const auto r = ParseSheetRange(QString::fromLatin1(c.text));
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(std::tie(r->row1, r->col1, r->row2, r->col2),
              std::tie(c.range.row1, c.range.col1, c.range.row2, c.range.col2))
        << c.text;
  }
  EXPECT_EQ(ColumnLetters(1), "A");
  EXPECT_EQ(ColumnLetters(26), "Z");
  EXPECT_EQ(ColumnLetters(27), "AA");
}

TEST_F(SheetFile, TextStaysTextAndNumbersStayNumbersInEveryScript) {
  SheetModel m;
  m.SetText(1, 1, QString::fromUtf8("Déclenchement sismique – 振動 Ω"));
  m.SetText(2, 1, QStringLiteral("0.0254"));  // a heading's text, never a number
  m.SetNumber(2, 2, 0.1);
  m.SetNumber(2, 3, 0.1f);
  m.SetNumber(2, 4, 32000);
  m.SetText(3, 1, QStringLiteral("a\tb & <c> \"d\""));
  const XlsxSheet s = WriteAndRead(m);
  EXPECT_EQ(s.Text(1, 1), QString::fromUtf8("Déclenchement sismique – 振動 Ω"));
  ASSERT_TRUE(s.At(2, 1));
  EXPECT_TRUE(s.At(2, 1)->isText);
  EXPECT_EQ(s.Text(2, 1), "0.0254");
  ASSERT_TRUE(s.At(2, 2) && s.At(2, 3) && s.At(2, 4));
  EXPECT_FALSE(s.At(2, 2)->isText);
  EXPECT_EQ(s.At(2, 2)->number, 0.1);
  // A single-precision value is written as its double (to the file's 16
  // digits), not as its shortest decimal text.
  EXPECT_NEAR(s.At(2, 3)->number, static_cast<double>(0.1f), 1e-15);
  EXPECT_GT(std::abs(s.At(2, 3)->number - 0.1), 1e-9);
  EXPECT_EQ(s.At(2, 4)->number, 32000);
  EXPECT_EQ(s.Text(3, 1), "a\tb & <c> \"d\"");
}

TEST_F(SheetFile, ControlCharactersInTextKeepTheWorkbookReadable) {
  SheetModel m;
  m.SetText(1, 1, QString("damaged\x01\x1f heading"));
  const XlsxSheet s = WriteAndRead(m);
  EXPECT_TRUE(s.Text(1, 1).startsWith("damaged"));
}

TEST(SheetModel, NonFiniteNumbersAreRefusedAndLeaveTheCellAsItWas) {
  SheetModel m;
  m.SetNumber(1, 1, 2.5);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    try {
      m.SetNumber(1, 1, bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), kErrOverflow);
    }
  }
  EXPECT_THROW(m.SetNumber(1, 2, std::numeric_limits<float>::quiet_NaN()), RuntimeError);
  EXPECT_EQ(std::get<double>(*m.Cell(1, 1)), 2.5);
  EXPECT_FALSE(m.Cell(1, 2).has_value());
}

TEST(SheetModel, CellsOutsideTheSheetAndBadRangesAreRunTimeErrors) {
  SheetModel m;
  auto number = [](auto&& f) {
    try {
      f();
    } catch (const RuntimeError& e) {
      return e.Number();
    }
    return 0;
  };
  EXPECT_EQ(number([&] { m.SetText(0, 1, "x"); }), kErrSubscript);
  EXPECT_EQ(number([&] { m.SetNumber(1, 16385, 1.0); }), kErrSubscript);
  EXPECT_EQ(number([&] { m.SetBold("A1:"); }), kErrInvalidArgument);
  EXPECT_EQ(number([&] { m.SetAlignment("A1", 12); }), kErrInvalidPropertyValue);
  EXPECT_EQ(number([&] { m.SetText(1, 1, QString(40000, 'x')); }), kErrInvalidArgument);
}

TEST_F(SheetFile, RangeFormatsStyleTheEmptyCellsInsideThemAndTheLaterSettingWins) {
  SheetModel m;
  m.SetText(1, 1, "Title");
  m.SetFont(1, 1, 18, true);
  m.SetAlignment("A3:C4", kAlignRight);
  m.SetNumberFormat("A1:A4", "0.0000000");
  m.SetNumberFormat("B1:C4", "0.00");
  m.SetNumber(4, 1, 1.5);
  m.SetText(3, 2, "Hz");
  m.SetBold("A3:C3");
  m.SetBold("C3", false);  // later than the range: C3 is not bold
  m.SetFont(3, 2, 10, false);
  const XlsxSheet s = WriteAndRead(m);
  // The title keeps its font and takes the column's number format.
  ASSERT_TRUE(s.At(1, 1));
  EXPECT_TRUE(s.At(1, 1)->bold);
  EXPECT_EQ(s.At(1, 1)->size, 18);
  EXPECT_EQ(s.At(1, 1)->numberFormat, "0.0000000");
  // An empty cell inside the ranges is written with their format.
  const auto* empty = s.At(4, 3);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->blank);
  EXPECT_EQ(empty->align, "right");
  EXPECT_EQ(empty->numberFormat, "0.00");
  ASSERT_TRUE(s.At(3, 1) && s.At(3, 2) && s.At(3, 3));
  EXPECT_TRUE(s.At(3, 1)->bold);
  EXPECT_FALSE(s.At(3, 2)->bold);  // the cell's font came after the range
  EXPECT_EQ(s.At(3, 2)->size, 10);
  EXPECT_FALSE(s.At(3, 3)->bold);
  // Outside every range and without a value nothing is written.
  EXPECT_EQ(s.At(2, 4), nullptr);
  EXPECT_EQ(s.At(5, 1), nullptr);
}

TEST_F(SheetFile, CentreAcrossSelectionIsOnBothCellsOfThePair) {
  SheetModel m;
  m.SetText(24, 2, "Radial");
  m.SetAlignment("B24:C24", kAlignCentreAcross);
  const XlsxSheet s = WriteAndRead(m);
  ASSERT_TRUE(s.At(24, 2) && s.At(24, 3));
  EXPECT_EQ(s.At(24, 2)->align, "centerContinuous");
  EXPECT_EQ(s.At(24, 3)->align, "centerContinuous");
  EXPECT_TRUE(s.At(24, 3)->blank);
}

TEST_F(SheetFile, TheWidthRuleWidensToTheTextAndNeverNarrows) {
  SheetModel m;
  m.SetText(23, 1, "Time (s)");    // 8 characters: not above 8.43
  m.SetText(23, 2, "Frequency");   // 9: 11
  m.SetText(23, 3, "Transverse");  // 10: 12, then a shorter text below
  m.SetText(24, 3, "in/s");
  m.SetNumber(23, 4, 123456789.25);  // a number counts by its text
  m.SetColumnWidth(5, 20);
  m.SetText(23, 5, "Vertical");
  m.SetColumnWidth(6, 8);  // a fixed width below the standard one
  for (int c = 1; c <= 7; ++c) {
    m.FitColumnWidth(c, 23);
    m.FitColumnWidth(c, 24);
  }
  EXPECT_DOUBLE_EQ(m.ColumnWidth(1), kStandardColumnWidth);
  EXPECT_DOUBLE_EQ(m.ColumnWidth(2), 11);
  EXPECT_DOUBLE_EQ(m.ColumnWidth(3), 12);
  EXPECT_DOUBLE_EQ(m.ColumnWidth(4), 14);
  EXPECT_DOUBLE_EQ(m.ColumnWidth(5), 20);
  EXPECT_DOUBLE_EQ(m.ColumnWidth(6), 8);
  EXPECT_DOUBLE_EQ(m.ColumnWidth(7), kStandardColumnWidth);  // empty cells change nothing
  const XlsxSheet s = WriteAndRead(m);
  // The file holds the width in characters plus the cell padding.
  for (auto [column, width] : {std::pair{2, 11.0}, {3, 12.0}, {5, 20.0}, {6, 8.0}}) {
    ASSERT_TRUE(s.widths.count(column)) << column;
    EXPECT_GE(s.widths.at(column), width) << column;
    EXPECT_LT(s.widths.at(column), width + 1) << column;
  }
  EXPECT_FALSE(s.widths.count(1));
}

// A row whose font is larger than the default one gets the height it
// needs (the 18-point headings of the exports); other rows keep theirs.
TEST_F(SheetFile, RowsWithALargerFontAreAsHighAsTheirFont) {
  struct Case {
    double points;
    double height;
  } const cases[] = {{8, kStandardRowHeight}, {11, kStandardRowHeight}, {12, 16.5}, {14, 19.5}, {18, 24.75}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RowHeightFor(c.points), c.height) << c.points;
  SheetModel m;
  m.SetText(1, 1, "Quorvane");
  m.SetFont(1, 1, 18, true);
  m.SetText(2, 3, "Folder");
  m.SetFont(2, 2, 14, false);  // the largest font of the row counts
  m.SetFont(2, 3, 12, false);
  m.SetText(3, 1, "small");
  m.SetFont(3, 1, 9, false);
  m.SetText(4, 1, "plain");
  EXPECT_DOUBLE_EQ(m.RowHeight(1), 24.75);
  EXPECT_DOUBLE_EQ(m.RowHeight(2), 19.5);
  EXPECT_DOUBLE_EQ(m.RowHeight(3), kStandardRowHeight);
  const XlsxSheet s = WriteAndRead(m);
  EXPECT_DOUBLE_EQ(s.heights.at(1), 24.75);
  EXPECT_DOUBLE_EQ(s.heights.at(2), 19.5);
  EXPECT_FALSE(s.heights.count(3));
  EXPECT_FALSE(s.heights.count(4));
  EXPECT_EQ(s.Text(1, 1), "Quorvane");
}

TEST_F(SheetFile, OneFormatPerDistinctStyle) {
  SheetModel m;
  m.SetAlignment("A1:K2000", kAlignRight);
  m.SetNumberFormat("A1:A2000", "0.00");
  m.SetNumberFormat("B1:K2000", "0.0000");
  for (int r = 1; r <= 2000; ++r)
    for (int c = 1; c <= 11; ++c) m.SetNumber(r, c, r * 0.5 + c);
  EXPECT_EQ(m.FormatCount(), 2u);
  const XlsxSheet s = WriteAndRead(m);
  EXPECT_EQ(s.formats, 3);  // the default and the two styles
  EXPECT_EQ(s.cells.size(), 22000u);
}

TEST_F(SheetFile, CellsSetInAnyOrderAreWrittenRowByRow) {
  SheetModel m;
  for (int r = 50; r >= 1; --r) m.SetNumber(r, 51 - r, r);
  m.SetText(1, 3, "first row, set last");
  const XlsxSheet s = WriteAndRead(m);
  EXPECT_EQ(s.cells.size(), 51u);
  ASSERT_TRUE(s.At(50, 1));
  EXPECT_EQ(s.At(50, 1)->number, 50);
  EXPECT_EQ(s.Text(1, 3), "first row, set last");
  EXPECT_EQ(m.LastRow(), 50);
  EXPECT_EQ(m.LastColumn(), 50);
}

TEST_F(SheetFile, AFailedWriteSaysWhereAndLeavesNothing) {
  SheetModel m;
  m.SetText(1, 1, "x");
  const QString path = dir.filePath("missing/sheet.xlsx");
  QString error;
  EXPECT_FALSE(m.Write(path, &error));
  EXPECT_TRUE(error.contains(path)) << error.toStdString();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(path + ".part"));
  // A complete write replaces an earlier file whole.
  const QString kept = dir.filePath("kept.xlsx");
  QFile old(kept);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  ASSERT_TRUE(m.Write(kept, &error));
  EXPECT_EQ(ReadXlsx(kept).Text(1, 1), "x");
  EXPECT_FALSE(QFile::exists(kept + ".part"));
}

TEST(ExportFolder, NewFilesAreUniqueOwnerOnlyAndClearedAtTheNextStart) {
  QTemporaryDir dir;
  ExportFolder folder(dir.filePath("user/Exports"));
  const QDateTime now(QDate(2026, 12, 14), QTime(18, 5, 9));
  const QString a = folder.NewFile("Waveform", "xlsx", now);
  const QString b = folder.NewFile("Waveform", "xlsx", now);
  const QString c = folder.NewFile("../x y/", "xlsx", now);
  EXPECT_EQ(QFileInfo(a).fileName(), "Waveform-20261214-180509.xlsx");
  EXPECT_EQ(QFileInfo(b).fileName(), "Waveform-20261214-180509-2.xlsx");
  EXPECT_EQ(QFileInfo(c).fileName(), "xy-20261214-180509.xlsx");
  for (const QString& f : {a, b, c}) {
    EXPECT_TRUE(QFile::exists(f));
    EXPECT_EQ(QFileInfo(f).absolutePath(), QDir(folder.Path()).absolutePath());
    folder.Written(f);
  }
  EXPECT_EQ(QFile::permissions(folder.Path()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
  EXPECT_EQ(folder.ClearEarlier(), 3);
  EXPECT_FALSE(QFile::exists(a));
  EXPECT_EQ(ExportFolder(dir.filePath("none")).ClearEarlier(), 0);
  // A folder that cannot be made is a path error.
  QFile blocker(dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  try {
    ExportFolder(dir.filePath("file/Exports")).NewFile("x", "xlsx", now);
    ADD_FAILURE();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrPathAccess);
  }
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The next start removes only the workbooks the program wrote and nobody
// changed: one saved in place from the spreadsheet program (other bytes,
// even of the same size) stays at every later start, as do one the program
// did not write and the documents.
TEST(ExportFolder, AFileChangedAfterTheProgramWroteItIsNeverRemoved) {
  QTemporaryDir dir;
  ExportFolder folder(dir.filePath("Exports"));
  const QDateTime now(QDate(2026, 12, 14), QTime(18, 5, 9));
  const QString untouched = folder.NewFile("FileReviewList", "xlsx", now);
  const QString saved = folder.NewFile("FileReviewList", "xlsx", now);
  const QString sameSize = folder.NewFile("Summary", "xlsx", now);
  const QString document = folder.NewFile("Report", "odt", now);
  for (const QString& f : {untouched, saved, sameSize, document}) {
    WriteBytes(f, "written by the program");
    folder.Written(f);
  }
  WriteBytes(saved, "saved in place by the spreadsheet program");
  WriteBytes(sameSize, "WRITTEN BY THE PROGRAM");
  const QString strange = QDir(folder.Path()).filePath("Mine.xlsx");
  WriteBytes(strange, "the user's own");
  EXPECT_EQ(folder.ClearEarlier("xlsx"), 1);
  EXPECT_FALSE(QFile::exists(untouched));
  for (const QString& f : {saved, sameSize, strange, document}) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
  // The saved workbook is the user's now, even should it be given back the
  // program's bytes.
  WriteBytes(saved, "written by the program");
  EXPECT_EQ(folder.ClearEarlier("xlsx"), 0);
  EXPECT_TRUE(QFile::exists(saved));
  // A note that names files outside the folder removes nothing there.
  WriteBytes(dir.filePath("outside.xlsx"), "written by the program");
  QFile note(QDir(folder.Path()).filePath(ExportFolder::kWrittenNote));
  ASSERT_TRUE(note.open(QIODevice::Append));
  note.write("../outside.xlsx\t22\t" +
             QCryptographicHash::hash("written by the program", QCryptographicHash::Sha256).toHex() + "\n");
  note.close();
  folder.ClearEarlier("xlsx");
  EXPECT_TRUE(QFile::exists(dir.filePath("outside.xlsx")));
  // The note still knows the document as the program's: a clearing of
  // workbooks keeps the other kinds in it.
  EXPECT_EQ(folder.ClearEarlier("odt"), 1);
}

// A stand-in opener on PATH that records its arguments and answers with
// the exit code given, and a stand-in query that names an application for
// every kind of file.
class FakeOpener : public ::testing::Test {
 protected:
  void Install(int exitCode) {
    QDir().mkpath(dir.filePath("bin"));
    Script("xdg-open", QStringLiteral("for a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nexit %2")
                           .arg(dir.filePath("args"))
                           .arg(exitCode));
    Script("xdg-mime", QStringLiteral("echo calc.desktop"));
    oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.filePath("bin")) + ":" + oldPath);
  }
  void Script(const QString& name, const QString& body) {
    const QString script = dir.filePath("bin/" + name);
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override {
    if (!oldPath.isEmpty()) qputenv("PATH", oldPath);
  }
  QStringList Arguments() {
    QFile f(dir.filePath("args"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // Hands `path` over; the request lives under `owner` until the desktop
  // has answered.
  bool Start(const QString& path) {
    return StartFileApplication(path, &owner, &error, [this](const QString& why) { told = why; });
  }
  bool Answered() {
    return QTest::qWaitFor([&] { return owner.children().isEmpty(); }, 10000);
  }
  QTemporaryDir dir;
  QByteArray oldPath;
  QObject owner;
  QString error;
  std::optional<QString> told;
};

TEST_F(FakeOpener, TheSavedFileGoesToTheOpenerAsOneArgument) {
  Install(0);
  const QString path = dir.filePath("a b; $(touch x) 'q'.xlsx");
  EXPECT_TRUE(Start(path)) << error.toStdString();
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Arguments(), QStringList{path});
  EXPECT_FALSE(told);
  EXPECT_FALSE(QFile::exists(dir.filePath("x")));
}

// The call has returned by the time the opener answers that nothing took the
// file: the answer is told then.
TEST_F(FakeOpener, NoApplicationForTheFileIsAFailureToldWhenTheOpenerAnswers) {
  Install(4);
  const QString path = dir.filePath("book.xlsx");
  EXPECT_TRUE(Start(path));
  EXPECT_FALSE(told);
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Arguments(), QStringList{path});
  EXPECT_EQ(told, QString("the application could not open it"));
}

TEST(RecordingDesktop, RecordsTheFilesItIsAskedToOpen) {
  RecordingDesktop desktop;
  EXPECT_TRUE(desktop.OpenFile("/tmp/book.xlsx"));
  desktop.answer = [](const RecordingDesktop::Request&) { return false; };
  QString error;
  EXPECT_FALSE(desktop.OpenFile("/tmp/other.xlsx", &error));
  EXPECT_TRUE(error.contains("/tmp/other.xlsx"));
  ASSERT_EQ(desktop.Requests().size(), 2u);
  EXPECT_EQ(desktop.Requests()[0].kind, "file");
  EXPECT_EQ(desktop.Requests()[0].args, QStringList{"/tmp/book.xlsx"});
}

}  // namespace
}  // namespace quorvane::platform
