#pragma once
// The program's three databases: the velocity/frequency criteria
// (VFCurves.mdb), the e-mail address book (AutoCall.mdb) and the report
// headings (Headings.mdb). The files keep their historical names but hold
// SQLite 3 databases, reached through QtSql.
//
// Each creator builds its database in a temporary file next to `path` and
// renames it into place only once it is complete, so a failed creation leaves
// neither a half-made database nor a temporary file behind. The creators do
// not show anything; the caller words the message from DatabaseResult::error.
//
// Column types: 16-bit integers are INTEGER columns with a CHECK on the
// 16-bit range, single-precision values are REAL columns holding
// double(float(v)), texts are TEXT columns with a CHECK on their length in
// characters where the table has a size. Texts are stored as UTF-8.

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "shell/DatabaseFiles.h"

namespace quorvane::shell {

// Creates the criteria database: tables "Titles", "Set 1 Curves",
// "Set 2 Curves" and "Set 3 Curves", seeded with the seven standard criteria
// (7 title rows and 2,996 curve rows). `path` must not exist yet.
DatabaseResult Create_VFCurvesDatabase(const QString& path);

// Creates the empty address book: table "Contacts" with "Selected" text(1),
// "First Name" text(20), "Last Name" text(20), "Company" text(50) and
// "Email" text(30). "Email" is required: a row without it (or with an empty
// one) is refused, as is any text longer than its field. `path` must not
// exist yet.
DatabaseResult Create_AutoCallDatabase(const QString& path);

// Creates the empty headings database: table "Auto Headings" with "Code" and
// "Heading1".."Heading6", each text(50), none required. `path` must not exist
// yet.
DatabaseResult Create_Headings(const QString& path);

// The standard criteria as plain data.
struct CriterionTitle {
  int16_t Index;
  QString Criteria;
  QString Title;
  int16_t StartFrequency;
  int16_t EndFrequency;
};

struct CurvePoint {
  int16_t Index;
  float Frequency;
  float Amplitude;
};

// The seven rows of "Titles", in Index order 0 to 6.
std::vector<CriterionTitle> StandardCriteriaTitles();

// The rows of "Set 1 Curves", "Set 2 Curves" and "Set 3 Curves", each in the
// order they are added: criterion by criterion, each curve in ascending point
// order, the three placeholder rows of criterion 6 last.
std::array<std::vector<CurvePoint>, 3> StandardCurveRows();

}  // namespace quorvane::shell
