// Every page and printout the render tool draws keeps its text inside the
// frame and clear of the other texts on its line, in every language, with
// the values that make texts longest: peaks of four-digit millimetres per
// second, long headings and stations, large scales and counts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <algorithm>
#include <future>
#include <map>

#include "ToolRun.h"
#include "support/SampleEvents.h"

namespace quorvane {
namespace {

using testsupport::RunTool;
using testsupport::ToolRun;

struct Text {
  int job = 0;  // a recording of many jobs counts its pages from 1 in each
  int page = 0;
  QJsonArray scale;
  double x = 0, y = 0, w = 0, size = 0;
  QString text;
  // The width without trailing blanks (a blank is about a quarter em; a
  // scale of its own spans about a Letter paper's width).
  double Visible() const {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    const double scaleWidth = std::abs(scale[2].toDouble());
    const double unitsPerTwip = scaleWidth >= 11000 ? 1 : scaleWidth / 12240;
    return std::max(0.0, w - static_cast<double>(text.size() - end) * 0.25 * size * 20 * unitsPerTwip);
  }
};

std::vector<Text> Texts(const QString& path) {
  std::vector<Text> out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  int job = 0;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    const QString op = o[QStringLiteral("op")].toString();
    if (op == QLatin1String("enddoc") || op == QLatin1String("killdoc")) ++job;
    if (op != QLatin1String("text")) continue;
    Text t;
    t.job = job;
    t.page = o[QStringLiteral("page")].toInt();
    t.scale = o[QStringLiteral("scale")].toArray();
    t.x = o[QStringLiteral("x")].toDouble();
    t.y = o[QStringLiteral("y")].toDouble();
    t.w = o[QStringLiteral("w")].toDouble();
    t.size = o[QStringLiteral("font")].toObject()[QStringLiteral("size")].toDouble();
    t.text = o[QStringLiteral("text")].toString();
    if (!t.text.trimmed().isEmpty()) out.push_back(t);
  }
  return out;
}

// A page in twips (the page scale) is framed by the half-inch margins the
// fixtures keep; a printout in a scale of its own keeps inside that scale.
bool PageScale(const QJsonArray& s) { return s[0].toDouble() == 0 && s[1].toDouble() == 0 && s[2].toDouble() >= 11000; }

// What breaks the rule on one recording, one line per text.
QStringList Faults(const std::vector<Text>& texts, bool paperOnly) {
  QStringList faults;
  constexpr double kMargin = 720;
  for (const Text& t : texts) {
    const double width = t.scale[2].toDouble(), left = t.scale[0].toDouble();
    double lo = std::min(left, left + width), hi = std::max(left, left + width);
    if (PageScale(t.scale) && !paperOnly) {
      lo = kMargin;
      hi = width - kMargin;
    }
    const double tolerance = std::abs(width) * 2e-4;
    if (t.x < lo - tolerance || t.x + t.Visible() > hi + tolerance)
      faults << QStringLiteral("outside the frame: \"%1\" from %2 to %3, frame %4 to %5")
                    .arg(t.text)
                    .arg(t.x)
                    .arg(t.x + t.Visible())
                    .arg(lo)
                    .arg(hi);
  }
  // Two texts on one line: one page, one scale, one top. Plot marks of a
  // single letter may stand on each other.
  std::map<std::tuple<int, int, QString, long long>, std::vector<const Text*>> lines;
  for (const Text& t : texts)
    if (t.text.trimmed().size() > 1)
      lines[{t.job, t.page, QString::fromUtf8(QJsonDocument(t.scale).toJson(QJsonDocument::Compact)),
             std::llround(t.y * 10)}]
          .push_back(&t);
  for (auto& [key, line] : lines) {
    std::sort(line.begin(), line.end(), [](const Text* a, const Text* b) { return a->x < b->x; });
    for (size_t k = 1; k < line.size(); ++k) {
      const Text& a = *line[k - 1];
      const Text& b = *line[k];
      if (a.x + a.Visible() > b.x + std::abs(a.scale[2].toDouble()) * 2e-4)
        faults << QStringLiteral("overlapping: \"%1\" runs into \"%2\"").arg(a.text, b.text);
    }
  }
  return faults;
}

class PageTextFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    const QString folder = dir_->filePath(QStringLiteral("events"));
    testsupport::WriteSampleFolder(folder.toStdString());
    // Stations and counts as long as a listing meets them.
    QFile csv(dir_->filePath(QStringLiteral("rows.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(
        "Shot Number,Station,Distance,Charge Size,Peak Velocity,Radial PPV,Transverse PPV,Airblast\n"
        "10234,\"North gate, church yard\",10000,4000,99.9876,99.5,99.2,0.5\n"
        "2,Pit,1000,4,0.1,0.05,,0.04\n"
        "3,Old mill on the river,50,900,0.3,0.2,0.1,0.02\n"
        "4,Farm,500,100,1.3,1.2,1.1,0.03\n");
    csv.close();
    const ToolRun made =
        RunTool(QUORVANE_INSPECT, {QStringLiteral("regdb"), dir_->filePath(QStringLiteral("fit.reg")),
                                   QStringLiteral("--create"), QStringLiteral("--rows"), csv.fileName()});
    ASSERT_EQ(made.status, 0) << made.out;
    QFile log(dir_->filePath(QStringLiteral("log.tsv")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(
        "EV014.DTB\t014\t11/5/2026\t15:09\tCalibration Low: Transverse\n"
        "EV001.DTB\t001\t11/3/2026\t09:07\tOK\n");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static QString Path(const char* name) { return dir_->filePath(QString::fromLatin1(name)); }
  static QTemporaryDir* dir_;
};

QTemporaryDir* PageTextFit::dir_ = nullptr;

TEST_F(PageTextFit, EveryTextKeepsInsideTheFrameAndClearOfItsNeighbours) {
  const QString events = Path("events");
  const QString event = events + QStringLiteral("/EV014.DTB"), second = events + QStringLiteral("/EV002.DTB");
  // Peaks of four-digit millimetres per second on every channel.
  const QStringList loud = {QStringLiteral("--event"), QStringLiteral("PeakCounts0=32000"),
                            QStringLiteral("--event"), QStringLiteral("PeakCounts1=32000"),
                            QStringLiteral("--event"), QStringLiteral("PeakCounts2=31000"),
                            QStringLiteral("--event"), QStringLiteral("PeakCounts3=30000"),
                            QStringLiteral("--event"), QStringLiteral("VectorSumPeak=32767")};
  struct Kind {
    QStringList args;
    bool paperOnly = false;  // the page sets its labels in the margin itself
  };
  auto page = [&](QStringList args) { return Kind{args + loud}; };
  const std::vector<Kind> kinds = {
      page({"standard", event}),
      page({"response-wave", event}),
      page({"fft", event}),
      page({"curves", event}),
      page({"response", event}),
      page({"convert", event, "--mode", "3"}),
      page({"convert", event, "--mode", "4"}),
      page({"convert-fft", event, "--mode", "31"}),
      page({"convert-fft", event, "--mode", "41"}),
      page({"convert-curves", event, "--mode", "32"}),
      page({"convert-curves", event, "--mode", "42"}),
      page({"ponderation", event}),
      page({"compare-waves", event, "--compare", second}),
      page({"compare-fft", event, "--compare", second}),
      page({"compare-curves", event, "--compare", second}),
      {{"bar-page", events + "/BG002.BAR"}},
      {{"bar-page", events + "/BG002.BAR", "--seis", "10000"}},  // the largest full scale
      {{"bar-list", events + "/BG002.BAR", "--start", "1"}},
      {{"filelist", events}},
      {{"filelist", events, "--bar"}},
      {{"summary", events}},
      {{"status-report", Path("log.tsv")}},
      {{"batch", events, "--files", "EV014.DTB,EV002.DTB,BG002.BAR", "--analyses", "255", "--bar-reports", "graph,list",
        "--status-report"}},
      {{"transfer", event, second}},
      {{"transcription", events, "--files", "EV014.DTB"}},
      {{"regression-cover", Path("fit.reg")}},
      {{"regression-data", Path("fit.reg")}},
      // The axis titles and the last decade's label stand in the margin.
      {{"regression-graph", Path("fit.reg"), "--kind", "Seismic"}, true},
      {{"regression-graph", Path("fit.reg"), "--kind", "Acoustic"}, true},
      {{"predictions", "--kind", "Seismic", "--fit", "1.2,-1.6,0.9,0.3,100,200,50,400", "--start", "10", "--end",
        "10000", "--step", "1000"}},
  };
  const QStringList languages = {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es"),
                                 QStringLiteral("it")};
  struct Run {
    const Kind* kind;
    QString language, ops;
    std::future<ToolRun> done;
  };
  std::vector<Run> runs;
  for (const Kind& kind : kinds)
    for (const QString& language : languages) {
      const QString ops = dir_->filePath(QStringLiteral("%1-%2.jsonl").arg(runs.size()).arg(language));
      runs.push_back({&kind, language, ops, {}});
    }
  // A few at a time: each run is a process of its own.
  constexpr size_t kAtOnce = 4;
  for (size_t first = 0; first < runs.size(); first += kAtOnce) {
    for (size_t k = first; k < std::min(runs.size(), first + kAtOnce); ++k)
      runs[k].done = std::async(std::launch::async, [&r = runs[k]] {
        return RunTool(QUORVANE_RENDER, r.kind->args + QStringList{QStringLiteral("--lang"), r.language,
                                                                   QStringLiteral("--ops"), r.ops});
      });
    for (size_t k = first; k < std::min(runs.size(), first + kAtOnce); ++k) runs[k].done.wait();
  }
  for (Run& r : runs) {
    const ToolRun result = r.done.get();
    QString name = r.kind->args.first();
    if (const qsizetype mode = r.kind->args.indexOf(QStringLiteral("--mode")); mode > 0)
      name += QStringLiteral(" --mode ") + r.kind->args.value(mode + 1);
    name += QLatin1Char(' ') + r.language;
    EXPECT_EQ(result.status, 0) << name.toStdString() << "\n" << result.out;
    const std::vector<Text> texts = Texts(r.ops);
    EXPECT_FALSE(texts.empty()) << name.toStdString();
    for (const QString& fault : Faults(texts, r.kind->paperOnly))
      ADD_FAILURE() << name.toStdString() << ": " << fault.toStdString();
  }
}

}  // namespace
}  // namespace quorvane
