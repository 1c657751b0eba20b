// Every page and printout the render tool draws keeps its text inside the
// frame and clear of the other texts on its line, in every language, with
// the values that make texts longest: peaks of four-digit millimetres per
// second, the largest triggers and serial number a unit records, long
// headings and stations, large scales and counts, a window whose last time
// line falls on its end, and a database in a deep folder. On a page that
// draws a frame no text touches its lines: at least a point of white stays
// between the ink and each line, inside the frame and outside it. A text
// in a box of the page ends as clear of the box's right line, and a
// frequency axis's title stands under the axis's labels, never on them.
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
  double x = 0, y = 0, w = 0, h = 0, size = 0;
  QString text, font;
  // The width without trailing blanks (a blank is about a quarter em; a
  // scale of its own spans about a Letter paper's width).
  double Visible() const {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    const double scaleWidth = std::abs(scale[2].toDouble());
    const double unitsPerTwip = scaleWidth >= 11000 ? 1 : scaleWidth / 12240;
    return std::max(0.0, w - static_cast<double>(text.size() - end) * 0.25 * size * 20 * unitsPerTwip);
  }
  // The ink of a text on a page in twips, as the fonts draw it: from the
  // first to the last glyph that is not a blank, and from the top of its
  // capitals (of its accented capitals) to its baseline (to the foot of
  // its descenders).
  struct Ink {
    double left, right, top, bottom;
  };
  Ink InkBox() const {
    const double em = size * 20;
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead).isSpace()) ++lead;
    const double left = x + static_cast<double>(lead) * 0.25 * em;
    const double base = y + (font == QLatin1String("Times New Roman") ? 0.891 : 0.905) * em;
    static const QString descenders = QStringLiteral("gjpqy,;/()[]{}|@\u00b5");
    static const QString accented = QStringLiteral("\u00c0\u00c1\u00c2\u00c3\u00c4\u00c8\u00c9\u00ca\u00cb\u00cc\u00cd"
                                                   "\u00ce\u00cf\u00d2\u00d3\u00d4\u00d9\u00da\u00db\u00dc\u00c7\u00d1");
    const auto any = [&](const QString& set) {
      return std::any_of(text.begin(), text.end(), [&](QChar c) { return set.contains(c); });
    };
    return {left, x + Visible(), base - (any(accented) ? 0.83 : 0.75) * em, base + (any(descenders) ? 0.22 : 0.02) * em};
  }
};

// The frame of a page: its box at the margins and the width of its lines
// in twips.
struct Frame {
  int job = 0, page = 0;
  double left = 0, top = 0, right = 0, bottom = 0, line = 0;
};

// A page in twips (the page scale) is framed by the half-inch margins the
// fixtures keep; a printout in a scale of its own keeps inside that scale.
bool PageScale(const QJsonArray& s) { return s[0].toDouble() == 0 && s[1].toDouble() == 0 && s[2].toDouble() >= 11000; }
constexpr double kMargin = 720;

struct Recording {
  std::vector<Text> texts;
  std::vector<Frame> frames;
  std::vector<Frame> boxes;  // the other boxes of the pages: graphs and panels
};

Recording Read(const QString& path) {
  Recording out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  int job = 0;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    const QString op = o[QStringLiteral("op")].toString();
    if (op == QLatin1String("enddoc") || op == QLatin1String("killdoc")) ++job;
    if (op == QLatin1String("box") && PageScale(o[QStringLiteral("scale")].toArray())) {
      // The page frame: the box from margin to margin across the page.
      const double width = o[QStringLiteral("scale")].toArray()[2].toDouble();
      const double x1 = o[QStringLiteral("x1")].toDouble(), x2 = o[QStringLiteral("x2")].toDouble();
      const double y1 = o[QStringLiteral("y1")].toDouble(), y2 = o[QStringLiteral("y2")].toDouble();
      const double left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
      const double line = o[QStringLiteral("width")].toDouble() * 15;
      const Frame box{job, o[QStringLiteral("page")].toInt(), left, top, right, bottom, line};
      (std::abs(left - kMargin) < 1 && std::abs(right - (width - kMargin)) < 1 ? out.frames : out.boxes).push_back(box);
    }
    if (op != QLatin1String("text")) continue;
    Text t;
    t.job = job;
    t.page = o[QStringLiteral("page")].toInt();
    t.scale = o[QStringLiteral("scale")].toArray();
    t.x = o[QStringLiteral("x")].toDouble();
    t.y = o[QStringLiteral("y")].toDouble();
    t.w = o[QStringLiteral("w")].toDouble();
    t.h = o[QStringLiteral("h")].toDouble();
    t.size = o[QStringLiteral("font")].toObject()[QStringLiteral("size")].toDouble();
    t.font = o[QStringLiteral("font")].toObject()[QStringLiteral("name")].toString();
    t.text = o[QStringLiteral("text")].toString();
    if (!t.text.trimmed().isEmpty()) out.texts.push_back(t);
  }
  return out;
}

