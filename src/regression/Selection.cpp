/*
 * Turns the filter and sort choices into a WHERE text with bound values and an ORDER BY text, then
 * opens the shared record set on them. A row index from 0 to 8 ties everything together: it picks
 * the field, the conversion rule, the caption and the refusal message. AcceptSelection builds the
 * clauses, opens database and records into locals, and only then replaces the shared state;
 * OpenSelection reuses the clauses stored there.
 */
#include "regression/Selection.h"

#include "common/RuntimeError.h"
#include "regression/RegressionFile.h"
#include "shell/DateInput.h"
#include "shell/ScreenForms.h"
#include "shell/Workspace.h"

namespace quorvane::regression {
namespace {

enum class Rule { Number, Single, Moment, Text };

struct RowSpec {
  const char* field;
  Rule rule;
};

// The order is fixed by the other row-indexed data: captions, messages and the Rows of the choices
// use the same index, and RowValueMessage relies on Station being row 3.
constexpr RowSpec kRows[kFilterRows] = {
    {"Shot Number", Rule::Number},   {"Shot Date", Rule::Moment},  {"Shot Time", Rule::Moment},
    {"Station", Rule::Text},         {"Total Charge", Rule::Single}, {"Charge Size", Rule::Single},
    {"Distance", Rule::Single},      {"Peak Velocity", Rule::Single}, {"Airblast", Rule::Single}};

}  // namespace

// Positions outside 0 to 5 are clamped, so -1 gives "=" and 9 gives "<>".
QString OperatorText(int position) {
  static const char* const kOperators[] = {"=", "<", ">", "<=", ">=", "<>"};
  return QString::fromLatin1(kOperators[std::clamp(position, 0, 5)]);
}

QString RowField(int row) { return QString::fromLatin1(kRows[row].field); }
int RowCaption(int row) { return kTextFirstCaption + row; }
// Station has no message number, so the rows after it move down by one: row 2 gives 1831, row 4
// gives 1832 and row 8 gives 1836.
int RowValueMessage(int row) {
  if (row == 3) return 0;
  return kTextFirstValueMessage + (row < 3 ? row : row - 1);
}

std::optional<QVariant> RowValue(int row, const QString& text) {
  switch (kRows[row].rule) {
    case Rule::Number:
      if (const auto v = shell::ScreenNumber(text)) return QVariant(*v);
      return std::nullopt;
    case Rule::Single:
      // Rounding through float turns 0.35 into about 0.34999999, the same double a stored Single
      // widens to; without it "=" would miss the record.
      if (const auto v = shell::ScreenNumber(text)) return QVariant(static_cast<double>(static_cast<float>(*v)));
      return std::nullopt;
    case Rule::Moment:
      if (const auto m = shell::ScreenMoment(text)) return QVariant(shell::StoredMoment(*m));
      return std::nullopt;
    case Rule::Text:
      return QVariant(text);
  }
  return std::nullopt;
}

Clauses BuildClauses(const shell::FilterSortChoices& choices, const QStringList& captions) {
  Clauses out;
  const QString direction = choices.Ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
  QStringList terms;
  for (const QString& entry : choices.SortFields) {
    const int j = static_cast<int>(captions.indexOf(entry));
    // The position in the captions is also the row index, so a translated caption leads back to
    // its field name. Terms keep the order of SortFields, the first being the main sort key.
    if (j >= 0) terms << shell::Quoted(RowField(j)) + direction;
  }
  if (!terms.isEmpty()) out.SortClause = QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));

  QStringList conditions;
  QVariantList values;
  for (int i = 0; i < kFilterRows; ++i) {
    const shell::FilterRowChoice& row = choices.Rows[static_cast<size_t>(i)];
    // A ticked row with an empty box is skipped before conversion, so it neither filters nor
    // refuses.
    if (!row.Used || row.Value.isEmpty()) continue;
    const std::optional<QVariant> value = RowValue(i, row.Value);
    if (!value) return Clauses{{}, {}, i};
    conditions << shell::Quoted(RowField(i)) + QLatin1Char(' ') + OperatorText(row.Operator) + QStringLiteral(" ?");
    // Values are appended in step with the "?" marks, since binding goes by position.
    values << *value;
  }
  if (!conditions.isEmpty()) {
    out.FilterClause.text =
        QStringLiteral(" WHERE ") + conditions.join(choices.JoinAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    out.FilterClause.values = values;
  }
  return out;
}

QStringList FieldCaptions(const shell::Workspace& ws) {
  QStringList captions;
  for (int i = 0; i < kFilterRows; ++i) captions << ws.Text(RowCaption(i));
  return captions;
}

void OpenSelection(shell::Workspace& ws) {
  shell::RegressionState& r = ws.regression;
  ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, kDataTable, r.FilterClause, r.SortClause);
}

bool AcceptSelection(shell::Workspace& ws, QWidget* owner) {
  const shell::FilterSortChoices choices = ws.regression.Filtersort;
  // Passes a copy, because the other overload assigns Filtersort while still holding its argument
  // by reference.
  return AcceptSelection(ws, choices, owner);
}

bool AcceptSelection(shell::Workspace& ws, const shell::FilterSortChoices& choices, QWidget* owner) {
  shell::RegressionState& r = ws.regression;
  const Clauses clauses = BuildClauses(choices, FieldCaptions(ws));
  if (clauses.refusedRow >= 0) {
    ws.Inform(RowValueMessage(clauses.refusedRow), owner);
    return false;
  }
  // The selection is opened before anything is kept: the choices, their
  // clauses and the record set change together or not at all.
  std::shared_ptr<shell::Database> db = shell::Database::Open(r.RegressionDatabasePath);
  std::shared_ptr<shell::Recordset> records =
      shell::Recordset::Open(db, kDataTable, clauses.FilterClause, clauses.SortClause);
  r.Filtersort = choices;
  r.FilterClause = clauses.FilterClause;
  r.SortClause = clauses.SortClause;
  ws.SharedDatabase = std::move(db);
  ws.SharedRecordset = std::move(records);
  return true;
}

}  // namespace quorvane::regression
