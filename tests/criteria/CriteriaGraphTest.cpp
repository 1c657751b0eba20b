// The criteria graph on a recording: its frequency labels and ticks for an
// end of 250 and of 100 Hz, the curves up to the end frequency, and the
// errors of an end frequency of 0 and of 1; labels that keep apart.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <memory>

#include "common/RuntimeError.h"
#include "criteria/CriteriaGraph.h"
#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"
#include "platform/drawing/TextMetrics.h"

namespace quorvane::criteria {
namespace {

struct Drawing {
  std::vector<QJsonObject> ops;
  std::vector<QJsonObject> Of(const char* kind) const {
    std::vector<QJsonObject> out;
    for (const QJsonObject& o : ops)
      if (o["op"].toString() == QLatin1String(kind)) out.push_back(o);
    return out;
  }
  QStringList Texts() const {
    QStringList out;
    for (const QJsonObject& o : Of("text")) out << o["text"].toString();
    return out;
  }
  // The frequencies (from u) of the ticks of length `length` on the bottom edge.
  std::vector<double> Ticks(double length, double endFrequency) const {
    std::vector<double> out;
    for (const QJsonObject& o : Of("line"))
      if (o["x1"].toDouble() == o["x2"].toDouble() && std::abs(o["y1"].toDouble() + 2) < 1e-9 &&
          std::abs(o["y2"].toDouble() - (-2 + length)) < 1e-9 && o["x1"].toDouble() < 1)
        out.push_back(std::round(std::pow(endFrequency, o["x1"].toDouble()) * 1000) / 1000);
    return out;
  }
};

class CriteriaGraphTest : public ::testing::Test {
 protected:
  Drawing Draw(int16_t end, std::array<std::vector<graphs::CriterionPoint>, 3> sets = {}, bool* failed = nullptr,
               int* error = nullptr, QSizeF size = QSizeF(4395, 3015),
               platform::TextMetrics metrics = platform::TextMetrics::Synthetic()) {
    auto recording = std::make_shared<platform::RecordingSurface>(size, true);
    platform::OutputDevice d(recording, metrics);
    try {
      DrawCriteriaGraph(d, "Title", end, "Frequency (Hz)", [&](int set) { return sets[static_cast<size_t>(set - 1)]; });
    } catch (const RuntimeError& e) {
      if (failed) *failed = true;
      if (error) *error = e.Number();
    }
    d.Flush();
    Drawing drawing;
    for (const std::string& line : recording->JsonLines())
      drawing.ops.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    return drawing;
  }
};

TEST_F(CriteriaGraphTest, FrequencyLabelsAndTicksStopBelowTheEndFrequency) {
  struct Case {
    int16_t end;
    QStringList labels;
    std::vector<double> decades;
    std::vector<double> minor;
  };
  const std::vector<Case> cases = {
      {250, {"1", "250", "10", "100"}, {10, 100}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 200}},
      {100, {"1", "100", "10"}, {10}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const Drawing d = Draw(c.end);
    const QStringList texts = d.Texts();
    EXPECT_EQ(texts.mid(1, c.labels.size()), c.labels);
    EXPECT_EQ(d.Ticks(0.2, c.end), c.decades);
    EXPECT_EQ(d.Ticks(0.15, c.end), c.minor);
    EXPECT_EQ(texts.value(0), "Title");
    EXPECT_TRUE(texts.contains("Frequency (Hz)"));
    for (const char* label : {"0.01 ", "(0.25) ", "0.10 ", "(2.54) ", "1.00 ", "(25.40) ", "10.00 ", "(254.00) ",
                              "Vel.", "in/s", "(mm/s)"})
      EXPECT_TRUE(texts.contains(label)) << label;
    // No curve: frame, labels and ticks only.
    EXPECT_TRUE(d.Of("polyline").empty());
    EXPECT_TRUE(d.Of("pset").empty());
  }
}

TEST_F(CriteriaGraphTest, ACurveStartsWithADotAndStopsAtTheLastPointAtOrBelowTheEnd) {
  const std::vector<graphs::CriterionPoint> curve = {{0.5f, 0.1f}, {1, 0.2f}, {10, 0.5f}, {100, 2}, {150, 2}};
  const Drawing d = Draw(100, {curve, {}, curve});
  const auto dots = d.Of("pset");
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_NEAR(dots[0]["x"].toDouble(), std::log10(0.5) / 2, 1e-12);
  EXPECT_NEAR(dots[0]["y"].toDouble(), -1, 1e-6);
  const auto lines = d.Of("polyline");
  ASSERT_EQ(lines.size(), 2u);
  // The segment ending below 1 Hz is not drawn; the walk stops before 150 Hz.
  const QJsonArray points = lines[0]["points"].toArray();
  ASSERT_EQ(points.size(), 4);
  EXPECT_NEAR(points[0].toArray()[0].toDouble(), std::log10(0.5) / 2, 1e-12);
  EXPECT_NEAR(points[3].toArray()[0].toDouble(), 1, 1e-12);
  EXPECT_NEAR(points[3].toArray()[1].toDouble(), std::log10(2.0), 1e-6);
  // The same drawing twice is the same.
  EXPECT_EQ(Draw(100, {curve, {}, curve}).ops, d.ops);
}

TEST_F(CriteriaGraphTest, AnEndOfZeroOrOneRaisesItsErrorAndKeepsWhatWasDrawn) {
  bool failed = false;
  int error = 0;
  Draw(0, {}, &failed, &error);
  EXPECT_TRUE(failed);
  EXPECT_EQ(error, kErrInvalidArgument);

  // An end of 1: the frame stands, the first curve point cannot be placed.
  failed = false;
  const Drawing d = Draw(1, {std::vector<graphs::CriterionPoint>{{1, 0.5f}}, {}, {}}, &failed, &error);
  EXPECT_TRUE(failed);
  EXPECT_EQ(error, kErrDivisionByZero);
  EXPECT_TRUE(d.Texts().contains("Frequency (Hz)"));
  EXPECT_TRUE(d.Of("pset").empty());
}

// The printed part of a text in the user scale it was drawn in: from its
// first to its last visible character, and its line.
struct Ink {
  QString text;
  double left, right, low, high;
};

std::vector<Ink> Inks(const Drawing& drawing, const platform::TextMetrics& metrics, QSizeF size) {
  std::vector<Ink> out;
  for (const QJsonObject& o : drawing.Of("text")) {
    const QString text = o["text"].toString();
    const QJsonObject f = o["font"].toObject();
    const platform::FontSpec font{f["name"].toString(), f["size"].toDouble()};
    const QJsonArray scale = o["scale"].toArray();
    const double perTwipX = scale[2].toDouble() / size.width();
    const double perTwipY = scale[3].toDouble() / size.height();
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace()) ++first;
    const double left = o["x"].toDouble() + metrics.Width(font, QStringView(text).left(first)) * perTwipX;
    const double right = left + metrics.Width(font, QStringView(text).mid(first).trimmed()) * perTwipX;
    const double y = o["y"].toDouble(), y2 = y + metrics.LineHeight(font) * perTwipY;
    out.push_back({text, left, right, std::min(y, y2), std::max(y, y2)});
  }
  return out;
}

// No two labels of the graph touch: texts on the same line keep at least a
// blank apart, at the window's design size and as the window grows with a
// larger interface font, for end frequencies near a decade and far from one.
TEST_F(CriteriaGraphTest, NoTwoLabelsTouch) {
  const platform::TextMetrics metrics = platform::TextMetrics::Real();
  const platform::FontSpec font{QStringLiteral("Small Fonts"), 7};
  for (const double grow : {1.0, 1.25, 1.5}) {
    const QSizeF size(4395 * grow, 3015 * grow);
    for (const int16_t end : {20, 50, 100, 120, 150, 200, 250, 300, 400, 1000}) {
      SCOPED_TRACE(QStringLiteral("%1 Hz at %2x").arg(end).arg(grow).toStdString());
      const Drawing drawing = Draw(end, {}, nullptr, nullptr, size, metrics);
      const std::vector<Ink> inks = Inks(drawing, metrics, size);
      for (size_t i = 0; i < inks.size(); ++i)
        for (size_t j = i + 1; j < inks.size(); ++j) {
          const Ink &a = inks[i], &b = inks[j];
          const double blank = metrics.Width(font, u" ") * 1.5 / size.width();
          const double tiny = 1e-9;
          const bool sameLine = a.low < b.high - tiny && b.low < a.high - tiny;
          const bool apart = a.right + blank <= b.left + tiny || b.right + blank <= a.left + tiny;
          EXPECT_TRUE(!sameLine || apart) << a.text.toStdString() << " and " << b.text.toStdString();
        }
    }
  }
}

}  // namespace
}  // namespace quorvane::criteria