// The texts that touch a line of their page's frame: less than a point of
// white between the ink and the line's edge, on either side of it.
QStringList FrameFaults(const Recording& r) {
  constexpr double kWhite = 20;  // a point, in twips
  QStringList faults;
  for (const Text& t : r.texts) {
    if (!PageScale(t.scale)) continue;
    const Text::Ink ink = t.InkBox();
    for (const Frame& f : r.frames) {
      if (f.job != t.job || f.page != t.page) continue;
      const double keep = f.line / 2 + kWhite;
      const auto near = [&](double from, double to, double line) { return from < line + keep && to > line - keep; };
      const bool besideVerticals = ink.bottom > f.top && ink.top < f.bottom;
      const bool besideHorizontals = ink.right > f.left && ink.left < f.right;
      const auto fault = [&](const char* line) {
        faults << QStringLiteral("touches the frame's %1 line: \"%2\", ink %3..%4 across, %5..%6 down")
                      .arg(QString::fromLatin1(line), t.text)
                      .arg(ink.left, 0, 'f', 0)
                      .arg(ink.right, 0, 'f', 0)
                      .arg(ink.top, 0, 'f', 0)
                      .arg(ink.bottom, 0, 'f', 0);
      };
      if (besideVerticals && near(ink.left, ink.right, f.left)) fault("left");
      if (besideVerticals && near(ink.left, ink.right, f.right)) fault("right");
      if (besideHorizontals && near(ink.top, ink.bottom, f.top)) fault("top");
      if (besideHorizontals && near(ink.top, ink.bottom, f.bottom)) fault("bottom");
    }
  }
  return faults;
}

// The texts that run onto the right line of a box they stand in: less
// than a point of white between the ink's end and the line. Plot marks of
// a single letter stand where their points fall.
QStringList BoxFaults(const Recording& r) {
  constexpr double kWhite = 20;
  QStringList faults;
  for (const Text& t : r.texts) {
    if (!PageScale(t.scale) || t.text.trimmed().size() < 2) continue;
    const Text::Ink ink = t.InkBox();
    for (const Frame& b : r.boxes) {
      if (b.job != t.job || b.page != t.page) continue;
      const double keep = b.line / 2 + kWhite;
      const bool inside = ink.bottom > b.top && ink.top < b.bottom && ink.left > b.left && ink.left < b.right - keep;
      if (inside && ink.right > b.right - keep)
        faults << QStringLiteral("runs onto the right line of a box at %1: \"%2\", ink %3..%4 across, %5..%6 down")
                      .arg(b.right, 0, 'f', 0)
                      .arg(t.text)
                      .arg(ink.left, 0, 'f', 0)
                      .arg(ink.right, 0, 'f', 0)
                      .arg(ink.top, 0, 'f', 0)
                      .arg(ink.bottom, 0, 'f', 0);
    }
  }
  return faults;
}

// The frequency axes' titles ("… (Hz)", or the word alone in every
// language) that stand on a text above them that they run under: the
// title's line begins before the other's ends. A page makes room for the
// title between its axis's labels and the frame's bottom line, which
// FrameFaults holds it clear of.
QStringList TitleFaults(const Recording& r) {
  static const QStringList words = {QStringLiteral("Frequency"), QStringLiteral("Fr\u00e9quence"),
                                    QStringLiteral("Frecuencia"), QStringLiteral("Frequenza")};
  constexpr double kTolerance = 0.01;  // a rounding of the recorded places, in twips
  QStringList faults;
  for (const Text& title : r.texts) {
    if (!PageScale(title.scale) || !(title.text.endsWith(QLatin1String("(Hz)")) || words.contains(title.text)))
      continue;
    for (const Text& t : r.texts) {
      if (&t == &title || t.job != title.job || t.page != title.page || t.scale != title.scale) continue;
      const bool across = t.x < title.x + title.Visible() && title.x < t.x + t.Visible();
      if (!across || t.y >= title.y || t.y + t.h <= title.y + kTolerance) continue;
      faults << QStringLiteral("stands on \"%1\" (%2 to %3 down): \"%4\" from %5")
                    .arg(t.text)
                    .arg(t.y)
                    .arg(t.y + t.h)
                    .arg(title.text)
                    .arg(title.y);
    }
  }
  return faults;
}

