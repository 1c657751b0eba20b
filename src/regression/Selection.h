#pragma once
// The record selection of the regression tools: the filter and sort
// window's choices turned into the WHERE and ORDER BY parts of
// "SELECT * FROM Data", and the shared record set opened on them.
//
// No user text reaches the SQL: operators come from the six scroll
// positions, the join from the two boxes and the sort terms from the nine
// fields; every value is bound, converted by its row's rule (a number, a
// date or time in the locale's form, a text). Single-precision fields
// compare with the value at single precision, so "= 0.35" finds a stored
// 0.35; texts compare and sort without regard to letter case.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "shell/RegressionState.h"

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::regression {

inline constexpr int kFilterRows = 9;
inline constexpr int kMaxSortFields = 3;
inline constexpr int kMaxFilters = 3;

// The six operators by scroll position: "=", "<", ">", "<=", ">=", "<>".
QString OperatorText(int position);

// Row i's field ("Shot Number" .. "Airblast"), its caption (text 1813 + i)
// and the message of a value that does not read (1829 + i; none for row 3).
QString RowField(int row);
int RowCaption(int row);
int RowValueMessage(int row);  // 0 for the Station row

// The value of row `row` converted by its rule, or nothing when it does not
// read (numbers as the locale writes them; dates and times as
// shell::ScreenMoment reads them; the Station row takes any text).
std::optional<QVariant> RowValue(int row, const QString& text);

struct Clauses {
  shell::SqlClause FilterClause;
  QString SortClause;
  int refusedRow = -1;  // the first row whose value does not read; the clauses are then empty
};

// The clauses of `choices`. List2 entries are matched exactly against the
// nine captions of the current language (`captions`); one that matches
// none adds no term.
Clauses BuildClauses(const shell::FilterSortChoices& choices, const QStringList& captions);

// The nine captions of the current language (texts 1813 to 1821).
QStringList FieldCaptions(const shell::Workspace& ws);

// The filter and sort window's Accept of `choices`: builds the clauses,
// opens RegressionDatabasePath again on the selection and then keeps the
// choices (RegressionState::Filtersort), the clauses, SharedDatabase and
// SharedRecordset. A value that does not read refuses with its row's
// message (false); an engine failure throws RuntimeError. Either way
// nothing of the selection in force has changed.
bool AcceptSelection(shell::Workspace& ws, const shell::FilterSortChoices& choices, QWidget* owner = nullptr);
// The same for the choices already in RegressionState::Filtersort.
bool AcceptSelection(shell::Workspace& ws, QWidget* owner = nullptr);

// Opens SharedRecordset on the clauses already stored.
void OpenSelection(shell::Workspace& ws);

enum SelectionText : int { kTextFirstCaption = 1813, kTextFirstValueMessage = 1829 };

}  // namespace quorvane::regression
