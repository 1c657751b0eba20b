// The criteria, address-book and headings databases as created on first start.

#include "shell/Databases.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

#include <sys/resource.h>

#include <csignal>
#include <map>
#include <optional>
#include <utility>

namespace quorvane::shell {
namespace {

// The SQL driver plugins need an application object.
void EnsureApplication() {
  // Qt allows one application object per process, so an existing one is reused.
  if (QCoreApplication::instance()) return;
  // QCoreApplication keeps a reference to argc and the argv pointer for its whole life, so these
  // are static and not locals that end with the call.
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

// Opens an existing database for checking; the connection goes away with it.
class Opened {
 public:
  // Qt registers connections globally by name, and adding a name again replaces the old
  // connection. The UUID lets several Opened objects exist in one process without disturbing each
  // other.
  explicit Opened(const QString& path)
      : name_(QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    // This handle ends with the constructor. Only the name is kept, because removeDatabase needs
    // all handles to the connection gone.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
    ok_ = db.open();
  }
  ~Opened() {
    // The false argument keeps Qt from reopening a closed connection. The temporary handle is
    // destroyed at the end of this statement, so none is left when the connection is removed on
    // the next line.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
  }
  bool ok() const { return ok_; }
  QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

  // Runs a statement with bound values; returns the error text, empty on success.
  QString Exec(const QString& sql, const QVariantList& values = {}) const {
    QSqlQuery q(db());
    // The appended space makes the result non-empty even if the driver supplies no error text, so
    // a comparison with "" still sees the failure.
    if (!q.prepare(sql)) return q.lastError().text() + QStringLiteral(" ");
    // Positional binding counts from 0, so values must follow the order of the question marks.
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) return q.lastError().text() + QStringLiteral(" ");
    return {};
  }

  // All rows of a query, each as a list of values.
  std::vector<QVariantList> Rows(const QString& sql, const QVariantList& values = {}) const {
    std::vector<QVariantList> rows;
    QSqlQuery q(db());
    // EXPECT and not ASSERT, because a fatal gtest assertion can only be used in a function
    // returning void. After a failure the caller gets whatever rows were read, possibly none.
    EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    while (q.next()) {
      QVariantList row;
      for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
      rows.push_back(row);
    }
    return rows;
  }

  long long Count(const QString& sql, const QVariantList& values = {}) const {
    auto rows = Rows(sql, values);
    // -1 means the query returned no row at all, which keeps a failed query apart from a real
    // count of 0.
    return rows.empty() ? -1 : rows.front().front().toLongLong();
  }

  // Column names and declared types of a table, in order.
  std::vector<std::pair<QString, QString>> Columns(const QString& table) const {
    std::vector<std::pair<QString, QString>> columns;
    QString quoted = table;
    // The name goes inside a single-quoted SQL literal, so a quote in it is doubled: a'b becomes
    // a''b.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    for (const auto& row : Rows(QStringLiteral("SELECT name, type FROM pragma_table_info('%1') ORDER BY cid").arg(quoted)))
      columns.emplace_back(row[0].toString(), row[1].toString());
    return columns;
  }

  QStringList Tables() const {
    QStringList names;
    // No filter on the type, so an explicitly created index, view or trigger would also be listed.
    // Tests that expect only table names therefore rule those out too.
    for (const auto& row : Rows(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")))
      names << row[0].toString();
    return names;
  }

 private:
  QString name_;
  bool ok_ = false;
};

// Gives each test its own temporary folder and checks afterwards that the code under test left no
// database connection registered.
class DatabasesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }

  void SetUp() override {
    // A fatal failure here keeps the test body from running without a usable folder.
    ASSERT_TRUE(dir_.isValid());
    // Taken before the test body. Opened objects local to the body are destroyed before TearDown
    // compares, so they do not count as leftovers.
    connectionsBefore_ = QSqlDatabase::connectionNames();
  }
  void TearDown() override {
    // Every creator removes its own connection.
    EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore_);
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Hidden and system entries are included so that a leftover journal or temporary file shows up.
  // The list comes back sorted by name, which the comparisons in the tests rely on.
  QStringList FolderEntries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir_;
  QStringList connectionsBefore_;
};

// A shared criteria database, built once for the read-only checks.
class CriteriaDatabaseTest : public ::testing::Test {
 protected:
  // Runs once for the suite. The tests share this one database, so they must only read from it;
  // tests that insert rows use DatabasesTest and a file of their own.
  static void SetUpTestSuite() {
    EnsureApplication();
    dir_ = new QTemporaryDir;
    ASSERT_TRUE(dir_->isValid());
    const DatabaseResult r = Create_VFCurvesDatabase(dir_->filePath(QStringLiteral("VFCurves.mdb")));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    db_ = new Opened(dir_->filePath(QStringLiteral("VFCurves.mdb")));
    ASSERT_TRUE(db_->ok());
  }
  static void TearDownTestSuite() {
    // The connection is closed before the folder holding its file is deleted. Deleting a null
    // pointer does nothing, so this also works when the setup stopped early.
    delete db_;
    db_ = nullptr;
    delete dir_;
    dir_ = nullptr;
  }

