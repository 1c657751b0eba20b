/*
 * Turns marked event files into records of a regression database. AddSelectedFilesToDatabase asks
 * for the units and the database, opens it and hands the files to AddEventRecords, which reads
 * them one after another into the workspace's current event, converts each through HeaderOf and
 * RecordOfEvent and appends the result inside one transaction. RecordOfEvent works on plain values
 * alone, without workspace or database. The reader reports failure through the shared Status
 * fields, so these must be reset before each read.
 */
#include "regression/RegressionAdd.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <charconv>

#include "common/DateForms.h"
#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "common/TextUtil.h"
#include "eventfile/EventReader.h"
#include "platform/files/FileSystem.h"
#include "platform/widgets/SlotGuard.h"
#include "regression/CreateDatabase.h"
#include "regression/RegressionFile.h"
#include "regression/RegressionFit.h"
#include "shell/Environments.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

// A single-precision value as its own shortest decimal form reads, so that
// it rounds as the single it is (0.41625f to 4 decimals is 0.4163).
double AsSingle(float value) {
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return QByteArray(text.data(), static_cast<qsizetype>(end - text.data())).toDouble();
}

// Copies the first four peaks and turns the date and time texts into numbers without judging them;
// RecordOfEvent decides whether they make a date and a time.
EventHeaderValues HeaderOf(const eventfile::CurrentEvent& ev) {
  EventHeaderValues h;
  for (size_t i = 0; i < h.PeakCounts.size(); ++i) h.PeakCounts[i] = ev.PeakCounts[i];
  h.SeismicScale = ev.SeismicScale;
  h.VectorSumPeak = ev.VectorSumPeak;
  h.year = static_cast<int>(LeadingNumber(ev.EventYear));
  h.month = static_cast<int>(LeadingNumber(ev.EventMonth));
  h.day = static_cast<int>(LeadingNumber(ev.EventDay));
  h.hour = static_cast<int>(LeadingNumber(ev.EventHour));
  h.minute = static_cast<int>(LeadingNumber(ev.EventMinute));
  return h;
}

}  // namespace

EventRecord RecordOfEvent(const EventHeaderValues& h, bool metric) {
  EventRecord r;
  // The check is made on what DateSerial returns, not on the header's own numbers. A date that
  // fails leaves ShotDate unset, and the peaks are still recorded.
  const CivilDate date = DateSerial(h.year, h.month, h.day);
  if (IsValidDate(date.year, date.month, date.day)) r.ShotDate = QDate(date.year, date.month, date.day);
  // 0:00 counts as a time, 24:00 does not and leaves ShotTime unset.
  if (h.hour >= 0 && h.hour < 24 && h.minute >= 0 && h.minute < 60) r.ShotTime = QTime(h.hour, h.minute);
  const char* pattern = metric ? "0.000" : "0.0000";
  // The scale is in/s per 100 counts: at scale 1, 250 counts are 250 x 1 / 100 = 2.5 in/s, or 250
  // x 25.4 x 1 / 100 = 63.5 mm/s. The U.S. value is worked out in single precision and rounded as
  // that single, the metric one in double, so the two branches can't be merged without changing
  // last decimals.
  const auto velocity = [&](double counts) {
    if (metric) return Rounded(counts * 25.4 * h.SeismicScale / 100.0, pattern);
    return Rounded(AsSingle(static_cast<float>(counts) * h.SeismicScale / 100.0f), pattern);
  };
  // The three velocity channels share one scale, so their counts can be compared before
  // converting: 120, 250 and 90 give 250. Channel 0 is acoustic and stays out.
  const int peak = std::max({h.PeakCounts[1], h.PeakCounts[2], h.PeakCounts[3]});
  r.PeakVelocity = velocity(peak);
  r.RadialPPV = velocity(h.PeakCounts[1]);
  r.VerticalPPV = velocity(h.PeakCounts[2]);
  r.TransversePPV = velocity(h.PeakCounts[3]);
  r.VectorSum = velocity(h.VectorSumPeak);
  // The airblast in millibars whatever the unit system.
  r.Airblast = Rounded(h.PeakCounts[0] / 100.0, "0.00");
  return r;
}

