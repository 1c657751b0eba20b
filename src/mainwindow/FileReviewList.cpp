/*
 * Builds the table of event and bar-graph files in a folder, orders it, and keeps track of which
 * files are marked. Load reads each matching file once, turns it into a row of display text plus
 * raw sort values, and then puts back the marks remembered from the load before. Marks live in two
 * places that must agree: marks_, keyed by the name on disk, which outlasts a reload, and the
 * Col_Selected text of each row, which the mark queries read. Bar-graph files are read through the
 * shared workspace, event files into a result of their own, so a load that meets bar files changes
 * the workspace's current event. Row numbers hold only until the next Load or Sort.
 */
#include "mainwindow/FileReviewList.h"

#include "shell/Environments.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/Quantities.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "eventfile/EventVerdict.h"
#include "shell/ScreenForms.h"

namespace quorvane::mainwindow {
namespace {

enum ListText : int {
  kTextOverwritten = 1178,
  kTextCalibration = 1188,
  kTextSummaryAccessFailed = 1189,
};

// Text from a file is Windows-1252 and must be converted before Qt takes it as UTF-8; otherwise
// characters above 127 would come out wrong.
QString Latin(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

// Blanks around the number are accepted, so " 7" gives 7. Empty or non-numeric text sets ok to
// false and returns 0, so callers must test ok and not the value.
int ToInt(const std::string& s, bool* ok) {
  return QString::fromStdString(s).trimmed().toInt(ok);
}

// The date and time are for display; key is the text that sorting compares.
struct Stamp {
  QString date, time, key;
};

// Date and time are checked separately, so a bad one stays empty without losing the other. The key
// puts the year first with padded month and day, so that comparing text gives date order: 7 May
// 2003 gives "2003/05/07", followed directly by the time. With neither part valid the key is empty
// and sorts before all others.
Stamp StampOf(const std::string& year, const std::string& month, const std::string& day, const std::string& hour,
              const std::string& minute) {
  bool okY, okM, okD, okH, okN;
  const int y = ToInt(year, &okY), m = ToInt(month, &okM), d = ToInt(day, &okD);
  const int h = ToInt(hour, &okH), n = ToInt(minute, &okN);
  Stamp s;
  if (okY && okM && okD && IsValidDate(y, m, d)) {
    const QDate date(y, m, d);
    s.date = shell::ShortDateText(y, m, d);
    s.key = date.toString("yyyy/MM/dd");
  }
  if (okH && okN && h >= 0 && h < 24 && n >= 0 && n < 60) {
    s.time = QString::fromStdString(ShortTime(h, n));
    s.key += s.time;
  }
  return s;
}

}  // namespace

// An unrecognized data type gets the event file pattern. The expressions match the whole name and
// ignore case; "?" stands for exactly one character, so "A.DT0" matches "*.dt?" but "A.DT" and
// "A.DT10" do not.
QList<QRegularExpression> PatternsFor(const QString& dataType) {
  QStringList wildcards{"*.dt?"};
  if (dataType == "Bar Graph") wildcards = {"*.bar"};
  if (dataType == "Wave Bar") wildcards = {"*.dt?", "*.bar"};
  QList<QRegularExpression> patterns;
  for (const QString& w : wildcards)
    patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(w),
                                   QRegularExpression::CaseInsensitiveOption);
  return patterns;
}

bool MatchesPatterns(const QString& fileName, const QList<QRegularExpression>& patterns) {
  for (const QRegularExpression& re : patterns)
    if (re.match(fileName).hasMatch()) return true;
  return false;
}

// Deletes zero-length files that match the data type's patterns and returns the names of those
// really removed; a file that cannot be removed is simply left out of the result.
QStringList RemoveEmptyFiles(const QString& folder, const QString& dataType, const QDateTime& now) {
  // How long a file stays another program's after it was last changed.
  constexpr qint64 kSettlingSeconds = 60;
  const QList<QRegularExpression> patterns = PatternsFor(dataType);
  QStringList removed;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
    if (info.size() != 0 || !MatchesPatterns(info.fileName(), patterns)) continue;
    const QDateTime modified = info.lastModified();
    const QDateTime changed = info.metadataChangeTime();
    // Without both times the file's age is unknown, so it is kept.
    if (!modified.isValid() || !changed.isValid()) continue;
    // The later of the two times counts, since a copied file can carry an old modification time.
    // Modified at 10:00:00 and changed at 10:00:30, a file is still kept at 10:01:10, being 40
    // seconds old. A time ahead of now gives a negative age and keeps the file too.
    const QDateTime latest = std::max(modified, changed);
    if (latest.secsTo(now) < kSettlingSeconds) continue;
    if (QFile::remove(info.absoluteFilePath())) removed << info.fileName();
  }
  return removed;
}