  // The amplitude of curve `set` of criterion `index` at `frequency`, if there is such a row.
  static std::optional<float> Amplitude(int set, int index, float frequency) {
    // arg replaces every %1 at once, so the set number lands in the table name and both column
    // names. The frequency is widened to double just like the stored singles, so equality is
    // exact: 2.66667f finds its row, while the double 2.66667 would not.
    const auto rows = db_->Rows(QStringLiteral("SELECT \"Set %1 (Amplitude)\" FROM \"Set %1 Curves\" "
                                               "WHERE \"Index\" = ? AND \"Set %1 Frequency\" = ?")
                                    .arg(set),
                                {index, static_cast<double>(frequency)});
    // Two rows for the same criterion and frequency would make the curve ambiguous.
    EXPECT_LE(rows.size(), 1u);
    // An empty optional tells a missing row from a row whose amplitude is 0.
    if (rows.empty()) return std::nullopt;
    return static_cast<float>(rows.front().front().toDouble());
  }

  static long long Rows(int set, int index) {
    return db_->Count(QStringLiteral("SELECT COUNT(*) FROM \"Set %1 Curves\" WHERE \"Index\" = ?").arg(set), {index});
  }

  // Static because SetUpTestSuite runs without a fixture object, and each test gets a new fixture
  // object.
  static QTemporaryDir* dir_;
  static Opened* db_;
};

QTemporaryDir* CriteriaDatabaseTest::dir_ = nullptr;
Opened* CriteriaDatabaseTest::db_ = nullptr;

// The accented letters are written as UTF-8 byte escapes, so the title does not depend on the
// encoding the compiler assumes for the source.
const QString kSpanishTitle = QString::fromUtf8("Criterio de Prevenci\xC3\xB3n de da\xC3\xB1os");

// ---------------------------------------------------------------------------
// Criteria database

TEST_F(CriteriaDatabaseTest, HasTheFourTablesWithTheirFieldsInOrder) {
  // Sorted by name, not by creation. As the list covers every schema entry, it also shows that no
  // separate index or trigger exists.
  EXPECT_EQ(db_->Tables(), (QStringList{"Set 1 Curves", "Set 2 Curves", "Set 3 Curves", "Titles"}));
  using Columns = std::vector<std::pair<QString, QString>>;
  EXPECT_EQ(db_->Columns("Titles"), (Columns{{"Index", "INTEGER"},
                                             {"Criteria", "TEXT"},
                                             {"Title", "TEXT"},
                                             {"Start Frequency (Hz)", "INTEGER"},
                                             {"End Frequency (Hz)", "INTEGER"}}));
  // Each curve table carries its own set number in its column names, so a query for one set does
  // not work on another without changing them.
  for (int set = 1; set <= 3; ++set) {
    EXPECT_EQ(db_->Columns(QStringLiteral("Set %1 Curves").arg(set)),
              (Columns{{"Index", "INTEGER"},
                       {QStringLiteral("Set %1 Frequency").arg(set), "REAL"},
                       {QStringLiteral("Set %1 (Amplitude)").arg(set), "REAL"}}));
  }
}

TEST_F(CriteriaDatabaseTest, TitlesHoldTheSevenStandardCriteria) {
  // Ordering by rowid gives the order of insertion, so the position of each criterion is tested as
  // well as its content.
  const auto rows = db_->Rows(QStringLiteral("SELECT \"Index\", \"Criteria\", \"Title\", \"Start Frequency (Hz)\", "
                                             "\"End Frequency (Hz)\", typeof(\"Index\") FROM \"Titles\" ORDER BY rowid"));
  const std::vector<QVariantList> expected{
      {0, "USBM RI 8507", "Particle Velocity Versus Frequency - USBM Limits (RI 8507, 1980)", 1, 250},
      {1, "OSM CFR 30", "Particle Velocity Versus Frequency - OSM Limits (CFR 30, 1987)", 1, 250},
      {2, "BS6472 (British)", "Particle Velocity Versus Frequency - BS6472 : Z Axis : Curve 60", 2, 250},
      {3, "BS7385 (British)", "Particle Velocity Versus Frequency - BS7385 Part 2", 4, 250},
      {4, "Criterio de Prevenci (Spanish)", kSpanishTitle, 1, 250},
      {5, "DIN 4150", "DIN 4150", 1, 250},
      {6, "No Criteria", "Particle Velocity Versus Frequency", 1, 250},
  };
  // Fatal, because the loop below indexes both lists with the same i.
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i][0].toInt(), expected[i][0].toInt());
    EXPECT_EQ(rows[i][1].toString(), expected[i][1].toString());
    EXPECT_EQ(rows[i][2].toString(), expected[i][2].toString());
    EXPECT_EQ(rows[i][3].toInt(), expected[i][3].toInt());
    EXPECT_EQ(rows[i][4].toInt(), expected[i][4].toInt());
    // SQLite lets a value's storage class differ from the declared column type, so the class is
    // checked on the stored value itself.
    EXPECT_EQ(rows[i][5].toString(), "integer");
  }
}

