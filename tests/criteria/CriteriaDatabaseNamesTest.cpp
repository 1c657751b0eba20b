// The criteria editor's access to a criteria database whose tables or
// fields are misnamed: every statement that needs the name fails as a
// missing table or field, and nothing is read from or written to the wrong
// place.
#include <functional>

#include "common/RuntimeError.h"
#include "criteria/CriteriaFixture.h"

namespace quorvane::criteria {
namespace {

using testing::MakeCriteriaDatabase;
using testing::Snapshot;
using testing::Sql;

// Returns the number of the RuntimeError that the call throws, or 0 when it throws none.
// Exceptions of other types pass through to the test. A failed ASSERT inside the call only leaves
// the lambda, so it also gives 0 here but still fails the test.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

TEST(CriteriaDatabaseNames, EachMisnamedTableOrFieldIsMissingForTheStatementsThatNeedIt) {
  // One database call, with the table and the fields its statement needs. The call also checks its
  // own result, so a statement that should not be affected has to return the right data and not
  // merely avoid an error.
  struct Use {
    const char* name;
    QString table;
    QStringList fields;
    std::function<void(CriteriaDatabase&)> call;
  };
  const QStringList titleFields = {"Index", "Criteria", "Title", "Start Frequency (Hz)", "End Frequency (Hz)"};
  std::vector<Use> uses = {
      {"Titles", "Titles", titleFields,
       [](CriteriaDatabase& d) {
         const auto rows = d.Titles();
         ASSERT_EQ(rows.size(), 4u);
         EXPECT_EQ(rows[1].Criteria.toString(), "Beta");
         EXPECT_EQ(rows[1].EndFrequency.toInt(), 100);
       }},
      {"UpdateTitle", "Titles", titleFields,
       [](CriteriaDatabase& d) {
         d.UpdateTitle(2, TitleValues{2, "Beta", "Beta limits", 1, 100});
       }},
  };
  for (int set = 1; set <= 3; ++set) {
    const QStringList fields = {"Index", CurveFrequency(set), CurveAmplitude(set)};
    // The set number is captured by value because the stored calls run after this loop has ended.
    uses.push_back({"Points", CurveTable(set), fields, [set](CriteriaDatabase& d) {
                      const auto points = d.Points(set, 2);
                      ASSERT_EQ(points.size(), 1u);
                      EXPECT_EQ(points[0].Frequency, 5.0f);
                      EXPECT_EQ(points[0].Amplitude, 0.25f);
                    }});
    uses.push_back({"CopyAmplitude", CurveTable(set), fields, [set](CriteriaDatabase& d) {
                      EXPECT_EQ(d.CopyAmplitude(set, 2, 0.25f, FrequencyRange{1, 10}), 1);
                    }});
  }
  // An empty second entry means that the table itself is renamed; otherwise only that field is.
  std::vector<std::pair<QString, QString>> renamings;
  for (const QString& table : {QStringLiteral("Titles"), CurveTable(1), CurveTable(2), CurveTable(3)}) {
    renamings.push_back({table, QString()});
    for (const QString& f : table == "Titles" ? titleFields
                                              : QStringList{"Index", QString(table).replace(" Curves", " Frequency"),
                                                            QString(table).replace(" Curves", " (Amplitude)")})
      renamings.push_back({table, f});
  }
  for (const auto& [table, field] : renamings) {
    const std::string what = (table + (field.isEmpty() ? QString() : " / " + field)).toStdString();
    // Each renaming works on a newly made database in its own directory, so exactly one name is
    // wrong at a time.
    QTemporaryDir dir;
    const QString path = dir.filePath("VFCurves.mdb");
    MakeCriteriaDatabase(path);
    {
      Sql sql(path);
      sql.Exec(field.isEmpty()
                   ? QStringLiteral("ALTER TABLE `%1` RENAME TO `%1 old`").arg(table)
                   : QStringLiteral("ALTER TABLE `%1` RENAME COLUMN `%2` TO `Amplitude`").arg(table, field));
    }
    CriteriaDatabase db(path);
    for (const Use& u : uses) {
      // A renamed table affects every call on it, a renamed field only the calls that list it.
      // Calls on the other tables must still succeed.
      const bool needs = u.table == table && (field.isEmpty() || u.fields.contains(field));
      QStringList before;
      {
        Sql sql(path);
        before = Snapshot(sql);
      }
      EXPECT_EQ(ErrorOf([&] { u.call(db); }), needs ? kErrMissingTable : 0)
          << what << ": " << u.name << " " << u.table.toStdString();
      // Only failed calls are compared with the earlier snapshot, since a successful update or
      // copy is allowed to write.
      if (needs) {
        Sql sql(path);
        EXPECT_EQ(Snapshot(sql), before) << what << ": " << u.name;
      }
    }
  }
}

}  // namespace
}  // namespace quorvane::criteria
