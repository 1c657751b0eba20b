#pragma once
// The regression database file: one project's blasts in table "Data" and six
// project lines in table "Company", an SQLite 3 file under a ".REG" name.
//
// - Creation builds the whole file aside and renames it into place, so a
//   failure leaves nothing and an existing file is replaced only by a
//   complete new one.
// - Every regression command opens a file through OpenRegressionDatabase:
//   a missing file is never created (3024), a file that is not ours is never
//   written (3343), and a file of the older layout (no "Total Charge") is
//   brought up to date only when the user agrees.

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "shell/DatabaseFiles.h"
#include "shell/Recordsets.h"

namespace quorvane::shell {
struct Workspace;
}

namespace quorvane::regression {

inline const QString kDataTable = QStringLiteral("Data");
inline const QString kCompanyTable = QStringLiteral("Company");
inline const QString kTotalCharge = QStringLiteral("Total Charge");

// The fields of "Data" and of "Company", in creation order.
const std::vector<shell::Column>& DataColumns();
const std::vector<shell::Column>& CompanyColumns();

// Creates an empty database of the current layout at `path`. `replace`: the
// user agreed to replace an existing file. Throws RuntimeError on failure
// (3000 with the reason); nothing is left behind.
void CreateRegressionDatabase(const QString& path, bool replace = false);

// Whether "Data" has the field "Total Charge" (compared exactly).
bool HasCurrentLayout(const shell::Database& db);
// Appends "Total Charge" as the last field of "Data"; every record holds Null.
void UpgradeLayout(shell::Database& db);

// Opens `path` for a regression command. A file of the older layout is
// upgraded when `agree` returns true; otherwise nothing is changed and the
// result is empty. Throws RuntimeError 3024, 3343 or 3051 as
// shell::Database::Open does.
std::shared_ptr<shell::Database> OpenRegressionDatabase(const QString& path, const std::function<bool()>& agree);

// The same with the question 1184 asked through the workspace's messages.
std::shared_ptr<shell::Database> OpenRegressionDatabase(shell::Workspace& ws, const QString& path,
                                                        QWidget* owner = nullptr);

// The six lines of the first row of "Company" (empty where Null or absent).
std::array<QString, 6> CompanyLines(const shell::Database& db);

enum RegressionFileText : int { kTextUpgradeQuestion = 1184 };

}  // namespace quorvane::regression