TEST_F(CriteriaDatabaseTest, SpanishTitleIsStoredAsUtf8) {
  EXPECT_EQ(db_->Rows("PRAGMA encoding").front().front().toString(), "UTF-8");
  // The cast to BLOB exposes the stored bytes, so the check does not depend on how the driver
  // decodes text.
  const auto rows = db_->Rows("SELECT hex(CAST(\"Title\" AS BLOB)), length(\"Title\") FROM \"Titles\" WHERE \"Index\" = 4");
  ASSERT_EQ(rows.size(), 1u);
  // SQLite's hex() writes capitals while toHex() writes small letters, hence toUpper.
  EXPECT_EQ(rows[0][0].toString(), QString::fromLatin1(kSpanishTitle.toUtf8().toHex().toUpper()));
  // length() counts characters: the title has 31, but 33 bytes, since each of its two accented
  // letters takes two.
  EXPECT_EQ(rows[0][1].toInt(), 31);
  // In the list of titles, the position equals the Index stored in the database.
  EXPECT_EQ(StandardCriteriaTitles()[4].Title, kSpanishTitle);
}

TEST_F(CriteriaDatabaseTest, RowCountsPerCriterionAndTable) {
  // The outer position is the set number less one, the inner one the criterion. A 0 means the
  // criterion has no curve in that set. The 247 rows of criterion 3 are the whole frequencies from
  // 4 to 250: 250 - 4 + 1.
  const std::array<std::array<long long, 7>, 3> expected{{
      {250, 250, 249, 247, 250, 250, 1},
      {250, 0, 0, 247, 250, 250, 1},
      {0, 0, 0, 0, 250, 250, 1},
  }};
  long long total = 0;
  for (int set = 1; set <= 3; ++set)
    for (int index = 0; index <= 6; ++index) {
      SCOPED_TRACE(testing::Message() << "set " << set << " criterion " << index);
      EXPECT_EQ(Rows(set, index), expected[set - 1][index]);
      total += Rows(set, index);
    }
  // The three sets add up to 1497 + 998 + 501.
  EXPECT_EQ(total, 2996);
  // Counts without a filter on Index, so rows with an index outside 0 to 6 would be noticed here.
  for (int set = 1; set <= 3; ++set)
    EXPECT_EQ(db_->Count(QStringLiteral("SELECT COUNT(*) FROM \"Set %1 Curves\"").arg(set)),
              static_cast<long long>(StandardCurveRows()[set - 1].size()));
}

TEST_F(CriteriaDatabaseTest, StoredRowsAreTheStandardRowsInOrderAsSingles) {
  const auto standard = StandardCurveRows();
  for (int set = 1; set <= 3; ++set) {
    SCOPED_TRACE(set);
    // No sorting by frequency: rowid order must equal the order of the standard rows, which the
    // reading test of each criterion also leans on.
    const auto rows = db_->Rows(QStringLiteral("SELECT \"Index\", \"Set %1 Frequency\", \"Set %1 (Amplitude)\", "
                                               "typeof(\"Index\"), typeof(\"Set %1 Frequency\"), "
                                               "typeof(\"Set %1 (Amplitude)\") FROM \"Set %1 Curves\" ORDER BY rowid")
                                    .arg(set));
    ASSERT_EQ(rows.size(), standard[set - 1].size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const CurvePoint& p = standard[set - 1][i];
      // Fatal checks stop at the first wrong row; otherwise one shifted row could report over a
      // thousand failures.
      ASSERT_EQ(rows[i][0].toInt(), p.Index) << i;
      // A single is stored as the double of that single, exactly.
      ASSERT_EQ(rows[i][1].toDouble(), static_cast<double>(p.Frequency)) << i;
      ASSERT_EQ(rows[i][2].toDouble(), static_cast<double>(p.Amplitude)) << i;
      // REAL columns would also accept text that is not a number, so the storage class is checked
      // for each value.
      ASSERT_EQ(rows[i][3].toString(), "integer");
      ASSERT_EQ(rows[i][4].toString(), "real");
      ASSERT_EQ(rows[i][5].toString(), "real");
    }
  }
}

TEST_F(CriteriaDatabaseTest, CurvesAscendInFrequencyWithinTheirRange) {
  const auto standard = StandardCurveRows();
  for (int set = 0; set < 3; ++set) {
    // Holds the previous frequency per criterion, so the check works even if rows of different
    // criteria were interleaved.
    std::map<int, float> last;
    for (const CurvePoint& p : standard[set]) {
      // The placeholder row of criterion 6 has frequency and amplitude 0 and would fail the range
      // checks below, so it is checked on its own and skipped.
      if (p.Index == 6) {
        EXPECT_EQ(p.Frequency, 0.0f);
        EXPECT_EQ(p.Amplitude, 0.0f);
        continue;
      }
      EXPECT_GE(p.Frequency, 1.0f);
      EXPECT_LE(p.Frequency, 250.0f);
      EXPECT_GT(p.Amplitude, 0.0f);
      if (last.count(p.Index)) {
        // Strictly greater, so a repeated frequency within one curve fails as well.
        EXPECT_GT(p.Frequency, last[p.Index]);
      }
      last[p.Index] = p.Frequency;
    }
    // After the loop the map holds the last frequency of each criterion present in the set. Each
    // such curve must reach exactly 250, wherever it starts.
    for (const auto& [index, frequency] : last) EXPECT_EQ(frequency, 250.0f) << "criterion " << index;
  }
}

