#pragma once
// The regression selection options the check tools share:
//   --sort I,J      List2: the captions of rows I, J (0-8), in order
//   --descending    Check2 rather than Check1
//   --filter ROW:OP:VALUE   row ROW (0-8) in use with operator OP (one of
//                   = < > <= >= <>) and VALUE, everything after the second
//                   colon ("2:=:9:05")
//   --or            Check4 rather than Check3
// They are set as the filter and sort window's choices, which its Accept
// then turns into the selection.

#include <QString>
#include <QStringList>

#include "shell/RegressionState.h"

namespace quorvane::tools {

// False with `error` said when an option is malformed.
inline bool ApplySelectionOptions(const QString& sort, bool descending, const QStringList& filters, bool orJoin,
                                  const QStringList& captions, shell::FilterSortChoices& choices, QString& error) {
  choices = shell::FilterSortChoices{};
  if (!sort.isEmpty()) {
    for (const QString& part : sort.split(QLatin1Char(','))) {
      bool ok = false;
      const int row = part.trimmed().toInt(&ok);
      if (!ok || row < 0 || row >= captions.size()) {
        error = QStringLiteral("--sort takes field rows 0 to 8, separated by commas");
        return false;
      }
      choices.SortFields << captions[row];
    }
    if (choices.SortFields.size() > 3) {
      error = QStringLiteral("--sort takes at most three fields");
      return false;
    }
  }
  choices.Ascending = !descending;
  choices.JoinAnd = !orJoin;
  static const QStringList kOperators = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                         QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
  int used = 0;
  for (const QString& f : filters) {
    const qsizetype first = f.indexOf(QLatin1Char(':'));
    const qsizetype second = first < 0 ? -1 : f.indexOf(QLatin1Char(':'), first + 1);
    bool ok = false;
    const int row = first < 0 ? -1 : f.left(first).toInt(&ok);
    const int op = second < 0 ? -1 : static_cast<int>(kOperators.indexOf(f.mid(first + 1, second - first - 1)));
    if (!ok || row < 0 || row > 8 || op < 0) {
      error = QStringLiteral("--filter takes ROW:OP:VALUE with ROW 0 to 8 and OP one of = < > <= >= <>");
      return false;
    }
    shell::FilterRowChoice& r = choices.Rows[static_cast<size_t>(row)];
    if (!r.Used) ++used;
    r.Used = true;
    r.Operator = op;
    r.Value = f.mid(second + 1);
  }
  if (used > 3) {
    error = QStringLiteral("at most three --filter rows");
    return false;
  }
  return true;
}

}  // namespace quorvane::tools
