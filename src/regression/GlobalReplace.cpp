/*
 * Finds the records that match the filled Find boxes and, one by one, rewrites their fields or
 * deletes them. RunGlobalReplace first turns each filled row into a bound criterion value and, in
 * replace mode, a value to write, by the rule kRows gives that row; a bad box ends the run before
 * the record set is touched. It then walks the shared record set with FindFirst and FindNext
 * inside one transaction, asking about each match with the text from MatchText when confirmation
 * is on. Deleted rows are collected by row id and leave the record set only after the commit.
 */
#include "regression/GlobalReplace.h"

#include <QDateTime>
#include <optional>
#include <unordered_set>

#include "common/NumberFormat.h"
#include "common/RuntimeError.h"
#include "platform/widgets/SlotGuard.h"
#include "regression/RegressionFit.h"
#include "shell/DateInput.h"
#include "shell/Recordsets.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

// FindValue and ReplacementValue both switch on this, so a new rule needs a case in each; without
// one its rows are refused as unreadable.
enum class Rule { Whole, Date, Time, Text, Tenths };

struct Row {
  const char* field;
  Rule rule;
};

// Row i here belongs to find[i] and with[i] of the request, so reordering the table moves a box to
// another field. The names are used as column names, both in the criterion and for SetField.
constexpr Row kRows[kReplaceRows] = {{"Shot Number", Rule::Whole}, {"Shot Date", Rule::Date},
                                     {"Shot Time", Rule::Time},    {"Station", Rule::Text},
                                     {"Total Charge", Rule::Tenths}, {"Charge Size", Rule::Tenths},
                                     {"Distance", Rule::Tenths}};

// The date a typed moment gives in the short date form (a time alone is on
// the zero date), and its time in the short time form (a date alone at
// midnight; seconds dropped).
QDate DateOf(const shell::TypedMoment& m) {
  // Typing 13:45 alone leaves hasDate false and gives the zero date, so a caller gets a usable
  // date either way.
  return m.hasDate ? m.date : QDate(shell::kZeroDateYear, shell::kZeroDateMonth, shell::kZeroDateDay);
}
QTime TimeOf(const shell::TypedMoment& m) { return m.hasTime ? QTime(m.time.hour(), m.time.minute()) : QTime(0, 0); }

// The bound value a Find box gives its criterion, or nothing when the text
// does not read as its row's type.
std::optional<QVariant> FindValue(int row, const QString& text) {
  switch (kRows[row].rule) {
    case Rule::Whole:
      // Bound without rounding, unlike the replacement value: 12.4 is searched for as 12.4, not as
      // 12.
      if (const auto v = shell::ScreenNumber(text)) return QVariant(*v);
      return std::nullopt;
    case Rule::Tenths:
      // 12.34 is rounded to 12.3 and then passed through float, which makes it 12.300000190734863
      // as a double. A value held at single precision widens to that same double; a plain 12.3
      // would not be equal to it.
      if (const auto v = shell::ScreenNumber(text))
        return QVariant(static_cast<double>(static_cast<float>(Rounded(*v, "0.0"))));
      return std::nullopt;
    case Rule::Date:
      // A time typed with the date is dropped: the bound moment is midnight of that day.
      if (const auto m = shell::ScreenMoment(text)) return QVariant(shell::StoredMoment(DateOf(*m), QTime(0, 0)));
      return std::nullopt;
    case Rule::Time:
      // The mirror of the date case: a date typed with the time is dropped and the time is put on
      // the zero date.
      if (const auto m = shell::ScreenMoment(text))
        return QVariant(shell::StoredMoment(
            QDate(shell::kZeroDateYear, shell::kZeroDateMonth, shell::kZeroDateDay), TimeOf(*m)));
      return std::nullopt;
    case Rule::Text:
      // Text cannot fail to read, and an empty box does not get here because RunGlobalReplace
      // skips it.
      return QVariant(text);
  }
  return std::nullopt;
}

// The value a Replace With box writes, or nothing when it does not read.
std::optional<QVariant> ReplacementValue(int row, const QString& text) {
  switch (kRows[row].rule) {
    case Rule::Whole:
      // Rounded to a whole number before it is written, so 12.4 writes 12.
      if (const auto v = shell::ScreenNumber(text)) return QVariant(Rounded(*v, "0"));
      return std::nullopt;
    case Rule::Tenths:
      // Stays a double here; the narrowing to float in FindValue serves the comparison only.
      if (const auto v = shell::ScreenNumber(text)) return QVariant(Rounded(*v, "0.0"));
      return std::nullopt;
    case Rule::Date:
      // Returns a bare date, not a stored moment as FindValue does; RunGlobalReplace tries it
      // against the field with Recordset::Converted before the first change.
      if (const auto m = shell::ScreenMoment(text)) return QVariant(DateOf(*m));
      return std::nullopt;
    case Rule::Time:
      if (const auto m = shell::ScreenMoment(text)) return QVariant(TimeOf(*m));
      return std::nullopt;
    case Rule::Text:
      return QVariant(text);
  }
  return std::nullopt;
}