TEST_F(CriteriaDatabaseTest, UsbmSpotValues) {
  // The start of the curve is frequency x 6.28318 x 0.03, so 2 Hz gives 0.3769908. At 3 Hz that
  // would be 0.5654862, which set 2 does store, but set 1 is already level at 0.5.
  EXPECT_EQ(Amplitude(1, 0, 1.0f), 0.1884954f);
  EXPECT_EQ(Amplitude(1, 0, 2.0f), 0.3769908f);
  EXPECT_EQ(Amplitude(1, 0, 2.66667f), 0.5f);
  EXPECT_EQ(Amplitude(1, 0, 3.0f), std::nullopt);  // point 3 of curve 1 lies at 2.66667 Hz
  EXPECT_EQ(Amplitude(1, 0, 4.0f), 0.5f);
  EXPECT_EQ(Amplitude(1, 0, 10.0f), 0.5f);
  // The second rise uses the factor 0.008 and runs up to 39 Hz. At 40 Hz it would give about
  // 2.011, but the curve is level at 2.0 from there.
  EXPECT_EQ(Amplitude(1, 0, 11.0f), 0.55291986f);
  EXPECT_EQ(Amplitude(1, 0, 39.0f), 1.9603522f);
  EXPECT_EQ(Amplitude(1, 0, 40.0f), 2.0f);
  EXPECT_EQ(Amplitude(1, 0, 250.0f), 2.0f);
  EXPECT_EQ(Amplitude(2, 0, 3.0f), 0.5654862f);
  // The second rise of set 2 begins later. At 15 Hz the 0.008 formula would give about 0.754, yet
  // the row still holds the level 0.75; 16 Hz is the first value here that follows the formula.
  EXPECT_EQ(Amplitude(2, 0, 15.0f), 0.75f);
  EXPECT_EQ(Amplitude(2, 0, 16.0f), 0.804247f);
  // Each formula in double precision, then rounded once to single.
  EXPECT_EQ(Amplitude(1, 0, 11.0f), static_cast<float>(11.0 * 6.28318 * 0.008));
  // The comparison is exact, so doing the multiplication in single precision could miss by the
  // last bit.
  EXPECT_EQ(Amplitude(2, 0, 3.0f), static_cast<float>(3.0 * 6.28318 * 0.03));
}

TEST_F(CriteriaDatabaseTest, OsmSpotValues) {
  // Values on both sides of each bend. 4 Hz fits 4 x 6.28318 x 0.0298, and 5 Hz is on the 0.75
  // level.
  EXPECT_EQ(Amplitude(1, 1, 4.0f), 0.7489551f);
  EXPECT_EQ(Amplitude(1, 1, 5.0f), 0.75f);
  EXPECT_EQ(Amplitude(1, 1, 12.0f), 0.7992205f);
  // 12 and 29 Hz both fit frequency x 6.28318 x 0.0106. At 30 Hz that would give about 1.998, so
  // the exact 2.0 shows that the upper level has begun.
  EXPECT_EQ(Amplitude(1, 1, 29.0f), 1.9314495f);
  EXPECT_EQ(Amplitude(1, 1, 30.0f), 2.0f);
}

TEST_F(CriteriaDatabaseTest, Bs6472StartsAtTwoHertz) {
  // An empty result means there is no row at 1 Hz, not that its amplitude is 0.
  EXPECT_EQ(Amplitude(1, 2, 1.0f), std::nullopt);
  const auto rows = db_->Rows("SELECT \"Set 1 Frequency\", \"Set 1 (Amplitude)\" FROM \"Set 1 Curves\" "
                              "WHERE \"Index\" = 2 ORDER BY rowid");
  ASSERT_EQ(rows.size(), 249u);
  // The first six points are fixed pairs, some at fractional frequencies, so position and
  // frequency are not related by a formula here.
  const std::array<std::pair<float, float>, 6> fixed{{{2.0f, 1.880315f},
                                                      {2.5f, 1.344094f},
                                                      {3.15f, 0.949606f},
                                                      {4.0f, 0.663779f},
                                                      {5.0f, 0.531496f},
                                                      {6.3f, 0.422835f}}};
  for (size_t i = 0; i < fixed.size(); ++i) {
    EXPECT_EQ(static_cast<float>(rows[i][0].toDouble()), fixed[i].first) << i;
    EXPECT_EQ(static_cast<float>(rows[i][1].toDouble()), fixed[i].second) << i;
  }
  // From the seventh row on, the frequencies are whole numbers and the amplitude is constant.
  // Position 6 is 8 Hz and position 248 is 250 Hz, which accounts for the 249 rows.
  for (size_t i = 6; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0].toDouble(), static_cast<double>(i + 2)) << i;
    EXPECT_EQ(static_cast<float>(rows[i][1].toDouble()), 0.333071f) << i;
  }
}