int AddEventRecords(shell::Workspace& ws, const std::shared_ptr<shell::Database>& db, const QString& folder,
                    const QStringList& files, bool metric, QWidget* owner, QStringList* left) {
  auto& events = ws.events;
  auto& ev = events.Current;
  auto& st = events.Status;
  // An empty folder stays empty; adding a slash would turn a bare name into a path from the root.
  const QString base = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  const eventfile::ReaderEnvironment readers = shell::ReaderEnvironmentOf(ws);
  // Begun before the first record is added. An exception that leaves the loop passes over Commit,
  // and the records added so far are not kept.
  shell::Transaction transaction(*db);
  std::shared_ptr<shell::Recordset> rs = shell::Recordset::Open(db, kDataTable);
  // Both stay set in the workspace after the run, also when a later record fails.
  ws.SharedDatabase = db;
  ws.SharedRecordset = rs;
  int added = 0;
  QStringList calibrations;
  // The index counts skipped entries too, since SelectedFilePath gets it along with the name as
  // listed.
  for (qsizetype index = 0; index < files.size(); ++index) {
    const QString& file = files[index];
    if (file.isEmpty() || file.right(3).toUpper() == QLatin1String("BAR")) continue;
    const QString name = file.toUpper();
    ev.CurrentFileName = name.toStdString();
    // A verdict left over from the file before would be taken for this one's, so both the buffer
    // and the error are cleared ahead of the read.
    st.TextBuffer.clear();
    st.ModeFlag = eventfile::kModeInformation;
    st.LoadError = 0;
    ev.EventFileName = QDir::toNativeSeparators(shell::SelectedFilePath(ws, base, index, file)).toStdString();
    eventfile::ReadEvent(events, readers);
    // The reader can fail in two ways: with an error number, or with just "F" in the buffer, which
    // is then shown as a bad file format.
    const bool failed = st.TextBuffer == "F" || st.LoadError != 0;
    st.TextBuffer.clear();
    if (failed) {
      // The header could not be read: its message, and no record.
      const int number = st.LoadError != 0 ? st.LoadError : kErrBadFileFormat;
      platform::ShowRuntimeError(ws.Messages(),
                                 {number, QString::fromStdString(ErrorDescription(number)) + QLatin1Char('\n') + name},
                                 owner);
      // Keeps a failure already shown from staying behind in the shared state when this was the
      // last file.
      st.LoadError = 0;
      ev.CurrentFileName.clear();
      continue;
    }
    // A calibration record's peaks are those of the calibration pulse, not
    // of a blast: no record.
    if (eventfile::IsCalibrationRecord(ev)) {
      calibrations << name;
      continue;
    }
    const EventRecord r = RecordOfEvent(HeaderOf(ev), metric);
    rs->AddNew();
    // An unset date or time goes in as an empty QVariant, so the record is stored without it.
    rs->SetField(QStringLiteral("Shot Date"), r.ShotDate ? QVariant(*r.ShotDate) : QVariant());
    rs->SetField(QStringLiteral("Shot Time"), r.ShotTime ? QVariant(*r.ShotTime) : QVariant());
    rs->SetField(QStringLiteral("Peak Velocity"), r.PeakVelocity);
    rs->SetField(QStringLiteral("Radial PPV"), r.RadialPPV);
    rs->SetField(QStringLiteral("Vertical PPV"), r.VerticalPPV);
    rs->SetField(QStringLiteral("Transverse PPV"), r.TransversePPV);
    rs->SetField(QStringLiteral("Vector Sum"), r.VectorSum);
    rs->SetField(QStringLiteral("airblast"), r.Airblast);
    rs->Update();
    ++added;
  }
  // Committed before the message below, so the transaction isn't held open while the user reads
  // it.
  transaction.Commit();
  if (left) *left = calibrations;
  if (!calibrations.isEmpty())
    ws.Messages().Inform(ws.Text(kTextCalibrationRecordsLeft).arg(calibrations.join(QStringLiteral(", "))),
                         kTextCalibrationRecordsLeft, owner);
  return added;
}

// `done` turns true only after AddEventRecords has returned, even with 0 records added. A
// cancelled question, a declined upgrade or an error leaves it false.
AddOutcome AddSelectedFilesToDatabase(shell::Workspace& ws, QWidget* owner, QString* chosen) {
  AddOutcome outcome;
  platform::Message question;
  question.number = kTextUnitQuestion;
  question.text = ws.Text(kTextUnitQuestion);
  question.buttons = platform::MessageButtons::YesNoCancel;
  question.owner = owner;
  const platform::MessageReply units = ws.Messages().Show(question);
  ws.MsgAnswer = static_cast<int16_t>(units);
  if (units == platform::MessageReply::Cancel) return outcome;
  const bool metric = units == platform::MessageReply::No;

  platform::FileRequest request;
  request.title = ws.Text(kTextAddTitle);
  request.filter = FileBoxFilter(ws.Text(kTextRegressionFileFilter) + QStringLiteral(" (*.REG)|*.REG"));
  request.owner = owner;
  const std::optional<QString> file = ws.Messages().OpenFileName(request);
  if (!file || file->isEmpty()) return outcome;
  // Set before the database is opened, so the caller and the workspace have the path even if the
  // opening or the adding fails.
  if (chosen) *chosen = *file;
  ws.regression.RegressionDatabasePath = *file;
  platform::RunGuarded(ws.Messages(), owner, [&] {
    std::shared_ptr<shell::Database> db = OpenRegressionDatabase(ws, *file, owner);
    if (!db) return;  // the upgrade declined: nothing added, no window
    // A copy of the list, so a change to the marks while messages are on screen can't disturb the
    // loop.
    const QStringList files = ws.MarkedFiles;
    const platform::BusyPointer busy;
    outcome.added = AddEventRecords(ws, db, ws.CurrentFolder, files, metric, owner, &outcome.left);
    outcome.done = true;
  });
  platform::SetBusyPointer(false);
  return outcome;
}

}  // namespace quorvane::regression
