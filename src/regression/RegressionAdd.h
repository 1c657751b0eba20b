#pragma once
// Add Selected Files to Database: one record per marked event file, from the
// event's header, appended to "Data" of a chosen regression database in one
// transaction (a failure adds nothing). The unit system is asked once at the
// start (Yes U.S., No metric, Cancel ends); the file box offers no name; a
// database of the older layout is brought up to date only after the user
// agrees, and No ends the command with nothing added. Bar-graph files
// ("...BAR") are skipped; a file whose header cannot be read shows its
// message and adds no record, and the run goes on. A calibration record
// holds the calibration pulse and no blast: it adds no record, and one
// message after the run names every calibration record left out.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace quorvane::shell {
struct Workspace;
class Database;
}  // namespace quorvane::shell

class QWidget;

namespace quorvane::regression {

// What one event header gives a record.
struct EventHeaderValues {
  std::array<int, 4> PeakCounts{};  // 0 acoustic, 1 radial, 2 vertical, 3 transverse
  float SeismicScale = 1.0f;        // in/s per 100 counts
  float VectorSumPeak = 0.0f;       // counts
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The values Add stores, each already rounded to its format's decimals
// ("0.0000" U.S., "0.000" metric, "0.00" the airblast, never converted).
struct EventRecord {
  std::optional<QDate> ShotDate;
  std::optional<QTime> ShotTime;
  double PeakVelocity = 0, RadialPPV = 0, VerticalPPV = 0, TransversePPV = 0, VectorSum = 0, Airblast = 0;
};
EventRecord RecordOfEvent(const EventHeaderValues& header, bool metric);

// Appends the records of the marked files `files` of `folder` (names in any
// letter case, read by their names on disk) to "Data" of `db`, in one
// transaction; returns the number added. Unreadable headers are shown
// through the workspace's messages and skipped; calibration records are
// skipped, named in one message after the records are stored and listed in
// `left` (upper case, in list order). Throws RuntimeError when the database
// refuses a record; nothing is then added.
int AddEventRecords(shell::Workspace& ws, const std::shared_ptr<shell::Database>& db, const QString& folder,
                    const QStringList& files, bool metric, QWidget* owner = nullptr, QStringList* left = nullptr);

// The whole command on the main window's marked files (ws.MarkedFiles in
// ws.CurrentFolder): the unit question, the file box, the opening with its
// upgrade question, the records. Errors show their message. `chosen` gets
// the file the box gave. The database window is to be shown when `done`.
struct AddOutcome {
  bool done = false;
  int added = 0;
  QStringList left;  // the calibration records left out
};
AddOutcome AddSelectedFilesToDatabase(shell::Workspace& ws, QWidget* owner, QString* chosen = nullptr);

enum RegressionAddText : int {
  kTextAddTitle = 1152,
  kTextRegressionFileFilter = 1183,
  kTextUnitQuestion = 4174,
  kTextCalibrationRecordsLeft = 4750,
};

}  // namespace quorvane::regression