TEST_F(CriteriaDatabaseTest, Bs7385SpotValues) {
  // A count of 0, not a lookup at 1, 2 and 3 Hz, so a row at a fractional frequency below 4 would
  // be found too.
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM \"Set 2 Curves\" WHERE \"Index\" = 3 AND \"Set 2 Frequency\" < 4"), 0);
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM \"Set 1 Curves\" WHERE \"Index\" = 3 AND \"Set 1 Frequency\" < 4"), 0);
  EXPECT_EQ(Amplitude(1, 3, 4.0f), 1.968504f);
  EXPECT_EQ(Amplitude(1, 3, 250.0f), 1.968504f);
  EXPECT_EQ(Amplitude(2, 3, 4.0f), 0.590551f);
  // The first slope starts at 4 Hz, so 14 Hz is 10 steps of 0.017896 above 0.590551. Another step
  // would give 0.787407, but 15 Hz holds 0.787402, the start of the next segment.
  EXPECT_EQ(Amplitude(2, 3, 14.0f), 0.769511f);
  EXPECT_EQ(Amplitude(2, 3, 15.0f), 0.787402f);
  // From 15 Hz on, the step is 0.047244: 24 steps above 0.787402 give 1.921258 at 39 Hz. The level
  // 1.968504 begins at 40 Hz.
  EXPECT_EQ(Amplitude(2, 3, 39.0f), 1.921258f);
  EXPECT_EQ(Amplitude(2, 3, 40.0f), 1.968504f);
  EXPECT_EQ(Amplitude(2, 3, 14.0f), static_cast<float>(10.0 * 0.017896 + 0.590551));
}

TEST_F(CriteriaDatabaseTest, SpanishCriterionSpotValues) {
  // 15 Hz is the end of the low level and 16 Hz the first value on the slope, so a bend shifted by
  // one row would fail.
  EXPECT_EQ(Amplitude(1, 4, 15.0f), 0.15748f);
  EXPECT_EQ(Amplitude(1, 4, 16.0f), 0.1679788f);
  // Set 3 rises in proportion to frequency up to its last level: 3.937 x 74 / 75 gives 3.8845112.
  EXPECT_EQ(Amplitude(3, 4, 74.0f), 3.8845112f);
  EXPECT_EQ(Amplitude(3, 4, 75.0f), 3.937f);
  EXPECT_EQ(Amplitude(2, 4, 1.0f), 0.35433f);
  EXPECT_EQ(Amplitude(2, 4, 250.0f), 1.77165f);
  EXPECT_EQ(Amplitude(3, 4, 1.0f), 0.7874f);
  EXPECT_EQ(Amplitude(1, 4, 16.0f), static_cast<float>(16.0 * 6.28318 * 0.0424413 / 25.4));
}

TEST_F(CriteriaDatabaseTest, DinSpotValues) {
  // The same frequencies are read in all three sets, so curves stored in the wrong set would show
  // up: at each one the amplitude grows from set 1 to set 3.
  EXPECT_EQ(Amplitude(1, 5, 10.0f), 0.11811024f);
  EXPECT_EQ(Amplitude(2, 5, 10.0f), 0.19685039f);
  EXPECT_EQ(Amplitude(3, 5, 10.0f), 0.78740156f);
  EXPECT_EQ(Amplitude(1, 5, 50.0f), 0.31496063f);
  EXPECT_EQ(Amplitude(2, 5, 50.0f), 0.5905512f);
  EXPECT_EQ(Amplitude(3, 5, 50.0f), 1.5748031f);
  // From 100 Hz to the end all three curves are level, so each whole frequency is checked and not
  // just the ends. Whole numbers of this size are exact as floats, so the lookup finds each row.
  for (int k = 100; k <= 250; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Amplitude(1, 5, static_cast<float>(k)), 0.39370078f);
    EXPECT_EQ(Amplitude(2, 5, static_cast<float>(k)), 0.78740156f);
    EXPECT_EQ(Amplitude(3, 5, static_cast<float>(k)), 1.968504f);
  }
}

TEST_F(CriteriaDatabaseTest, NoCriteriaHasOnlyPlaceholders) {
  for (int set = 1; set <= 3; ++set) {
    const auto rows = db_->Rows(QStringLiteral("SELECT \"Set %1 Frequency\", \"Set %1 (Amplitude)\" FROM \"Set %1 Curves\" "
                                               "WHERE \"Index\" = 6")
                                    .arg(set));
    // Exactly one row, which the indexing below depends on.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toDouble(), 0.0);
    EXPECT_EQ(rows[0][1].toDouble(), 0.0);
    // What a reader draws: rows with an amplitude above 0.
    EXPECT_EQ(db_->Count(QStringLiteral("SELECT COUNT(*) FROM \"Set %1 Curves\" WHERE \"Index\" = 6 AND "
                                        "\"Set %1 (Amplitude)\" > 0")
                             .arg(set)),
              0);
  }
  // The placeholders are the last rows of each table.
  for (const auto& table : StandardCurveRows()) EXPECT_EQ(table.back().Index, 6);
}