// Returns the number of rows read, which is less than the number of matching files when the stop
// test ends the load early. Both progress and the stop test may be null.
int FileReviewList::Load(const QString& folder, const QString& dataType, shell::Workspace& ws, Progress* progress,
                         const std::function<bool()>& yieldAndTestStop) {
  const QString canonical = QDir(folder).absolutePath();
  // Marks are keyed by file name alone, so they must not carry over to a same-named file in
  // another folder. Comparing absolute paths lets a reload of the same folder keep them, however
  // the path was written.
  if (canonical != folder_) marks_.clear();
  folder_ = canonical;
  rows_.clear();

  const QList<QRegularExpression> patterns = PatternsFor(dataType);
  QStringList names;
  for (const QString& name : QDir(folder_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (MatchesPatterns(name, patterns)) names << name;
  if (progress) {
    progress->SetRange(0, static_cast<int>(names.size()));
    progress->SetValue(1);
  }

  const NumberLocale nl = shell::ScreenNumbers();
  const eventfile::ReaderEnvironment env = shell::ReaderEnvironmentOf(ws);
  auto& st = ws.events.Status;
  const QString overwritten = ws.Text(kTextOverwritten);
  int read = 0;
  for (qsizetype i = 0; i < names.size(); ++i) {
    // Tested before each file, so a stop leaves only complete rows in the list.
    if (yieldAndTestStop && yieldAndTestStop()) break;
    if (progress) progress->SetValue(static_cast<int>(i + 1));
    FileRow row;
    row.diskName = names[i];
    const QString upper = names[i].toUpper();
    const std::string path = QDir(folder_).filePath(names[i]).toStdString();
    row.bar = upper.endsWith("BAR");
    // An event file is judged as every other list, page and tool judges
    // it, in a read of its own: an event, a damaged event or no event file.
    eventfile::FileJudgement judged;
    if (row.bar) {
      // The bar reader works on the shared workspace, so the names and the mode are set there
      // before the call. The mode and the current file name are cleared again afterwards, so that
      // neither outlives this read.
      auto& ev = ws.events.Current;
      ev.CurrentFileName = upper.toStdString();
      ev.EventFileName = path;
      st.ModeFlag = eventfile::kModeInformation;
      st.TextBuffer.clear();
      eventfile::ReadBarEvent(ws.events);
      st.ModeFlag.clear();
      ev.CurrentFileName.clear();
    } else {
      judged = eventfile::JudgeEventFile(path, upper.toStdString(), env);
    }
    // For a bar file this refers to the shared event, which the next bar file overwrites; whatever
    // the row needs has to be copied within this pass.
    const eventfile::CurrentEvent& ev = row.bar ? ws.events.Current : judged.event;

    QString status;
    const eventfile::FileVerdict verdict = row.bar ? eventfile::BarVerdict(ws.events.Bar) : judged.verdict;
    const bool failed = verdict == eventfile::FileVerdict::NotAnEvent;
    const bool damaged = verdict == eventfile::FileVerdict::Damaged;
    // A header that could not be read tells no record length: such a file is
    // no calibration record.
    if (!row.bar && !failed && eventfile::IsCalibrationRecord(ev)) {
      row.calibration = true;
      status = ws.Text(kTextCalibration);
    }
    // Notes add up in a fixed order, calibration, overwritten, then damage, joined by " - ". A
    // failed file drops them all for its single message further down.
    if (!row.bar && judged.overwritten) status = status.isEmpty() ? overwritten : status + " - " + overwritten;
    if (damaged) {
      const QString note = QString::fromStdString(row.bar ? eventfile::BarDamageText(ws.events.Bar, &ws.strings, false)
                                                          : eventfile::DamageText(ev, &ws.strings, nl, false));
      status = status.isEmpty() ? note : status + " - " + note;
    }
    if (failed) status = ws.Text(kTextSummaryAccessFailed);
    // The first match wins, so a damaged calibration record has the kind Damaged. Its calibration
    // flag stays set, and ApplyMarks goes by that flag, not by the kind.
    row.kind = failed              ? RowKind::Failed
               : judged.overwritten ? RowKind::Overwritten
               : damaged            ? RowKind::Damaged
               : row.calibration    ? RowKind::Calibration
                                    : RowKind::Normal;

    row.Col[Col_Comments] = status;
    row.Col[Col_FileName] = upper;
    const Stamp start = StampOf(ev.EventYear, ev.EventMonth, ev.EventDay, ev.EventHour, ev.EventMinute);
    row.Col[Col_Date] = start.date;
    row.Col[Col_Time] = start.time;
    row.dateTime = start.key;
    double peakCounts;
    if (row.bar) {
      const auto& bar = ws.events.Bar;
      row.Col[Col_Number] = Latin(bar.BarEventNumber);
      const Stamp end = StampOf(bar.BarEndYear, bar.BarEndMonth, bar.BarEndDay, bar.BarEndHour, bar.BarEndMinute);
      row.Col[Col_EndDate] = end.date;
      row.Col[Col_EndTime] = end.time;
      peakCounts = bar.BarSeismicPeak;
      row.air = bar.BarAcousticPeak;
      row.Col[Col_Air] = QString::fromStdString(FormatNumber(row.air, "0", nl));
    } else {
      row.Col[Col_Number] = Latin(ev.EventNumber);
      // Entries 1 to 3 are the seismic channels, of which the largest counts; entry 0 is the
      // acoustic one.
      peakCounts = std::max({ev.PeakCounts[1], ev.PeakCounts[2], ev.PeakCounts[3]});
      if (ev.PeakCounts[0] < 1) {
        row.Col[Col_Air] = "<100";
      } else {
        // Rounded to a whole number, so that sorting compares the same value the column shows:
        // 114.6 becomes 115.
        row.air = static_cast<int>(std::nearbyint(AcousticDecibels(ev.PeakCounts[0])));
        row.Col[Col_Air] = QString::fromStdString(FormatNumber(row.air, "0", nl));
      }
    }
    // Peak counts are hundredths before scaling: 250 counts at a scale of 0.5 give 1.25, shown
    // with four decimals. The unrounded value is kept for sorting.
    row.ppv = peakCounts / 100.0 * ev.SeismicScale;
    row.Col[Col_PPVInch] = QString::fromStdString(FormatNumber(row.ppv, "0.0000", nl));
    row.Col[Col_PPVMetric] = QString::fromStdString(FormatNumber(SeismicMillimetres(peakCounts, ev.SeismicScale), "0.000", nl));
    // A bar-graph record whose gain byte has no known value has no known
    // velocity: blank, and sorted as none.
    if (row.bar && !ws.events.Bar.BarGainKnown) {
      row.Col[Col_PPVInch].clear();
      row.Col[Col_PPVMetric].clear();
      row.ppv = 0;
    }
    if (failed) {
      // A file that is no event file shows its name and status only.
      for (int c : {Col_Number, Col_Date, Col_Time, Col_EndDate, Col_EndTime, Col_PPVInch, Col_PPVMetric, Col_Air})
        row.Col[static_cast<size_t>(c)].clear();
      row.dateTime.clear();
      row.ppv = 0;
      row.air = -1;
    }
    rows_.push_back(std::move(row));
    ++read;
  }
  // Marks of files no longer listed are dropped.
  QHash<QString, QString> kept;
  for (const FileRow& row : rows_)
    if (marks_.contains(row.diskName)) kept.insert(row.diskName, marks_.value(row.diskName));
  marks_ = kept;
  ApplyMarks();
  return read;
}

// Reorders the rows themselves; marks move along because they are stored in the row and keyed by
// name. A key other than 1 to 4 sorts by file name.
void FileReviewList::Sort(int key, int direction) {
  // Settles equal values by date and time, then event number, then file name. Event numbers
  // compare as text, so "10" comes before "9".
  auto tie = [](const FileRow& a, const FileRow& b) {
    if (a.dateTime != b.dateTime) return a.dateTime < b.dateTime;
    if (a.Col[Col_Number] != b.Col[Col_Number]) return a.Col[Col_Number] < b.Col[Col_Number];
    return a.Col[Col_FileName] < b.Col[Col_FileName];
  };
  auto less = [&](const FileRow& a, const FileRow& b) {
    switch (key) {
      case 1:
        if (a.Col[Col_Number] != b.Col[Col_Number]) return a.Col[Col_Number] < b.Col[Col_Number];
        return a.Col[Col_FileName] < b.Col[Col_FileName];
      case 2:
        return tie(a, b);
      case 3:
        if (a.ppv != b.ppv) return a.ppv < b.ppv;
        return tie(a, b);
      case 4:
        if (a.air != b.air) return a.air < b.air;
        return tie(a, b);
      default:
        return a.Col[Col_FileName] < b.Col[Col_FileName];
    }
  };
  std::stable_sort(rows_.begin(), rows_.end(), less);
  // Reversing the finished list also reverses the order among ties, so descending is the exact
  // mirror of ascending.
  if (direction == 1) std::reverse(rows_.begin(), rows_.end());
}

// The "X" is what marks a row: "X" and "Cal (X)" count, while "Cal" alone is only a label. A row
// out of range counts as unmarked.
bool FileReviewList::IsMarked(int row) const {
  return row >= 0 && row < Count() && rows_[static_cast<size_t>(row)].Col[Col_Selected].contains('X');
}

// Updates the remembered mark and the visible one together. The row is not range-checked here, so
// callers must pass a valid one.
void FileReviewList::SetMark(int row, const QString& mark) {
  FileRow& r = rows_[static_cast<size_t>(row)];
  if (mark.isEmpty()) {
    marks_.remove(r.diskName);
    r.Col[Col_Selected].clear();
  } else {
    marks_.insert(r.diskName, mark);
    r.Col[Col_Selected] = mark;
  }
}

// Rewrites the visible column from marks_ after a load. An unmarked calibration record shows
// "Cal"; a marked one shows "X" if that was the stored mark, otherwise "Cal (X)".
void FileReviewList::ApplyMarks() {
  for (FileRow& r : rows_) {
    const QString mark = marks_.value(r.diskName);
    if (r.calibration && !r.bar)
      r.Col[Col_Selected] = mark.isEmpty() ? QStringLiteral("Cal") : (mark == "X" ? mark : QStringLiteral("Cal (X)"));
    else
      r.Col[Col_Selected] = mark;
  }
}

// Failed rows are passed over and keep whatever mark they have.
void FileReviewList::SelectAll() {
  for (int i = 0; i < Count(); ++i)
    if (rows_[static_cast<size_t>(i)].kind != RowKind::Failed) SetMark(i, "X");
}

void FileReviewList::ClearAll() {
  marks_.clear();
  for (FileRow& r : rows_) r.Col[Col_Selected].clear();
}

// Both ends are included and cut to the list: from -2 to 1 covers rows 0 and 1. A first row beyond
// the last changes nothing.
void FileReviewList::Toggle(int first, int last) {
  for (int i = std::max(first, 0); i <= last && i < Count(); ++i) {
    const FileRow& r = rows_[static_cast<size_t>(i)];
    if (IsMarked(i) && r.kind != RowKind::Failed)
      SetMark(i, QString());
    else
      SetMark(i, r.Col[Col_Comments].contains("Cal") ? QStringLiteral("Cal (X)") : QStringLiteral("X"));
  }
}

// Returns true only when the mark was changed; a row out of range, without a name or with a failed
// read is left alone.
bool FileReviewList::DoubleClick(int row) {
  if (row < 0 || row >= Count()) return false;
  const FileRow& r = rows_[static_cast<size_t>(row)];
  if (r.Col[Col_FileName].isEmpty() || r.kind == RowKind::Failed) return false;
  if (r.Col[Col_Selected].contains('X'))
    SetMark(row, QString());
  else
    SetMark(row, r.Col[Col_Comments].contains("Cal") ? QStringLiteral("Cal (X)") : QStringLiteral("X"));
  return true;
}

// Gives the upper-case names the list shows, in row order. They may differ from the names on disk,
// so use SelectedDiskNames to open or change files where case matters.
QStringList FileReviewList::SelectedFiles() const {
  QStringList out;
  for (int i = 0; i < Count(); ++i)
    if (IsMarked(i)) out << rows_[static_cast<size_t>(i)].Col[Col_FileName];
  return out;
}

QStringList FileReviewList::SelectedDiskNames() const {
  QStringList out;
  for (int i = 0; i < Count(); ++i)
    if (IsMarked(i)) out << rows_[static_cast<size_t>(i)].diskName;
  return out;
}

}  // namespace quorvane::mainwindow