// Takes the committed deletions out of the record set.
void DropDeleted(shell::Recordset& rs, const std::unordered_set<int64_t>& gone) {
  if (gone.empty() || rs.RecordCount() == 0) return;
  // Runs after the caller has committed its own transaction, so this one covers only the removal
  // from the record set.
  shell::Transaction transaction(*rs.Db());
  rs.MoveFirst();
  while (!rs.Eof()) {
    // MoveNext follows a Delete as well, so the walk counts on Delete leaving the position at the
    // removed record.
    if (gone.count(rs.RowId())) rs.Delete();
    rs.MoveNext();
  }
  transaction.Commit();
}

// With `single` set the value is narrowed to float before Str sees it. A single 12.3 widened to
// double is 12.300000190734863, and the narrowing keeps that tail out of the text.
QString StrOf(const QVariant& v, bool single) {
  if (single) return QString::fromStdString(Str(static_cast<float>(v.toDouble())));
  return QString::fromStdString(Str(v.toLongLong()));
}

}  // namespace

// Reads only the current record and does not move the record set. A field whose variant is invalid
// loses its whole line, label included, so the number of lines varies from record to record.
QString MatchText(const shell::Recordset& rs) {
  const QChar cr(13);
  QString text = QStringLiteral("Match Found") + cr;
  const auto value = [&rs](const char* name) { return rs.Field(QString::fromLatin1(name)); };
  if (const QVariant v = value("Shot Number"); v.isValid()) text += QStringLiteral("Shot Number:") + StrOf(v, false) + cr;
  if (const QVariant v = value("Shot Date"); v.isValid()) {
    const QDate d = v.toDateTime().date();
    text += QStringLiteral("Shot Date: ") + shell::ShortDateText(d.year(), d.month(), d.day()) + cr;
  }
  if (const QVariant v = value("Shot Time"); v.isValid())
    text += QStringLiteral("Shot Time: ") + shell::ShortTimeText(v.toDateTime().time()) + cr;
  if (const QVariant v = value("Station"); v.isValid()) text += QStringLiteral("Station: ") + v.toString() + cr;
  if (const QVariant v = value("Total Charge"); v.isValid()) text += QStringLiteral("Total Weight:") + StrOf(v, true) + cr;
  if (const QVariant v = value("Charge Size"); v.isValid()) text += QStringLiteral("Charge Size:") + StrOf(v, true) + cr;
  if (const QVariant v = value("Distance"); v.isValid()) text += QStringLiteral("Distance:") + StrOf(v, true) + cr;
  if (const QVariant v = value("Peak Velocity"); v.isValid())
    text += QStringLiteral("Peak Measurement: ") + shell::ScreenFormat(v.toDouble(), "0.0000") + cr;
  // The second CR leaves a blank line between the match and the question that RunGlobalReplace
  // appends to it.
  if (const QVariant v = value("Airblast"); v.isValid()) text += QStringLiteral("Airblast:") + StrOf(v, true) + cr + cr;
  return text;
}