TEST_F(DatabasesTest, CriteriaFieldsRefuseOversizedValues) {
  const QString path = Path("VFCurves.mdb");
  ASSERT_TRUE(Create_VFCurvesDatabase(path).ok);
  Opened db(path);
  ASSERT_TRUE(db.ok());
  const QString insert = "INSERT INTO \"Titles\" (\"Index\", \"Criteria\", \"Title\") VALUES (?, ?, ?)";
  // Both texts are exactly at their limit, 40 and 80 characters. The next two inserts go one
  // character over in one field each, so a refusal points at that field.
  EXPECT_EQ(db.Exec(insert, {7, QString(40, 'c'), QString(80, 't')}), "");
  EXPECT_NE(db.Exec(insert, {8, QString(41, 'c'), "t"}), "");
  EXPECT_NE(db.Exec(insert, {9, "c", QString(81, 't')}), "");
  // One above the largest signed 16-bit value. The smallest one, -32768, is accepted below. SQLite
  // integers hold far more, so the refusal comes from a rule in the table.
  EXPECT_NE(db.Exec(insert, {32768, "c", "t"}), "");
  EXPECT_EQ(db.Exec(insert, {-32768, "c", "t"}), "");
  // No field is required.
  EXPECT_EQ(db.Exec("INSERT INTO \"Set 1 Curves\" (\"Index\") VALUES (?)", {10}), "");
}

// ---------------------------------------------------------------------------
// Address book

TEST_F(DatabasesTest, AddressBookHasAnEmptyContactsTable) {
  const QString path = Path("AutoCall.mdb");
  const DatabaseResult r = Create_AutoCallDatabase(path);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.error.isEmpty());
  Opened db(path);
  ASSERT_TRUE(db.ok());
  EXPECT_EQ(db.Tables(), QStringList{"Contacts"});
  using Columns = std::vector<std::pair<QString, QString>>;
  EXPECT_EQ(db.Columns("Contacts"), (Columns{{"Selected", "TEXT"},
                                             {"First Name", "TEXT"},
                                             {"Last Name", "TEXT"},
                                             {"Company", "TEXT"},
                                             {"Email", "TEXT"}}));
  EXPECT_EQ(db.Count("SELECT COUNT(*) FROM Contacts"), 0);
  // table_info gives cid, name, type and notnull, so row 4, column 3 is the notnull flag of the
  // fifth field.
  EXPECT_EQ(db.Rows("PRAGMA table_info('Contacts')")[4][3].toInt(), 1);  // Email: NOT NULL
}

TEST_F(DatabasesTest, AddressBookRequiresEmailAndEnforcesSizes) {
  const QString path = Path("AutoCall.mdb");
  ASSERT_TRUE(Create_AutoCallDatabase(path).ok);
  Opened db(path);
  ASSERT_TRUE(db.ok());
  const QString all =
      "INSERT INTO \"Contacts\" (\"Selected\", \"First Name\", \"Last Name\", \"Company\", \"Email\") "
      "VALUES (?, ?, ?, ?, ?)";
  // Only an Email: accepted.
  EXPECT_EQ(db.Exec("INSERT INTO \"Contacts\" (\"Email\") VALUES (?)", {"a@example.com"}), "");
  // No Email, or an empty one: refused.
  EXPECT_NE(db.Exec("INSERT INTO \"Contacts\" (\"First Name\") VALUES (?)", {"Ann"}), "");
  // An empty QVariant is bound as NULL. The empty string on the next line needs its own rule,
  // because NOT NULL lets it through.
  EXPECT_NE(db.Exec(all, {"X", "Ann", "Lee", "Co", QVariant()}), "");
  EXPECT_NE(db.Exec(all, {"X", "Ann", "Lee", "Co", ""}), "");
  // 30 characters fit, 31 do not.
  const QString thirty = QString(18, 'a') + "@example.com";
  // 18 letters plus the 12 characters of "@example.com". Putting one more letter in front gives
  // the refused length of 31.
  ASSERT_EQ(thirty.size(), 30);
  EXPECT_EQ(db.Exec(all, {"X", "Ann", "Lee", "Co", thirty}), "");
  EXPECT_NE(db.Exec(all, {"X", "Ann", "Lee", "Co", "b" + thirty}), "");
  // The other sizes.
  EXPECT_NE(db.Exec(all, {"XX", "", "", "", "c@example.com"}), "");
  // All remaining limits are met at once, and an empty Selected is accepted too.
  EXPECT_EQ(db.Exec(all, {"", QString(20, 'f'), QString(20, 'l'), QString(50, 'c'), "d@example.com"}), "");
  // Each of these three inserts is one character too long in a single field and valid in the
  // others, so the refusal can be put down to that field.
  EXPECT_NE(db.Exec(all, {"", QString(21, 'f'), "", "", "e@example.com"}), "");
  EXPECT_NE(db.Exec(all, {"", "", QString(21, 'l'), "", "e@example.com"}), "");
  EXPECT_NE(db.Exec(all, {"", "", "", QString(51, 'c'), "e@example.com"}), "");
  // Sizes count characters, not bytes.
  EXPECT_EQ(db.Exec(all, {"", QString(20, QChar(0x00E9)), "", "", "f@example.com"}), "");
  // Four inserts were accepted: the one with only an Email, the 30-character address, the one with
  // full-length names and the accented one. Refused inserts must leave no row.
  EXPECT_EQ(db.Count("SELECT COUNT(*) FROM Contacts"), 4);
}

