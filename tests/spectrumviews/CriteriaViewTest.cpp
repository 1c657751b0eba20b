// The criteria view: the Curves commands, Do_Curves, DrawCurves with the
// criterion's limit curves and the event's points, the criteria database's
// failures, and the log-graph readouts.

#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <cmath>

#include "analysisoutput/OutputCommands.h"
#include "analysiswindow/WindowFixture.h"
#include "graphs/CriteriaChoices.h"
#include "graphs/CriteriaFixture.h"
#include "platform/printer/PrinterSystem.h"
#include "shell/Databases.h"
#include "spectrumviews/CriteriaView.h"
#include "spectrumviews/InstallSpectrumViews.h"
#include "spectrumviews/LogGraph.h"
#include "spectrumviews/ViewMemory.h"

namespace quorvane::spectrumviews {
namespace {

using analysiswindow::testing::WindowTest;

// A recorded op.
QJsonObject Op(const std::string& line) { return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object(); }

// Fixture for tests that open the analysis window in its criteria view and judge it by what was
// drawn. A test creates the criteria database if it wants one, changes the settings, opens the
// view with OpenCurves, then edits the boxes and calls DrawCurves again. The picture records its
// drawing operations as JSON lines, which the helpers below filter. Settings that steer the entry
// into the view must be set before OpenCurves.
class CriteriaViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // There are three option slots, each holding a criterion's index in the database or -1 when
    // inactive. Here slot 0 shows criterion 0 and the other two are off.
    ws.settings.Startup.VFIndex = {0, -1, -1};
    // The three colours differ so that a mark can be traced to its channel; the point test looks
    // for 0x0000FF on radial marks.
    ws.settings.Colors.ColorRadial = 0x0000FF;
    ws.settings.Colors.ColorVertical = 0x00FF00;
    ws.settings.Colors.ColorTransverse = 0xFF0000;
    // The value is in hundredths of in/s, so 1000 is the 10 in/s full scale that the expected axis
    // labels are built on.
    ws.settings.AutoProcess.SeismicFullScale = 1000;
    InstallSpectrumViews(catalog);
  }

  QString DbPath() const { return dir.filePath("VFCurves.mdb"); }
  // The file does not exist until this is called. The missing-database test relies on that and
  // leaves the call out.
  void MakeCriteria() { ASSERT_TRUE(shell::Create_VFCurvesDatabase(DbPath()).ok); }

  void Sql(const QString& statement) {
    ASSERT_TRUE(quorvane::testing::RunCriteriaSql(DbPath(), statement)) << statement.toStdString();
  }