ReplaceRun RunGlobalReplace(shell::Workspace& ws, const ReplaceRequest& request, QWidget* owner) {
  ReplaceRun run;
  const bool replace = !request.deleteMode;
  // Held in an optional so that it can be released before a message is shown; with confirmation on
  // it is not created at all.
  std::optional<platform::BusyPointer> busy;
  if (!request.confirm) busy.emplace();

  // The criterion and the replacement values, all checked before anything changes.
  shell::SqlClause criterion;
  std::vector<std::pair<QString, QVariant>> changes;
  for (int i = 0; i < kReplaceRows; ++i) {
    const QString& find = request.find[static_cast<size_t>(i)];
    // An empty Find box takes its row out of the run, and a Replace With value typed beside it is
    // ignored.
    if (find.isEmpty()) continue;
    const QString& with = request.with[static_cast<size_t>(i)];
    // Rows are checked in table order and the first bad one decides the message. Within a row, a
    // missing replacement is reported before an unreadable value.
    if (replace && with.isEmpty()) {
      busy.reset();
      ws.Inform(kTextReplacementNeeded, owner);
      run.end = ReplaceEnd::Refused;
      return run;
    }
    const std::optional<QVariant> value = FindValue(i, find);
    std::optional<QVariant> written;
    if (replace) written = ReplacementValue(i, with);
    if (!value || (replace && !written)) {
      busy.reset();
      ws.Inform(kTextValueNotProper, owner);
      run.end = ReplaceEnd::Refused;
      return run;
    }
    if (!criterion.text.isEmpty()) criterion.text += QStringLiteral(" AND ");
    // Text and values grow together, so the placeholders match by position. Shot Number and
    // Station filled give two terms joined by AND, with the number bound first and the station
    // second.
    criterion.text += shell::Quoted(QString::fromLatin1(kRows[i].field)) + QStringLiteral(" = ?");
    criterion.values << *value;
    if (replace) changes.emplace_back(QString::fromLatin1(kRows[i].field), *written);
  }
  if (criterion.IsEmpty()) {
    run.end = ReplaceEnd::NoCriterion;
    return run;
  }

  const QString changedLabel = ws.Text(replace ? kTextReplacementsMade : kTextDeletionsMade);
  const int question = replace ? kTextReplaceWithData : kTextDeleteRecordQuestion;
  // Set in advance: if anything in the guarded block throws, the later assignments are skipped and
  // Failed is what the caller gets.
  run.end = ReplaceEnd::Failed;
  platform::RunGuarded(ws.Messages(), owner, [&] {
    shell::Recordset* rs = ws.SharedRecordset.get();
    if (!rs) throw RuntimeError(kErrNoCurrentRecord);
    // A value the field cannot take fails here, before the first change.
    for (const auto& [field, value] : changes) {
      const shell::FieldInfo* f = rs->FindField(field);
      if (!f) throw RuntimeError(kErrItemNotFound);
      shell::Recordset::Converted(*f, rs->Table(), value);
    }
    // Deletions go to the file first; the record set lets go of the deleted
    // records only once they are committed, so a run that fails and is
    // rolled back leaves the record set as it was.
    std::unordered_set<int64_t> deleted;
    {
      shell::Transaction transaction(*rs->Db());
      const QString deleteStatement = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(shell::Quoted(rs->Table()));
      rs->FindFirst(criterion);
      while (!rs->NoMatch()) {
        // Counts a match before the question, so five matches with two answered No give 5 matches
        // and 3 changes.
        ++run.matches;
        if (request.confirm) {
          const QString match = MatchText(*rs);
          run.prompts << match;
          std::string bytes;
          shell::ToCodePage(match, bytes);
          ws.events.Status.TextBuffer = bytes;
          platform::Message box;
          box.number = question;
          // The box gets line feeds in place of the CRs, while the prompt list and the status
          // buffer keep the CR form.
          box.text = QString(match).replace(QChar(13), QChar(10)) + ws.Text(question);
          box.buttons = platform::MessageButtons::YesNoCancel;
          box.owner = owner;
          const platform::MessageReply answer = ws.Messages().Show(box);
          ws.MsgAnswer = static_cast<int16_t>(answer);
          if (answer == platform::MessageReply::Cancel) {
            // The changes confirmed so far are kept.
            transaction.Commit();
            DropDeleted(*rs, deleted);
            if (rs->RecordCount() > 0) rs->MoveLast();
            run.end = ReplaceEnd::Cancelled;
            return;
          }
          if (answer != platform::MessageReply::Yes) {
            // A No leaves the record alone, but the search must still advance or the same record
            // would be asked about again.
            rs->FindNext(criterion);
            continue;
          }
        }
        if (replace) {
          rs->Edit();
          for (const auto& [field, value] : changes) rs->SetField(field, value);
          rs->Update();
          ++run.replacements;
        } else {
          const int64_t row = rs->RowId();
          // Only the table row goes; the record set still stands on its copy, which gives FindNext
          // a place to go on from.
          rs->Db()->Run(deleteStatement, {QVariant::fromValue<qlonglong>(row)});
          deleted.insert(row);
          ++run.deletions;
        }
        rs->FindNext(criterion);
      }
      transaction.Commit();
    }
    DropDeleted(*rs, deleted);
    // Moves on an empty record set do nothing here.
    if (rs->RecordCount() > 0) rs->MoveLast();
    run.summary = ws.Text(kTextMatchesFound) + QLatin1Char(':') + QString::fromStdString(Str(run.matches)) +
                  QStringLiteral("   ") + changedLabel + QLatin1Char(':') +
                  QString::fromStdString(Str(replace ? run.replacements : run.deletions));
    busy.reset();
    ws.Messages().Inform(run.summary, kTextMatchesFound, owner);
    // The record set rests on its last record while the summary is shown and on its first
    // afterwards. A cancelled run stays on the last.
    if (rs->RecordCount() > 0) rs->MoveFirst();
    run.end = ReplaceEnd::Completed;
  });
  busy.reset();
  platform::SetBusyPointer(false);
  return run;
}

}  // namespace quorvane::regression