TEST_F(DatabasesTest, AddressBookRecipientQuery) {
  const QString path = Path("AutoCall.mdb");
  ASSERT_TRUE(Create_AutoCallDatabase(path).ok);
  Opened db(path);
  ASSERT_TRUE(db.ok());
  const QString insert = "INSERT INTO \"Contacts\" (\"Selected\", \"Email\") VALUES (?, ?)";
  EXPECT_EQ(db.Exec(insert, {"X", "one@example.com"}), "");
  EXPECT_EQ(db.Exec(insert, {"", "two@example.com"}), "");
  // NULL = 'X' is not true in SQL, so an unset Selected is left out just like an empty one.
  EXPECT_EQ(db.Exec(insert, {QVariant(), "three@example.com"}), "");
  EXPECT_EQ(db.Exec(insert, {"X", "four@example.com"}), "");
  QStringList recipients;
  // Declared after db and therefore destroyed first, so no query is left on the connection when
  // Opened removes it.
  QSqlQuery q(db.db());
  ASSERT_TRUE(q.exec("SELECT * FROM Contacts WHERE Selected = 'X'")) << q.lastError().text().toStdString();
  while (q.next()) recipients << q.value("Email").toString();
  // The query has no ORDER BY; the expected list relies on SQLite scanning this table in order of
  // insertion.
  EXPECT_EQ(recipients, (QStringList{"one@example.com", "four@example.com"}));
}

// ---------------------------------------------------------------------------
// Headings

TEST_F(DatabasesTest, HeadingsHasAnEmptyAutoHeadingsTable) {
  const QString path = Path("Headings.mdb");
  const DatabaseResult r = Create_Headings(path);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  Opened db(path);
  ASSERT_TRUE(db.ok());
  EXPECT_EQ(db.Tables(), QStringList{"Auto Headings"});
  using Columns = std::vector<std::pair<QString, QString>>;
  // Columns are compared in order, so a heading that changes place fails even if all the names are
  // there.
  EXPECT_EQ(db.Columns("Auto Headings"), (Columns{{"Code", "TEXT"},
                                                  {"Heading1", "TEXT"},
                                                  {"Heading2", "TEXT"},
                                                  {"Heading3", "TEXT"},
                                                  {"Heading4", "TEXT"},
                                                  {"Heading5", "TEXT"},
                                                  {"Heading6", "TEXT"}}));
  EXPECT_EQ(db.Count("SELECT COUNT(*) FROM \"Auto Headings\""), 0);
}

TEST_F(DatabasesTest, HeadingsFieldsHoldFiftyCharacters) {
  const QString path = Path("Headings.mdb");
  ASSERT_TRUE(Create_Headings(path).ok);
  Opened db(path);
  ASSERT_TRUE(db.ok());
  QStringList names{"Code"};
  for (int n = 1; n <= 6; ++n) names << QStringLiteral("Heading%1").arg(n);
  // The limit is tried on each column separately, so a single column lacking its rule is found and
  // named in the trace.
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    // A column name cannot be bound as a parameter, so it is put into the statement text; only the
    // value is bound.
    const QString insert = QStringLiteral("INSERT INTO \"Auto Headings\" (\"%1\") VALUES (?)").arg(name);
    EXPECT_EQ(db.Exec(insert, {QString(50, 'h')}), "");
    EXPECT_NE(db.Exec(insert, {QString(51, 'h')}), "");
  }
  // Codes may repeat and may be empty; no field is required.
  const QString code = "INSERT INTO \"Auto Headings\" (\"Code\", \"Heading1\") VALUES (?, ?)";
  EXPECT_EQ(db.Exec(code, {"A", "first"}), "");
  // The same code a second time: a unique index or primary key on Code would refuse it.
  EXPECT_EQ(db.Exec(code, {"A", "second"}), "");
  EXPECT_EQ(db.Exec(code, {QVariant(), "third"}), "");
  // A row in which every column is NULL, since no defaults are supplied by the statement.
  EXPECT_EQ(db.Exec("INSERT INTO \"Auto Headings\" DEFAULT VALUES"), "");
}

// ---------------------------------------------------------------------------
// Creating the files

TEST_F(DatabasesTest, CreationLeavesOnlyTheDatabaseFile) {
  ASSERT_TRUE(Create_VFCurvesDatabase(Path("VFCurves.mdb")).ok);
  ASSERT_TRUE(Create_AutoCallDatabase(Path("AutoCall.mdb")).ok);
  ASSERT_TRUE(Create_Headings(Path("Headings.mdb")).ok);
  // As hidden entries are listed too, a journal or working file left behind by any of the three
  // creators fails here.
  EXPECT_EQ(FolderEntries(), (QStringList{"AutoCall.mdb", "Headings.mdb", "VFCurves.mdb"}));
}