// What breaks the rule on one recording, one line per text.
QStringList Faults(const Recording& r, bool paperOnly) {
  const std::vector<Text>& texts = r.texts;
  QStringList faults = FrameFaults(r) + TitleFaults(r) + BoxFaults(r);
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
    // The same database under a long path, as a user's folders give it.
    ASSERT_TRUE(QDir().mkpath(Path("North quarry blast monitoring 2026")));
    ASSERT_TRUE(QFile::copy(Path("fit.reg"), Path(kDeepDatabase)));
    // Records of 1536 samples at 1024 per second: the last second of each
    // wave falls on its panel's right line.
    for (const char* name : {"response.dtb", "ground.dtb"}) {
      const ToolRun event = RunTool(QUORVANE_INSPECT, {"make-event", Path(name), "--rate", "1024", "--length", "1536",
                                                       "--channel", "R=sine:12:800"});
      ASSERT_EQ(event.status, 0) << event.out;
    }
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
  static constexpr const char* kDeepDatabase =
      "North quarry blast monitoring 2026/Bench 4 and bench 7, shots 26-101 to 26-140.reg";
  static QTemporaryDir* dir_;
};

QTemporaryDir* PageTextFit::dir_ = nullptr;

TEST_F(PageTextFit, EveryTextKeepsInsideTheFrameAndClearOfItsNeighbours) {
  const QString events = Path("events");
  const QString event = events + QStringLiteral("/EV014.DTB"), second = events + QStringLiteral("/EV002.DTB");
  // Two events of 1.5 s at one rate: the time axis's last line is the
  // window's end.
  const QString whole = events + QStringLiteral("/EV001.DTB"), wholeSecond = events + QStringLiteral("/EV007.DTB");
  // Peaks of four-digit millimetres per second on every channel; the
  // largest triggers and serial number a unit's header holds.
  const QStringList loud = {QStringLiteral("--event"), QStringLiteral("PeakCounts0=32000"),
                            QStringLiteral("--event"), QStringLiteral("PeakCounts1=32000"),
                            QStringLiteral("--event"), QStringLiteral("PeakCounts2=31000"),
                            QStringLiteral("--event"), QStringLiteral("PeakCounts3=30000"),
                            QStringLiteral("--event"), QStringLiteral("VectorSumPeak=32767"),
                            QStringLiteral("--event"), QStringLiteral("SeismicTrigger=255"),
                            QStringLiteral("--event"), QStringLiteral("AcousticTrigger=255"),
                            QStringLiteral("--event"), QStringLiteral("SerialNumber=65535")};
  struct Kind {
    QStringList args;
    bool paperOnly = false;  // the page sets its labels in the margin itself
  };
  auto page = [&](QStringList args) { return Kind{args + loud}; };
  // The same page measured with the tools' synthetic metrics, whose glyphs
  // are wider than the fonts': the pages whose texts all fit them.
  auto synthetic = [&](QStringList args) { return Kind{args + loud + QStringList{"--metrics", "synthetic"}}; };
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
      page({"ponderation", whole}),
      page({"compare-waves", event, "--compare", second}),
      page({"compare-waves", whole, "--compare", wholeSecond}),
      synthetic({"ponderation", whole}),
      synthetic({"compare-waves", whole, "--compare", wholeSecond}),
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
      // Labels of three digits under the panels' ends.
      {{"transfer", event, second, "--low", "100", "--high", "250"}},
      {{"transfer", event, second, "--low", "100", "--high", "250", "--metrics", "synthetic"}},
      {{"transfer", Path("response.dtb"), Path("ground.dtb")}},
      {{"transfer", Path("response.dtb"), Path("ground.dtb"), "--low", "10", "--high", "21"}},
      {{"transcription", events, "--files", "EV014.DTB"}},
      {{"regression-cover", Path("fit.reg")}},
      {{"regression-cover", Path(kDeepDatabase)}},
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
    for (const char* option : {"--mode", "--low", "--high", "--metrics"})
      if (const qsizetype at = r.kind->args.indexOf(QLatin1String(option)); at > 0)
        name += QLatin1Char(' ') + QLatin1String(option) + QLatin1Char(' ') + r.kind->args.value(at + 1);
    name += QLatin1Char(' ') + r.language;
    EXPECT_EQ(result.status, 0) << name.toStdString() << "\n" << result.out;
    const Recording recording = Read(r.ops);
    EXPECT_FALSE(recording.texts.empty()) << name.toStdString();
    for (const QString& fault : Faults(recording, r.kind->paperOnly))
      ADD_FAILURE() << name.toStdString() << ": " << fault.toStdString();
  }
}

}  // namespace
}  // namespace quorvane