  // Reads one column of a criterion's row, so expected texts follow the database instead of being
  // repeated in the tests. A row that is not there gives an empty string.
  QString TitleOf(int index, const char* field = "Title") {
    QString out;
    // A fresh connection name per call keeps this reader apart from other connections to the same
    // file.
    const QString name = QUuid::createUuid().toString();
    {
      // The inner scope destroys the query and the database handle before removeDatabase, which
      // needs the connection to be out of use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(DbPath());
      db.open();
      QSqlQuery q(db);
      // A column name cannot be bound as a parameter, so it is put into the statement as a quoted
      // identifier; the index is bound.
      q.prepare(QStringLiteral("SELECT \"%1\" FROM \"Titles\" WHERE \"Index\" = ?").arg(QLatin1String(field)));
      q.addBindValue(index);
      if (q.exec() && q.next()) out = q.value(0).toString();
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
  }

  // The criteria view over a seismic full scale of 10 in/s.
  analysiswindow::Standardwave& OpenCurves() {
    auto& w = Open();
    w.Seis_Scale->setText(QStringLiteral("10"));
    Click("Command_Curves");
    return w;
  }
  // Qt ignores click() on a disabled button, so a test that expects an effect also notices when
  // the button was not enabled.
  void Click(const char* name) {
    auto* b = Find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }

  // Returns the operations of one kind in the order they were drawn. That order matters where a
  // test checks which caption or title came first.
  std::vector<QJsonObject> Ops(const char* kind) {
    std::vector<QJsonObject> out;
    for (const std::string& line : window->Picture_DataValues->Recording()) {
      QJsonObject o = Op(line);
      if (o["op"].toString() == QLatin1String(kind)) out.push_back(o);
    }
    return out;
  }
  QStringList DataTexts() { return TextStrings(window->Picture_DataValues); }
  // Solid polylines and lines drawn in black (the limit curves' segments).
  int CurveVertices() {
    // Counts vertices, not curves: one solid polyline through three points adds 3. The tests
    // therefore ask just whether the result is zero or above it.
    int n = 0;
    for (const QJsonObject& o : Ops("polyline"))
      if (o["style"].toInt() == 0) n += o["points"].toArray().size();
    return n;
  }
  // Goes through the window's mouse handler. The coordinates are in the picture's user scale: x
  // runs along a panel and y is the base-10 logarithm of the velocity.
  QString Tip(double x, double y) {
    window->Picture_DataValues_MouseMove(0, 0, static_cast<float>(x), static_cast<float>(y));
    return window->Picture_DataValues->ToolTipText();
  }
};

// ---- The commands ----

TEST_F(CriteriaViewTest, NoActivatedCriterionStopsBothCommandsBeforeAnythingChanges) {
  MakeCriteria();
  // The database exists, so the lack of an activated slot is the one reason left for the commands
  // to stop.
  ws.settings.Startup.VFIndex = {-1, -1, -1};
  for (const char* command : {"Command_Curves", "Menu_Analyses_Curves"}) {
    auto& w = Open();
    // A marker text: if the command got as far as announcing the view, it would be overwritten.
    ws.status->SetText(QStringLiteral("before"));
    if (QString::fromLatin1(command).startsWith("Menu"))
      Item(command)->trigger();
    else
      Click(command);
    EXPECT_EQ(MessageNumbers().back(), 1285) << command;
    EXPECT_EQ(ws.status->Text(), QStringLiteral("before")) << command;
    EXPECT_EQ(ws.ProcessType, 0) << command;
    EXPECT_FALSE(w.CommandAvailable(QStringLiteral("Command_List")) &&
                 w.Control(QStringLiteral("Command_List"))->isEnabled());
  }
}

TEST_F(CriteriaViewTest, CommandsChooseTheViewByMode) {
  MakeCriteria();
  // The mode is the view on show when the command is given. The same mode can lead to different
  // views: in mode 62 the button runs the comparison and the menu runs the plain curves.
  struct Case {
    int mode;
    const char* command;
    const char* expected;
  } cases[] = {
      {3, "Command_Curves", "convert"},    {3, "Menu_Analyses_Curves", "convert"},
      {41, "Command_Curves", "convert"},   {32, "Command_Curves", "curves"},
      {62, "Command_Curves", "compare"},   {62, "Menu_Analyses_Curves", "curves"},
      {60, "Command_Curves", "compare"},   {1, "Menu_Analyses_Curves", "curves"},
  };
  for (const Case& c : cases) {
    auto& w = Open();
    QString ran;
    // The three view procedures are replaced by recorders, so the test sees which one was chosen
    // without drawing anything.
    w.Procedures().Do_Convert_Curves = [&] { ran = "convert"; };
    w.Procedures().Do_Compare_Curves = [&] { ran = "compare"; };
    auto doCurves = w.Procedures().Do_Curves;
    w.Procedures().Do_Curves = [&] { ran = "curves"; };
    ws.ProcessType = static_cast<int16_t>(c.mode);
    if (QString::fromLatin1(c.command).startsWith("Menu"))
      Item(c.command)->trigger();
    else
      Click(c.command);
    // The button and the menu run the same view procedure the window holds.
    (void)doCurves;
    EXPECT_EQ(ran, QString::fromLatin1(c.expected)) << c.mode << " " << c.command;
    // The recorders set no status, so this text must come from the command itself, whichever view
    // it picks.
    EXPECT_EQ(ws.status->Text(), ws.Text(1286)) << c.mode;
    EXPECT_TRUE(w.Control(QStringLiteral("Command_List")) != nullptr);
  }
}

// ---- Do_Curves ----

TEST_F(CriteriaViewTest, DoCurvesLabelsTheOptionsAndEntersTheView) {
  MakeCriteria();
  // Slot 0 is the selected one but inactive, and slot 1 holds criterion 4. Entering the view must
  // therefore move the selection to slot 1.
  ws.settings.Startup.VFIndex = {-1, 4, -1};
  ws.settings.Analysis.CurvesLowFreq = 3;
  ws.settings.Analysis.CurvesHighFreq = 150;
  ws.settings.Analysis.VFUnits = 1;
  auto& w = OpenCurves();
  EXPECT_TRUE(MessageNumbers().empty());
  EXPECT_EQ(ws.ProcessType, 2);
  // Inactive slots share one fixed text and are disabled, while the active slot takes its label
  // from the Criteria column, not from Title.
  EXPECT_EQ(w.OptionAnalysis[0]->text(), ws.Text(1644));
  EXPECT_FALSE(w.OptionAnalysis[0]->isEnabled());
  EXPECT_EQ(w.OptionAnalysis[2]->text(), ws.Text(1644));
  EXPECT_FALSE(w.OptionAnalysis[2]->isEnabled());
  EXPECT_EQ(w.OptionAnalysis[1]->text(), TitleOf(4, "Criteria"));
  EXPECT_TRUE(w.OptionAnalysis[1]->isEnabled());
  // The first activated slot stands in for an inactive selected one.
  EXPECT_TRUE(w.OptionAnalysis[1]->isChecked());
  // Two numbers are kept in step: the slot that is selected, 1, and the database index stored in
  // that slot, 4.
  EXPECT_EQ(ws.SelectedCriterion, 1);
  EXPECT_EQ(ws.CriterionIndex, 4);
  EXPECT_EQ(w.FrameAnalysis->title(), ws.Text(1253));
  EXPECT_EQ(w.FrameFrequencyAxis->title(), ws.Text(1643));
  EXPECT_EQ(w.OptionFrequencyAxis[0]->text(), QStringLiteral("U.S."));
  EXPECT_EQ(w.OptionFrequencyAxis[1]->text(), QStringLiteral("Metric"));
  EXPECT_TRUE(w.OptionFrequencyAxis[1]->isChecked());
  EXPECT_FALSE(w.FrameAmplitudeAxis->isVisible());
  EXPECT_TRUE(w.FrameAnalysis->isVisible());
  EXPECT_FALSE(w.LeftTime->isVisible());
  // The band last drawn, whatever the criterion's own range.
  EXPECT_EQ(w.LowHz->text(), QStringLiteral("3"));
  EXPECT_EQ(w.UpHz->text(), QStringLiteral("150"));
  EXPECT_EQ(ws.status->Text(), ws.Text(1286));
  EXPECT_TRUE(w.Control(QStringLiteral("Command_List")) != nullptr);
  // The points of every seismic channel.
  EXPECT_EQ(ws.analysis.CurvePeaks.RowFirst(), 1);
  EXPECT_EQ(ws.analysis.CurvePeaks.RowLast(), 3);
  EXPECT_GT(ws.analysis.CurvePeaks.ColLast(), 0);
  // The graph takes the lower half.
  const auto wave = w.Geometry(QStringLiteral("Picture_WaveForm"));
  const auto data = w.Geometry(QStringLiteral("Picture_DataValues"));
  EXPECT_DOUBLE_EQ(data.top, wave.top + wave.height);
  EXPECT_DOUBLE_EQ(data.height, wave.height);
}

TEST_F(CriteriaViewTest, StoredBandsOutsideTheBarsKeepTheirTextAndPinTheBars) {
  MakeCriteria();
  ws.settings.Analysis.CurvesLowFreq = 40;
  ws.settings.Analysis.CurvesHighFreq = 300;
  // Half of 1024 is 512, so the stored upper bound of 300 passes the band check and the view is
  // drawn.
  ws.events.Current.SampleRate = 1024;
  auto& w = OpenCurves();
  EXPECT_EQ(w.LowHz->text(), QStringLiteral("40"));
  EXPECT_EQ(w.UpHz->text(), QStringLiteral("300"));
  // The bars stop at their own limits, 25 for the low one and 250 for the high one, while the
  // boxes keep 40 and 300.
  EXPECT_EQ(w.VscrollFrequency[0]->Value(), 25);
  EXPECT_EQ(w.VscrollFrequency[1]->Value(), 250);
  // Pinning a bar must not write its value back, or opening the view would change the stored band
  // from 40 to 25.
  EXPECT_EQ(ws.settings.Analysis.CurvesLowFreq, 40);
}

// ---- DrawCurves ----

TEST_F(CriteriaViewTest, ThreePanelsWithFrameTicksLabelsCurvesAndState) {
  MakeCriteria();
  auto& w = OpenCurves();
  // The criteria view stores the number of panels as a negative count: three checked seismic
  // channels give -3.
  EXPECT_EQ(ws.TraceCount, -3);
  EXPECT_FLOAT_EQ(ws.GraphLeftMargin, 1.8f);
  EXPECT_EQ(ws.settings.Analysis.CurvesLowFreq, 1);
  EXPECT_EQ(ws.settings.Analysis.CurvesHighFreq, 100);
  const QStringList texts = DataTexts();
  EXPECT_EQ(texts.count(TitleOf(0)), 1);
  for (int id : {1233, 1234, 1235}) EXPECT_EQ(texts.count(ws.Text(id)), 1) << id;
  EXPECT_EQ(texts.count(ws.Text(3624) + " (Hz)"), 3);
  // Band 1 to 100: end labels 1 and 100, the decade label 10 only.
  EXPECT_EQ(texts.count("1"), 3);
  EXPECT_EQ(texts.count("100"), 3);
  EXPECT_EQ(texts.count("10"), 3);
  // U.S. units, 10 in/s full scale: four label pairs.
  for (const char* label : {"0.01", "(0.25)", "0.10", "(2.54)", "1.00", "(25.40)", "10.00", "(254.00)"})
    EXPECT_EQ(texts.count(QString::fromLatin1(label)), 3) << label;
  EXPECT_EQ(texts.count("in/s"), 3);
  EXPECT_EQ(texts.count("(mm/s)"), 3);
  EXPECT_GT(CurveVertices(), 0);
  // The buffer holds the text printed last, here the frequency caption of the final panel.
  EXPECT_EQ(ws.events.Status.TextBuffer, (ws.Text(3624) + " (Hz)").toStdString());
  // The panels at 0.130, 0.463, 0.796 of the width; the left edge ends
  // three pitches left of the first panel's.
  const auto scale = w.Picture_DataValues->Device().UserScale();
  // The origin moves by one pitch of 1.8 per panel, so the left edge goes from -0.7 to -6.1. With
  // a width of 5.4 the panels start at 0.7/5.4, 2.5/5.4 and 4.3/5.4, the fractions named above.
  EXPECT_NEAR(scale.left, -0.7 - 3 * 1.8, 1e-6);
  EXPECT_NEAR(scale.width, 5.4, 1e-9);
}

TEST_F(CriteriaViewTest, FrequencyTicksFollowTheWholeBand) {
  MakeCriteria();
  // The numbers of the band's own ends are not counted as inner ticks. A decade inside the band is
  // reached from both sides, so for 1 to 100 the value 10 counts twice: 2 to 10 gives nine ticks
  // and 10 to 90 gives nine more, 18 in total.
  struct Case {
    const char* low;
    const char* high;
    int majors;  // decade ticks (0.2 high) per panel
    int minors;  // minor ticks (0.15 high) per panel
  } cases[] = {
      {"1", "100", 1, 9 + 9},           // 10; 2..10 and 10..90
      {"5", "250", 2, 5 + 10 + 2},      // 10, 100; 6..10, 10..100, 100 and 200
      {"20", "20", 0, 0},               // equal bounds: no inner ticks
  };
  for (const Case& c : cases) {
    auto& w = OpenCurves();
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
    // With two channels unchecked a single panel is left, so the counts for the picture are the
    // counts per panel.
    w.Check3->setChecked(false);
    w.Check4->setChecked(false);
    w.LowHz->setText(QString::fromLatin1(c.low));
    w.UpHz->setText(QString::fromLatin1(c.high));
    w.Procedures().DrawCurves();
    // The lower edge of the U.S. velocity axis, log10(0.01) = -2. Decade ticks then end at -1.8
    // and minor ticks at -1.85.
    const double yMin = std::log10(0.01);
    int majors = 0, minors = 0;
    // Accepts a segment if it starts on the lower edge and has one of the two tick heights. Frame
    // lines and limit curves fall through.
    const auto count = [&](double y1, double y2) {
      if (std::abs(y1 - yMin) > 1e-9) return;
      if (std::abs(y2 - (yMin + 0.2)) < 1e-9) ++majors;
      if (std::abs(y2 - (yMin + 0.15)) < 1e-9) ++minors;
    };
    for (const QJsonObject& o : Ops("line")) count(o["y1"].toDouble(), o["y2"].toDouble());
    for (const QJsonObject& o : Ops("polyline")) {
      const QJsonArray p = o["points"].toArray();
      // Ticks may be recorded joined in one polyline, two vertices to a tick, hence the step of 2.
      // Single line operations are counted by the loop before.
      for (int i = 0; i + 1 < p.size(); i += 2) count(p[i].toArray()[1].toDouble(), p[i + 1].toArray()[1].toDouble());
    }
    EXPECT_EQ(majors, c.majors) << c.low << "-" << c.high;
    EXPECT_EQ(minors, c.minors) << c.low << "-" << c.high;
    if (QString::fromLatin1(c.low) == QString::fromLatin1(c.high)) {
      // A band of zero width has no room for a curve, and it must be drawn without a message.
      EXPECT_EQ(CurveVertices(), 0);
    }
    EXPECT_TRUE(MessageNumbers().empty());
  }
}

TEST_F(CriteriaViewTest, BandChecksStopBeforeAnythingChanges) {
  MakeCriteria();
  struct Case {
    const char* low;
    // The text number names the check that fails: low above high, high above half the sample rate
    // of 1024, low not a number, high empty, and low at zero.
    const char* high;
    int text;
  } cases[] = {{"30", "20", 1616}, {"5", "513", 1617}, {"abc", "100", 1614}, {"5", "", 1615}, {"0", "100", 1618}};
  for (const Case& c : cases) {
    auto& w = OpenCurves();
    // The whole recording is compared afterwards, so clearing the picture before the check would
    // be noticed as well as drawing on it.
    const auto before = w.Picture_DataValues->Recording();
    const int16_t lowBefore = ws.settings.Analysis.CurvesLowFreq;
    sink->ClearLog();
    w.LowHz->setText(QString::fromLatin1(c.low));
    w.UpHz->setText(QString::fromLatin1(c.high));
    w.Procedures().DrawCurves();
    ASSERT_EQ(MessageNumbers(), std::vector<int>{c.text}) << c.low << "-" << c.high;
    EXPECT_EQ(w.Picture_DataValues->Recording(), before) << c.text;
    EXPECT_EQ(ws.settings.Analysis.CurvesLowFreq, lowBefore);
    if (c.text == 1618) {
      // For a zero low bound the view also puts 1 back in the box, the one case here whose box
      // text is checked after the message.
      EXPECT_EQ(w.LowHz->text(), QStringLiteral("1"));
    }
  }
  // Half the sample rate itself is drawn.
  auto& w = OpenCurves();
  sink->ClearLog();
  w.UpHz->setText(QStringLiteral("512"));
  w.Procedures().DrawCurves();
  EXPECT_TRUE(MessageNumbers().empty());
  EXPECT_EQ(ws.settings.Analysis.CurvesHighFreq, 512);
}

TEST_F(CriteriaViewTest, PointsFollowTheInclusionRule) {
  MakeCriteria();
  auto& w = OpenCurves();
  auto& r = ws.analysis;
  // Replaces the points that entering the view computed. DrawCurves takes them from these arrays
  // as they are, which lets the test choose the values.
  r.AnalysisData.Reset(1, 3, 0, 5);
  r.CurvePeaks.Reset(1, 3, 0, 5);
  // radial: (Hz, hundredths of in/s)
  const std::pair<float, float> points[] = {{20, 0.5f}, {20, 1500}, {1, 50}, {100, 50}, {50, 50}};
  for (int i = 1; i <= 5; ++i) {
    r.AnalysisData(1, i) = points[i - 1].first;
    r.CurvePeaks(1, i) = points[i - 1].second;
  }
  w.Procedures().DrawCurves();
  // The marks are kept per channel as column numbers of the arrays, starting with radial at 0.
  EXPECT_EQ(ViewMemory::Of(w).marked[0], (std::vector<int>{2, 5}));
  EXPECT_TRUE(ViewMemory::Of(w).marked[1].empty());
  int xs = 0;
  for (const auto& t : Texts(w.Picture_DataValues))
    if (t.text == "x") {
      ++xs;
      EXPECT_EQ(t.color, 0x0000FF);
    }
  EXPECT_EQ(xs, 2);
}

TEST_F(CriteriaViewTest, TwoPanelsFollowTheChannelOrder) {
  MakeCriteria();
  ws.settings.Startup.ChannelOrder = {"Transverse", "Acoustic", "Radial", "Vertical"};
  // Open is used here because the vertical channel has to be unchecked before the view is entered.
  auto& w = Open();
  w.Check3->setChecked(false);
  Click("Command_Curves");
  EXPECT_EQ(ws.TraceCount, -2);
  // The pitch depends on the number of panels: 1.5 for two, 1.8 for three.
  EXPECT_FLOAT_EQ(ws.GraphLeftMargin, 1.5f);
  const auto& frame = ViewMemory::Of(w).curves;
  // The starts are stored by channel and not by position: element 2 is transverse, first in the
  // order and so at 0, and element 0 is radial, one pitch further. The unchecked vertical channel
  // has no start.
  ASSERT_TRUE(frame.start[2].has_value());
  EXPECT_DOUBLE_EQ(*frame.start[2], 0);
  EXPECT_DOUBLE_EQ(*frame.start[0], 1.5);
  EXPECT_FALSE(frame.start[1].has_value());
  // The transverse panel first: its caption is printed first.
  QStringList captions;
  for (const QString& t : DataTexts())
    if (t == ws.Text(1233) || t == ws.Text(1235)) captions << t;
  EXPECT_EQ(captions, (QStringList{ws.Text(1235), ws.Text(1233)}));
  // Only the acoustic channel: the title alone.
  w.Check2->setChecked(false);
  w.Check4->setChecked(false);
  w.Procedures().DrawCurves();
  EXPECT_EQ(ws.TraceCount, 0);
  EXPECT_EQ(DataTexts(), QStringList{TitleOf(0)});
  EXPECT_EQ(ws.events.Status.TextBuffer, TitleOf(0).toStdString());
}

TEST_F(CriteriaViewTest, MetricUnitsLabelAndScale) {
  MakeCriteria();
  ws.settings.Analysis.VFUnits = 1;
  OpenCurves();
  const QStringList texts = DataTexts();
  // Now the mm/s values in brackets are the round ones, from 0.10 to 100, and the in/s values are
  // converted: 100 / 25.4 = 3.937.
  for (const char* label : {"0.004", "(0.10)", "0.039", "(1.00)", "0.394", "(10.00)", "3.937", "(100.00)"})
    EXPECT_EQ(texts.count(QString::fromLatin1(label)), 3) << label;
  // The top of the scale lies one unit, or one decade, above the range. It is log10(100) + 1 = 3
  // here and 5 after the full scale is doubled.
  EXPECT_NEAR(window->Picture_DataValues->Device().UserScale().top, std::log10(100.0) + 1, 1e-9);
  // Above 10 in/s full scale the metric range is 10 to 10000 mm/s.
  ws.settings.AutoProcess.SeismicFullScale = 2000;
  window->Procedures().DrawCurves();
  EXPECT_NEAR(window->Picture_DataValues->Device().UserScale().top, std::log10(10000.0) + 1, 1e-9);
}

// ---- The criteria database ----

TEST_F(CriteriaViewTest, AMissingDatabaseIsNamedOnceAndThePointsAreStillDrawn) {
  auto& w = OpenCurves();
  // One message, although entering the view needs the database for the option labels as well as
  // for the title and curves.
  ASSERT_EQ(MessageNumbers(), std::vector<int>{4935});
  EXPECT_TRUE(Messages().back().contains(QDir::toNativeSeparators(DbPath())));
  EXPECT_EQ(ws.ProcessType, 2);
  EXPECT_EQ(CurveVertices(), 0);
  int points = 0;
  for (const auto& marks : ViewMemory::Of(w).marked) points += static_cast<int>(marks.size());
  EXPECT_GT(points, 0);
  // A repaint does not say it again; the file is never created.
  w.Procedures().DrawCurves();
  w.Picture_DataValues_Paint();
  EXPECT_EQ(MessageNumbers().size(), 1u);
  // SQLite creates a missing file when it is opened in the default way, so reading the criteria
  // must not open it like that. An empty file would also hide the problem at the next start.
  EXPECT_FALSE(QFile::exists(DbPath()));
}

TEST_F(CriteriaViewTest, AMissingCriterionRowDrawsWithoutTitleOrCurvesAndSaysSoOnce) {
  MakeCriteria();
  // The curve rows of criterion 0 stay in place. Without its title row they must not be drawn
  // either.
  Sql(QStringLiteral("DELETE FROM \"Titles\" WHERE \"Index\" = 0"));
  auto& w = OpenCurves();
  EXPECT_EQ(MessageNumbers(), std::vector<int>{4936});
  EXPECT_EQ(ws.ProcessType, 2);
  EXPECT_EQ(CurveVertices(), 0);
  EXPECT_EQ(DataTexts().count(ws.Text(1233)), 1);
  w.Procedures().DrawCurves();
  EXPECT_EQ(MessageNumbers().size(), 1u);
}

TEST_F(CriteriaViewTest, NoReadLockIsLeftAfterADrawing) {
  MakeCriteria();
  OpenCurves();
  // A writer (the preferences or the criteria editor) can change the file.
  Sql(QStringLiteral("UPDATE \"Titles\" SET \"Title\" = 'Changed' WHERE \"Index\" = 0"));
  window->Procedures().DrawCurves();
  // The new title shows without reopening the view, so it is read again for the drawing.
  EXPECT_EQ(DataTexts().count("Changed"), 1);
}

TEST_F(CriteriaViewTest, LimitCurvesWalkTheBand) {
  MakeCriteria();
  // The built-in rows of all three sets go first, so the dot and the polyline found below can come
  // from no other curve than the inserted one.
  Sql(QStringLiteral("DELETE FROM \"Set 1 Curves\" WHERE \"Index\" = 0"));
  Sql(QStringLiteral("DELETE FROM \"Set 2 Curves\" WHERE \"Index\" = 0"));
  Sql(QStringLiteral("DELETE FROM \"Set 3 Curves\" WHERE \"Index\" = 0"));
  for (const char* row : {"(0, 1, 0.5)", "(0, 3, 0.6)", "(0, 8, 0.75)", "(0, 40, 2)", "(0, 60, 0)", "(0, 200, 2)"})
    Sql(QStringLiteral("INSERT INTO \"Set 1 Curves\" (\"Index\", \"Set 1 Frequency\", \"Set 1 (Amplitude)\") VALUES ") +
        QString::fromLatin1(row));
  auto& w = OpenCurves();
  w.Check3->setChecked(false);
  w.Check4->setChecked(false);
  w.LowHz->setText(QStringLiteral("5"));
  w.Procedures().DrawCurves();
  // A dot at the first point; the walk moves to 3 Hz (at or below 5), draws
  // to 8 and 40 Hz, skips the zero amplitude and stops before 200 Hz.
  const auto dots = Ops("pset");
  ASSERT_EQ(dots.size(), 1u);
  // Builds the panel for the same band and range as the drawing, so the expected positions come
  // from the axis mapping and not from copied numbers.
  const LogPanel panel = MakePanel(5, 100, 5, 100, graphs::CurvesVelocityRange(0, 1000), 1.2);
  EXPECT_NEAR(dots[0]["x"].toDouble(), panel.graph.X(1), 1e-9);
  EXPECT_NEAR(dots[0]["y"].toDouble(), std::log10(0.5), 1e-6);
  std::vector<std::pair<double, double>> drawn;
  for (const QJsonObject& o : Ops("polyline")) {
    const QJsonArray p = o["points"].toArray();
    // Three vertices identify the limit curve: 3, 8 and 40 Hz. A vertex for the zero amplitude at
    // 60 Hz or for 200 Hz would change the size and leave the list empty.
    if (p.size() == 3) drawn = {{p[0].toArray()[0].toDouble(), p[0].toArray()[1].toDouble()},
                                {p[1].toArray()[0].toDouble(), p[1].toArray()[1].toDouble()},
                                {p[2].toArray()[0].toDouble(), p[2].toArray()[1].toDouble()}};
  }
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_NEAR(drawn[0].first, panel.graph.X(3), 1e-6);
  EXPECT_LT(drawn[0].first, 0);  // starts left of the panel
  EXPECT_NEAR(drawn[2].first, panel.graph.X(40), 1e-6);
}

// A row at or below 0 Hz cannot stand on the logarithmic axis: the view
// leaves it out, says nothing and starts the curve at the first row above.
TEST_F(CriteriaViewTest, CurveRowsAtOrBelowZeroHertzAreLeftOut) {
  MakeCriteria();
  for (const char* table : {"Set 1 Curves", "Set 2 Curves", "Set 3 Curves"})
    Sql(QStringLiteral("DELETE FROM \"%1\" WHERE \"Index\" = 0").arg(QLatin1String(table)));
  for (const char* row : {"(0, 0, 0.5)", "(0, -3, 0.6)", "(0, 2, 0.75)", "(0, 40, 2)"})
    Sql(QStringLiteral("INSERT INTO \"Set 1 Curves\" (\"Index\", \"Set 1 Frequency\", \"Set 1 (Amplitude)\") VALUES ") +
        QString::fromLatin1(row));
  // Set 2 consists of nothing but a row at 0 Hz, so leaving that row out empties the curve. It
  // must add no dot and cause no error.
  Sql(QStringLiteral("INSERT INTO \"Set 2 Curves\" (\"Index\", \"Set 2 Frequency\", \"Set 2 (Amplitude)\") "
                     "VALUES (0, 0, 1)"));
  auto& w = OpenCurves();
  w.Check3->setChecked(false);
  w.Check4->setChecked(false);
  // The count is taken before the redraw so that the comparison covers the drawing with the bad
  // rows.
  const size_t messages = MessageNumbers().size();
  w.Procedures().DrawCurves();
  EXPECT_EQ(MessageNumbers().size(), messages);
  const auto dots = Ops("pset");
  ASSERT_EQ(dots.size(), 1u);
  const LogPanel panel = MakePanel(1, 100, 1, 100, graphs::CurvesVelocityRange(0, 1000), 1.2);
  // The dot stands at 2 Hz and 0.75, the first row above zero, not at the rows for 0 or -3 Hz that
  // sort before it.
  EXPECT_NEAR(dots[0]["x"].toDouble(), panel.graph.X(2), 1e-9);
  EXPECT_NEAR(dots[0]["y"].toDouble(), std::log10(0.75), 1e-6);
}

// ---- Options in the view ----

TEST_F(CriteriaViewTest, CriterionAndUnitOptionsRedrawTheView) {
  MakeCriteria();
  // Two active slots with different criteria, so a click on the second option has something to
  // change to.
  ws.settings.Startup.VFIndex = {0, 2, -1};
  auto& w = OpenCurves();
  w.OptionAnalysis[1]->click();
  EXPECT_EQ(ws.SelectedCriterion, 1);
  EXPECT_EQ(ws.CriterionIndex, 2);
  // The criterion's own band goes onto the bars and is drawn.
  EXPECT_EQ(w.LowHz->text(), TitleOf(2, "Start Frequency (Hz)"));
  EXPECT_EQ(w.UpHz->text(), TitleOf(2, "End Frequency (Hz)"));
  EXPECT_EQ(QString::number(ws.settings.Analysis.CurvesHighFreq), TitleOf(2, "End Frequency (Hz)"));
  EXPECT_EQ(DataTexts().count(TitleOf(2)), 1);
  w.OptionFrequencyAxis[1]->click();
  EXPECT_EQ(ws.settings.Analysis.VFUnits, 1);
  // A label of 100 mm/s appears in metric units alone, as the U.S. axis ends at 254. Finding it on
  // three panels shows that the click redrew the view.
  EXPECT_EQ(DataTexts().count("(100.00)"), 3);
}

// ---- Outputs ----

TEST_F(CriteriaViewTest, PrintPrintsTheCriteriaPageOfTheShownCriterionAndBand) {
  MakeCriteria();
  ws.settings.Startup.VFIndex = {-1, 3, -1};
  // The output commands must be in the catalogue before the window is opened, so that
  // Command_Print finds its handler.
  analysisoutput::InstallOutputCommands(catalog);
  auto printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
  ws.printing.CurrentPrinter.SetSystem(printers);
  ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  ws.printing.EventLoopYield = [] {};
  QStringList calls;
  platform::ReportCatalog& c = ws.printing.Catalog;
  // The report procedures are replaced by recorders that note the call and the settings in force
  // at that moment.
  c.PrintStandard = [&](int16_t& headingOnly) { calls << QStringLiteral("PrintStandard(%1)").arg(headingOnly); };
  c.PrintCurves = [&] {
    calls << QStringLiteral("PrintCurves %1 %2-%3 %4")
                 .arg(ws.CriterionIndex)
                 .arg(ws.settings.Analysis.CurvesLowFreq)
                 .arg(ws.settings.Analysis.CurvesHighFreq)
                 .arg(ws.settings.Analysis.VFUnits);
    // The recorder for the last page also ends the print job, but does so just when the current
    // device is a printer.
    if (ws.printing.Device().IsPrinter()) ws.printing.Device().EndDoc();
  };
  auto& w = OpenCurves();
  w.OptionFrequencyAxis[1]->click();
  // The box is changed without a redraw. The expected band of 5 to 100 shows that printing takes
  // the low bound from the box, not from the last drawing.
  w.LowHz->setText(QStringLiteral("5"));
  // The answer to the print dialog has to be waiting before the click, which runs the whole print
  // in one go.
  sink->Queue("text:copies=1");
  Click("Command_Print");
  // The heading page is asked for first, then the criteria page with criterion 3 from slot 1, the
  // edited band and the metric units.
  EXPECT_EQ(calls, (QStringList{"PrintStandard(1)", "PrintCurves 3 5-100 1"}));
  EXPECT_EQ(analysisoutput::PreviewKind(ws), QStringLiteral("Curves"));
  EXPECT_EQ(analysisoutput::WordKind(ws), QStringLiteral("Word USBM"));
}

// ---- Readouts ----

TEST(LogGraphReadoutTest, FrequencyAndVelocityInBothUnits) {
  const StringTable strings = StringTable::BuiltIn();
  // A panel is 1 wide and the three panels are 1.8 apart. With a band of 1 to 100 Hz, x = 0.5 is
  // the middle of two decades, 10 Hz; x = 1.8 is the second panel's left edge, 1 Hz, and x = 4.6
  // is the third one's right edge, 100 Hz.
  LogGraphFrame us = MakeFrame(CurvesPanelLayout(3), 0, {1, 2, 3}, 1, 100, graphs::CurvesVelocityRange(0, 1000));
  LogGraphFrame metric = MakeFrame(CurvesPanelLayout(1), 1.8, {2}, 1, 100, graphs::CurvesVelocityRange(1, 1000));
  // The y values are logarithms: 0 is 1 in/s, while 1.2 (about 15.8 in/s) and -2.5 (about 0.003
  // in/s) lie outside the range of 0.01 to 10 and give no text.
  struct Case {
    const LogGraphFrame* frame;
    double x, y;
    const char* tip;
  } cases[] = {
      {&us, 0.5, 0, "Frequency =  10.00  Value = 1.00in/s 25.40mm/s"},
      {&us, 1.8, 0, "Frequency =  1.00  Value = 1.00in/s 25.40mm/s"},
      {&us, 4.6, 0, "Frequency =  100.00  Value = 1.00in/s 25.40mm/s"},
      {&metric, 0.5, std::log10(25.4), "Frequency =  10.00  Value = 25.40mm/s 1.000in/s"},
      {&us, 1.4, 0, ""},              // the gap between two panels
      {&us, 0.5, 1.2, ""},            // above the range
      {&us, 0.5, -2.5, ""},           // below it
      {&metric, 1.9, 1, ""},          // only one panel
  };
  for (const Case& c : cases)
    EXPECT_EQ(LogGraphReadout(*c.frame, c.x, c.y, strings), QString::fromUtf8(c.tip)) << c.x << "," << c.y;
  // A frame that was never filled, as before the first drawing, must give an empty readout.
  EXPECT_EQ(LogGraphReadout(LogGraphFrame{}, 0.5, 0, strings), QString());
}

TEST_F(CriteriaViewTest, ReadoutsUseTheLastDrawingNotTheLiveBoxes) {
  MakeCriteria();
  auto& w = OpenCurves();
  EXPECT_EQ(Tip(0.5, 0), QStringLiteral("Frequency =  10.00  Value = 1.00in/s 25.40mm/s"));
  // Neither text is a usable bound. The readout still gives 10 Hz, because it works from the frame
  // stored by the drawing.
  w.LowHz->setText(QStringLiteral("x"));
  w.UpHz->setText(QStringLiteral("0"));
  EXPECT_EQ(Tip(0.5, 0), QStringLiteral("Frequency =  10.00  Value = 1.00in/s 25.40mm/s"));
  EXPECT_EQ(Tip(-0.5, 0), QString());
  // The base scale is set again; the response readout has no drawing yet.
  EXPECT_NEAR(w.Picture_DataValues->Device().UserScale().left, -0.7, 1e-9);
  // Another view's number with no drawing of its own: the frame kept from the criteria view must
  // not answer for it.
  ws.ProcessType = 5;
  EXPECT_EQ(Tip(0.5, 0), QString());
  EXPECT_TRUE(MessageNumbers().empty());
}

// A new choice of criteria in Preferences (the plot's pop-up > Colors) while
// the view is shown: every option names the criterion it draws.
TEST_F(CriteriaViewTest, EveryOptionNamesTheCriterionItDrawsAfterANewChoiceOfCriteria) {
  using namespace quorvane::testing;
  MakeCriteria();
  for (const ChoiceChange& change : ChoiceChanges()) {
    ws.settings.Startup.VFIndex = change.before;
    // The round before may have left another slot selected, so the selection is set back before
    // the view opens.
    ws.SelectedCriterion = 0;
    auto& w = OpenCurves();
    ASSERT_EQ(ws.ProcessType, analysiswindow::ptCurves) << change.what;
    w.OptionAnalysis[static_cast<size_t>(LastChosen(change.before))]->click();
    sink->ClearLog();
    // Runs in place of the modal dialog and changes the choice of criteria while the view is open
    // behind it.
    onModal = [&](QDialog&) {
      ws.settings.Startup.VFIndex = change.after;
      return 0;
    };
    Item("Menu_PopUpColors")->trigger();
    // The handler refers to this round's data, so it is removed before the next round starts.
    onModal = nullptr;
    // The title is the first text drawn. value(0) gives an empty string when nothing was drawn,
    // where an index would be out of range.
    ExpectOptionsNameWhatIsDrawn(w, change.after, true, [this] { return DataTexts().value(0); }, change.what);
    // This number is the message for a criterion without a database row, which a redraw with an
    // outdated or inactive slot would bring up.
    for (int number : MessageNumbers()) EXPECT_NE(number, 4936) << change.what;
    // Closes the window so that the next change starts from a new one; w must not be used after
    // this.
    window.reset();
  }
}

}  // namespace
}  // namespace quorvane::spectrumviews