TEST_F(DatabasesTest, WorksInAFolderWithSpacesAndAccents) {
  // The literal is split after \xA9 because a hex escape takes in as many hex digits as follow,
  // and the next letter, e, is one of them.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QString::fromUtf8("Donn\xC3\xA9" "es du programme")));
  const QString path = Path(QString::fromUtf8("Donn\xC3\xA9" "es du programme/Headings.mdb"));
  const DatabaseResult r = Create_Headings(path);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(DatabasesTest, MissingFolderLeavesNothing) {
  const QString folder = Path("missing");
  using Creator = DatabaseResult (*)(const QString&);
  // The three creators share one signature, so the same checks run on each through a function
  // pointer.
  for (Creator create : {&Create_VFCurvesDatabase, &Create_AutoCallDatabase, &Create_Headings}) {
    const DatabaseResult r = create(folder + "/Database.mdb");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // The error must name the file, so that the message tells the user which database failed.
    EXPECT_TRUE(r.error.contains("Database.mdb")) << r.error.toStdString();
  }
  // The creators may not make the missing folder themselves, not even on the way to failing.
  EXPECT_FALSE(QFile::exists(folder));
  EXPECT_TRUE(FolderEntries().isEmpty()) << FolderEntries().join(", ").toStdString();
}

// Limits the size of the files this process writes, so a creation fails part
// way through even when the tests run as root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error instead, and the creator has to handle it like a full
    // disk.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is changed. Lowering the hard limit too would keep a process without
    // privileges from raising it again in the destructor.
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    // The limit goes back first. With the handler restored first, a write in between could still
    // end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
  bool ok_ = false;
};

TEST_F(DatabasesTest, FailureWhileWritingLeavesNothing) {
  {
    // The inner block ends the limit before the folder is examined. The 2996 curve rows do not fit
    // in 16 KB, so creation has to fail after it has begun writing.
    FileSizeLimit limit(16 * 1024);
    ASSERT_TRUE(limit.ok());
    const DatabaseResult r = Create_VFCurvesDatabase(Path("VFCurves.mdb"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
  }
  // Neither a partial database nor its journal may stay. A partial file would also block a later
  // attempt, since the creators refuse an existing file.
  EXPECT_TRUE(FolderEntries().isEmpty()) << FolderEntries().join(", ").toStdString();
  {
    // Even the two databases without rows do not fit in 1024 bytes, so the clean-up is tested for
    // all three creators.
    FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(Create_Headings(Path("Headings.mdb")).ok);
    EXPECT_FALSE(Create_AutoCallDatabase(Path("AutoCall.mdb")).ok);
  }
  EXPECT_TRUE(FolderEntries().isEmpty()) << FolderEntries().join(", ").toStdString();
  // Once the disk has room again the same creation succeeds.
  EXPECT_TRUE(Create_VFCurvesDatabase(Path("VFCurves.mdb")).ok);
  // Success at the same path shows that the failed attempt left nothing in the way.
  EXPECT_EQ(FolderEntries(), QStringList{"VFCurves.mdb"});
}

TEST_F(DatabasesTest, ExistingFileIsRefusedAndKept) {
  const QString path = Path("Headings.mdb");
  {
    // The block closes the file, so its bytes are on disk before the creators run.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
  }
  using Creator = DatabaseResult (*)(const QString&);
  // The content is not a database of any kind, so the refusal must depend on the file being there,
  // not on what it holds.
  for (Creator create : {&Create_VFCurvesDatabase, &Create_AutoCallDatabase, &Create_Headings}) {
    const DatabaseResult r = create(path);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Read back after all three attempts, so a creator that truncated or removed the file before
  // reporting failure would be caught.
  EXPECT_EQ(f.readAll(), QByteArray("not a database"));
  EXPECT_EQ(FolderEntries(), QStringList{"Headings.mdb"});
}

TEST_F(DatabasesTest, ExistingDatabaseIsNotReplaced) {
  const QString path = Path("AutoCall.mdb");
  ASSERT_TRUE(Create_AutoCallDatabase(path).ok);
  {
    // The block closes this connection before the second creation, so the refusal is not caused by
    // a lock on an open database.
    Opened db(path);
    ASSERT_TRUE(db.ok());
    ASSERT_EQ(db.Exec("INSERT INTO \"Contacts\" (\"Email\") VALUES (?)", {"kept@example.com"}), "");
  }
  EXPECT_FALSE(Create_AutoCallDatabase(path).ok);
  Opened db(path);
  ASSERT_TRUE(db.ok());
  // A replaced database would have an empty table, so the single row proves that the first one is
  // still in place.
  EXPECT_EQ(db.Count("SELECT COUNT(*) FROM Contacts"), 1);
  EXPECT_EQ(FolderEntries(), QStringList{"AutoCall.mdb"});
}

TEST_F(DatabasesTest, EmptyPathIsRefused) {
  // The result must be a failure even though no file name is given, and the next line checks that
  // nothing was written to the test's folder.
  EXPECT_FALSE(Create_Headings(QString()).ok);
  EXPECT_TRUE(FolderEntries().isEmpty());
}

}  // namespace
}  // namespace quorvane::shell
