/*
 * Builds three SQLite databases and computes the standard criteria curves that seed one of them.
 * Each creator hands CreateDatabaseFile a builder that runs inside one transaction and passes
 * column lists to CreateTables. For the criteria database, FillCriteria then inserts the title
 * rows and the curve rows, which StandardCurveRows computes in memory through WorkingCurves, one
 * criterion at a time. Failures travel upwards as non-empty strings, so the first one rolls back
 * the transaction and the temporary file is discarded. Titles and curve rows are tied together
 * only by their Index value, so the two lists must change together.
 */
#include "shell/Databases.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace quorvane::shell {

namespace {

// Creates the tables in the order given and stops at the first failure, returning its description.
// Tables already made are not dropped here; that relies on the caller's InTransaction rolling
// back.
QString CreateTables(QSqlDatabase& db, const std::vector<std::pair<QString, std::vector<Column>>>& tables) {
  for (const auto& [name, columns] : tables)
    if (QString error = Execute(db, CreateTableStatement(name, columns)); !error.isEmpty()) return error;
  return {};
}

// Widening a float to double is exact, so narrowing the stored REAL again gives back the same
// float.
QVariant SingleValue(float value) { return QVariant(static_cast<double>(value)); }

// ---------------------------------------------------------------------------
// The criteria

const QString kTitles = QStringLiteral("Titles");

// These three names are used both to create the tables and to insert into them, so the two
// statements cannot drift apart. For set 2 they give "Set 2 Curves", "Set 2 Frequency" and "Set 2
// (Amplitude)"; the spaces and parentheses work only because the statement builders quote
// identifiers.
QString CurveTable(int set) { return QStringLiteral("Set %1 Curves").arg(set); }
QString CurveFrequency(int set) { return QStringLiteral("Set %1 Frequency").arg(set); }
QString CurveAmplitude(int set) { return QStringLiteral("Set %1 (Amplitude)").arg(set); }

std::vector<Column> TitleColumns() {
  return {{QStringLiteral("Index"), Column::Integer16},
          {QStringLiteral("Criteria"), Column::Text, 40},
          {QStringLiteral("Title"), Column::Text, 80},
          {QStringLiteral("Start Frequency (Hz)"), Column::Integer16},
          {QStringLiteral("End Frequency (Hz)"), Column::Integer16}};
}

std::vector<Column> CurveColumns(int set) {
  return {{QStringLiteral("Index"), Column::Integer16},
          {CurveFrequency(set), Column::Single},
          {CurveAmplitude(set), Column::Single}};
}

// 2π as the standard curves have always used it.
constexpr double kTwoPi = 6.28318;
// Sizes the arrays and ends the loops; it also matches the end frequency of 250 in the standard
// titles.
constexpr int kLastPoint = 250;

// Marks the one place where a formula's double result is rounded to float.
float Single(double value) { return static_cast<float>(value); }

// The working tables of one criterion: frequency and amplitude of points
// 0..250 of up to three curves. Point 0 is never written.
struct WorkingCurves {
  struct Point {
    float frequency = 0.0f;
    float amplitude = 0.0f;
  };
  // One slot more than kLastPoint, so that point k sits at index k. Nothing checks bounds: c must
  // be 1 to 3 and k 0 to 250.
  std::array<std::array<Point, kLastPoint + 1>, 3> curve{};

