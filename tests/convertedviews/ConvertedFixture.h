/*
 * Opens the analysis window on a converted wave and reads back what it drew, for tests of the
 * converted views. Settings and views are put in place before any window opens; a test then builds
 * the criteria database if it needs one, opens the window through the menu and a command button,
 * and checks the picture's recorded drawing operations. The readers look at the window open at
 * that moment, so they need one open and reflect its latest recording.
 */
#pragma once
// The analysis window with the spectrum, derived-wave and converted views
// installed, on the in-memory event, with a criteria database of its own.

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include "analysiswindow/WindowFixture.h"
#include "convertedviews/ConvertedViews.h"
#include "graphs/CriteriaFixture.h"
#include "shell/Databases.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "waveviews/InstallWaveViews.h"

namespace quorvane::convertedviews::testing {

using analysiswindow::Standardwave;

class ConvertedTest : public analysiswindow::testing::WindowTest {
 protected:
  // Only the first criterion slot is active; -1 marks an inactive one. The three channel colours
  // differ, so a test can tell channels apart by the colour recorded. No criteria database is made
  // here, which lets a test open the view without one.
  void SetUp() override {
    WindowTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.settings.Startup.VFIndex = {0, -1, -1};
    ws.settings.Colors.ColorRadial = 0x0000FF;
    ws.settings.Colors.ColorVertical = 0x00FF00;
    ws.settings.Colors.ColorTransverse = 0xFF0000;
    ws.settings.Analysis.FFTType = "Amplitude";
    ws.settings.Analysis.FFTFrequencyAxis = "Logarithmic";
    ws.settings.Analysis.FFTAmplitudeAxis = "Scaled";
    ws.settings.Analysis.FFTLowFreq = 1;
    ws.settings.Analysis.FFTHighFreq = 100;
    ws.settings.Analysis.CurvesLowFreq = 1;
    ws.settings.Analysis.CurvesHighFreq = 100;
    spectrumviews::InstallSpectrumViews(catalog);
    waveviews::InstallWaveViews(catalog);
    InstallConvertedViews(catalog);
  }

  QString DbPath() const { return dir.filePath("VFCurves.mdb"); }
  // A failed assertion ends only this helper, and the test body runs on.
  void MakeCriteria() { ASSERT_TRUE(shell::Create_VFCurvesDatabase(DbPath()).ok); }
  void Sql(const QString& statement) {
    ASSERT_TRUE(quorvane::testing::RunCriteriaSql(DbPath(), statement)) << statement.toStdString();
  }
  // Criterion `index` with title "Test title", band 1..100 Hz and the
  // rows "(f, v)" of set 1 only.
  void MakeCriterion(int index, std::initializer_list<const char*> set1) {
    // Deleting first makes this a replacement when the index already exists. The stored band, 2 to
    // 80 Hz, differs from the 1 to 100 Hz of the settings, so a test can see which one is in use.
    Sql(QStringLiteral("DELETE FROM \"Titles\" WHERE \"Index\" = %1").arg(index));
    Sql(QStringLiteral("INSERT INTO \"Titles\" (\"Index\", \"Criteria\", \"Title\", \"Start Frequency (Hz)\", "
                       "\"End Frequency (Hz)\") VALUES (%1, 'Test', 'Test title', 2, 80)")
            .arg(index));
    // All three sets are cleared, so sets 2 and 3 hold no rows for this criterion.
    for (int set = 1; set <= 3; ++set)
      Sql(QStringLiteral("DELETE FROM \"Set %1 Curves\" WHERE \"Index\" = %2").arg(set).arg(index));
    // Each string fills two columns: index 0 with "10, 2" gives VALUES (0, 10, 2).
    for (const char* row : set1)
      Sql(QStringLiteral("INSERT INTO \"Set 1 Curves\" (\"Index\", \"Set 1 Frequency\", \"Set 1 (Amplitude)\") "
                         "VALUES (%1, %2)")
              .arg(index)
              .arg(QString::fromLatin1(row)));
  }

  void Click(const char* name) {
    auto* b = Find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  void Menu(const char* name) { Item(name)->trigger(); }

  // The window converted (displacement unless `acceleration`), then in the
  // view of `command` (Command_FFT or Command_Curves).
  Standardwave& OpenConverted(const char* command, bool acceleration = false) {
    // The menu comes before the button, so that the command acts on the converted wave.
    Standardwave& w = Open();
    Menu(acceleration ? "Menu_Analyses_Acceleration" : "Menu_Analyses_Displacement");
    Click(command);
    return w;
  }

  std::vector<QJsonObject> Ops(platform::PictureBox* box, const char* kind) {
    std::vector<QJsonObject> out;
    // Matches keep their recorded order. A line that isn't a JSON object has no "op" and is passed
    // over.
    for (const std::string& line : box->Recording()) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (o["op"].toString() == QLatin1String(kind)) out.push_back(o);
    }
    return out;
  }
  QStringList DataTexts() { return TextStrings(window->Picture_DataValues); }
  // The solid polylines of the lower picture in colour `color`.
  std::vector<QJsonArray> Polylines(int color) {
    std::vector<QJsonArray> out;
    // A missing colour or style reads as 0, so a polyline recorded without a style counts as
    // solid.
    for (const QJsonObject& o : Ops(window->Picture_DataValues, "polyline"))
      if (o["color"].toInt() == color && o["style"].toInt() == 0) out.push_back(o["points"].toArray());
    return out;
  }
};

}  // namespace quorvane::convertedviews::testing