  // Sets point k of curve c (1-based) at frequency k Hz.
  void Set(int c, int k, float amplitude) { curve[c - 1][k] = {static_cast<float>(k), amplitude}; }
  // For points whose frequency is not their own number, such as point 3 of the first USBM curve at
  // 2.66667 Hz.
  void SetAt(int c, int k, float frequency, float amplitude) { curve[c - 1][k] = {frequency, amplitude}; }
  float Amplitude(int c, int k) const { return curve[c - 1][k].amplitude; }
};

// Adds points firstPoint to 250 of the first `curves` curves, curve 1 going to set 1 and so on.
// Here c counts from 0, unlike in Set. A firstPoint below the first point filled would add rows of
// zeros.
void Append(std::array<std::vector<CurvePoint>, 3>& rows, int16_t index, const WorkingCurves& work, int curves,
            int firstPoint) {
  for (int c = 0; c < curves; ++c)
    for (int k = firstPoint; k <= kLastPoint; ++k)
      rows[c].push_back({index, work.curve[c][k].frequency, work.curve[c][k].amplitude});
}

// Needs the tables to exist, because preparing an insert resolves its table and column names. Both
// queries are local, so they are gone before InTransaction commits or rolls back.
QString FillCriteria(QSqlDatabase& db) {
  QSqlQuery titles(db);
  if (!titles.prepare(InsertStatement(kTitles, {QStringLiteral("Index"), QStringLiteral("Criteria"),
                                                QStringLiteral("Title"), QStringLiteral("Start Frequency (Hz)"),
                                                QStringLiteral("End Frequency (Hz)")})))
    return Describe(titles.lastError());
  for (const CriterionTitle& title : StandardCriteriaTitles()) {
    // Positions count from 0 and follow the column order given to InsertStatement; reordering one
    // without the other would put values in the wrong columns.
    titles.bindValue(0, static_cast<int>(title.Index));
    titles.bindValue(1, title.Criteria);
    titles.bindValue(2, title.Title);
    titles.bindValue(3, static_cast<int>(title.StartFrequency));
    titles.bindValue(4, static_cast<int>(title.EndFrequency));
    if (!titles.exec()) return Describe(titles.lastError());
  }

  const auto curves = StandardCurveRows();
  // One prepared insert serves all rows of a set. Sets count from 1 in the table names but from 0
  // in the array.
  for (int set = 1; set <= 3; ++set) {
    QSqlQuery insert(db);
    if (!insert.prepare(InsertStatement(CurveTable(set), {QStringLiteral("Index"), CurveFrequency(set),
                                                          CurveAmplitude(set)})))
      return Describe(insert.lastError());
    for (const CurvePoint& point : curves[set - 1]) {
      insert.bindValue(0, static_cast<int>(point.Index));
      insert.bindValue(1, SingleValue(point.Frequency));
      insert.bindValue(2, SingleValue(point.Amplitude));
      if (!insert.exec()) return Describe(insert.lastError());
    }
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Standard criteria

std::vector<CriterionTitle> StandardCriteriaTitles() {
  // "Criterio de Prevención de daños": plain text around the
  // two accented letters (243 and 241 of the ANSI code page).
  const QString spanishTitle = QStringLiteral("Criterio de Prevenci") + QChar(243) + QStringLiteral("n de da") +
                               QChar(241) + QStringLiteral("os");
  // The start frequencies 2 and 4 agree with the first points stored for criteria 2 and 3. Texts
  // must fit the 40 and 80 characters of their columns, or the insert fails and no database is
  // created.
  return {
      {0, QStringLiteral("USBM RI 8507"),
       QStringLiteral("Particle Velocity Versus Frequency - USBM Limits (RI 8507, 1980)"), 1, 250},
      {1, QStringLiteral("OSM CFR 30"), QStringLiteral("Particle Velocity Versus Frequency - OSM Limits (CFR 30, 1987)"),
       1, 250},
      {2, QStringLiteral("BS6472 (British)"),
       QStringLiteral("Particle Velocity Versus Frequency - BS6472 : Z Axis : Curve 60"), 2, 250},
      {3, QStringLiteral("BS7385 (British)"), QStringLiteral("Particle Velocity Versus Frequency - BS7385 Part 2"), 4,
       250},
      {4, QStringLiteral("Criterio de Prevenci (Spanish)"), spanishTitle, 1, 250},
      {5, QStringLiteral("DIN 4150"), QStringLiteral("DIN 4150"), 1, 250},
      {6, QStringLiteral("No Criteria"), QStringLiteral("Particle Velocity Versus Frequency"), 1, 250},
  };
}

// Every formula is evaluated in double precision from left to right and then
// rounded to single precision; constant amplitudes and fixed frequencies are
// float literals.
std::array<std::vector<CurvePoint>, 3> StandardCurveRows() {
  std::array<std::vector<CurvePoint>, 3> rows;
  for (auto& table : rows) table.reserve(1250);

  {  // 0: USBM RI 8507, two curves from 1 Hz.
    WorkingCurves w;
    for (int k = 1; k <= kLastPoint; ++k) {
      // Making d a double keeps the whole product in double. Regrouping the constants could change
      // the last bit of the stored float.
      const double d = k;
      // Point 2 gives 2 * 6.28318 * 0.03 = 0.37699. Point 3 is moved to 2.66667 Hz, where the flat
      // 0.5 begins, and frequencies still ascend. The second slope starts at point 11 with
      // 0.55292.
      if (k <= 2)
        w.Set(1, k, Single(d * kTwoPi * 0.03));
      else if (k == 3)
        w.SetAt(1, k, 2.66667f, 0.5f);
      else if (k <= 10)
        w.Set(1, k, 0.5f);
      else if (k <= 39)
        w.Set(1, k, Single(d * kTwoPi * 0.008));
      else
        w.Set(1, k, 2.0f);

      if (k <= 3)
        w.Set(2, k, Single(d * kTwoPi * 0.03));
      else if (k <= 15)
        w.Set(2, k, 0.75f);
      else if (k <= 39)
        w.Set(2, k, Single(d * kTwoPi * 0.008));
      else
        w.Set(2, k, 2.0f);
    }
    Append(rows, 0, w, 2, 1);
  }

  {  // 1: OSM CFR 30, one curve from 1 Hz.
    WorkingCurves w;
    for (int k = 1; k <= kLastPoint; ++k) {
      const double d = k;
      // The slope reaches 0.74896 at point 4, just under the flat 0.75; the next one runs from
      // 0.79922 at point 12 to 1.93145 at point 29.
      if (k <= 4)
        w.Set(1, k, Single(d * kTwoPi * 0.0298));
      else if (k <= 11)
        w.Set(1, k, 0.75f);
      else if (k <= 29)
        w.Set(1, k, Single(d * kTwoPi * 0.0106));
      else
        w.Set(1, k, 2.0f);
    }
    Append(rows, 1, w, 1, 1);
  }

  {  // 2: BS6472, one curve from point 2; points 2 to 7 at fixed frequencies.
    WorkingCurves w;
    constexpr std::array<float, 6> frequency{2.0f, 2.5f, 3.15f, 4.0f, 5.0f, 6.3f};
    constexpr std::array<float, 6> amplitude{1.880315f, 1.344094f, 0.949606f, 0.663779f, 0.531496f, 0.422835f};
    // Point 2 takes element 0 (2 Hz) and point 7 element 5 (6.3 Hz); from point 8 on, the
    // frequency equals the point number again.
    for (int k = 2; k <= 7; ++k) w.SetAt(1, k, frequency[k - 2], amplitude[k - 2]);
    for (int k = 8; k <= kLastPoint; ++k) w.Set(1, k, 0.333071f);
    Append(rows, 2, w, 1, 2);
  }

  {  // 3: BS7385, two curves from 4 Hz.
    WorkingCurves w;
    for (int k = 4; k <= kLastPoint; ++k) {
      w.Set(1, k, 1.968504f);
      // Both ramps are offsets from their first point: point 4 gives 0.590551, point 14 gives
      // 0.769511 and point 15 restarts at 0.787402.
      if (k <= 14)
        w.Set(2, k, Single(static_cast<double>(k - 4) * 0.017896 + 0.590551));
      else if (k <= 39)
        w.Set(2, k, Single(static_cast<double>(k - 15) * 0.047244 + 0.787402));
      else
        w.Set(2, k, 1.968504f);
    }
    Append(rows, 3, w, 2, 4);
  }

  {  // 4: the Spanish damage-prevention criterion, three curves from 1 Hz (mm/s over 25.4).
    WorkingCurves w;
    constexpr std::array<float, 3> low{0.15748f, 0.35433f, 0.7874f};
    constexpr std::array<double, 3> factor{0.0424413, 0.095493, 0.21220659};
    constexpr std::array<float, 3> high{0.7874f, 1.77165f, 3.937f};
    for (int c = 1; c <= 3; ++c)
      for (int k = 1; k <= kLastPoint; ++k) {
        // For curve 1, point 16 gives 16 * 6.28318 * 0.0424413 / 25.4 = 0.16798, a little above
        // the flat 0.15748 before it.
        if (k <= 15)
          w.Set(c, k, low[c - 1]);
        else if (k <= 74)
          w.Set(c, k, Single(static_cast<double>(k) * kTwoPi * factor[c - 1] / 25.4));
        else
          w.Set(c, k, high[c - 1]);
      }
    Append(rows, 4, w, 3, 1);
  }

  {  // 5: DIN 4150, three curves from 1 Hz (mm/s over 25.4), flat above 100 Hz.
    WorkingCurves w;
    constexpr std::array<double, 3> base{3.0, 5.0, 20.0};
    constexpr std::array<double, 3> slope1{0.125, 0.25, 0.5};
    constexpr std::array<double, 3> mid{8.0, 15.0, 40.0};
    constexpr std::array<double, 3> slope2{0.04, 0.1, 0.2};
    for (int c = 1; c <= 3; ++c)
      for (int k = 1; k <= kLastPoint; ++k) {
        const int i = c - 1;
        // The pieces join: for curve 1, point 50 gives (40 * 0.125 + 3) / 25.4 = 8 / 25.4, which
        // is where mid starts, and point 100 gives 10 / 25.4. Later points copy point 100, so the
        // loop must run upwards.
        if (k <= 10)
          w.Set(c, k, Single(base[i] / 25.4));
        else if (k <= 50)
          w.Set(c, k, Single((static_cast<double>(k - 10) * slope1[i] + base[i]) / 25.4));
        else if (k <= 100)
          w.Set(c, k, Single((static_cast<double>(k - 50) * slope2[i] + mid[i]) / 25.4));
        else
          w.Set(c, k, w.Amplitude(c, 100));
      }
    Append(rows, 5, w, 3, 1);
  }

  // 6: No Criteria, one placeholder row in each curve table.
  for (auto& table : rows) table.push_back({6, 0.0f, 0.0f});
  // By criterion, set 1 now holds 250 + 250 + 249 + 247 + 250 + 250 + 1 = 1,497 rows; set 2 holds
  // 998 and set 3 holds 501.
  return rows;
}

// ---------------------------------------------------------------------------
// Creators

DatabaseResult Create_VFCurvesDatabase(const QString& path) {
  // Without the replace argument, an existing file at `path` is refused and left untouched.
  return CreateDatabaseFile(path, [](QSqlDatabase& db) {
    return InTransaction(db, [&db]() -> QString {
      if (QString error = CreateTables(db, {{kTitles, TitleColumns()},
                                            {CurveTable(1), CurveColumns(1)},
                                            {CurveTable(2), CurveColumns(2)},
                                            {CurveTable(3), CurveColumns(3)}});
          !error.isEmpty())
        return error;
      return FillCriteria(db);
    });
  });
}

DatabaseResult Create_AutoCallDatabase(const QString& path) {
  return CreateDatabaseFile(path, [](QSqlDatabase& db) {
    return InTransaction(db, [&db]() {
      // The trailing true makes Email required, which adds NOT NULL and a minimum length of 1. The
      // other columns accept NULL and empty text.
      return CreateTables(db, {{QStringLiteral("Contacts"),
                                {{QStringLiteral("Selected"), Column::Text, 1},
                                 {QStringLiteral("First Name"), Column::Text, 20},
                                 {QStringLiteral("Last Name"), Column::Text, 20},
                                 {QStringLiteral("Company"), Column::Text, 50},
                                 {QStringLiteral("Email"), Column::Text, 30, true}}}});
    });
  });
}

DatabaseResult Create_Headings(const QString& path) {
  return CreateDatabaseFile(path, [](QSqlDatabase& db) {
    std::vector<Column> columns{{QStringLiteral("Code"), Column::Text, 50}};
    for (int n = 1; n <= 6; ++n) columns.push_back({QStringLiteral("Heading%1").arg(n), Column::Text, 50});
    return InTransaction(db, [&]() { return CreateTables(db, {{QStringLiteral("Auto Headings"), columns}}); });
  });
}

}  // namespace quorvane::shell
