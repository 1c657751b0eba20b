#pragma once
// The analysis window with the comparison views installed, on the in-memory
// event, and a second event made of the first one's samples.

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "WindowFixture.h"
#include "comparison/CompareViews.h"
#include "comparison/InstallComparisonViews.h"

namespace quorvane::comparison::testing {

using analysiswindow::Standardwave;

class CompareTest : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InstallComparisonViews(catalog);
    const auto& first = ws.events.Current;
    auto& second = ws.events.Compare;
    second.EventNumber2 = "002";
    second.SampleRate2 = first.SampleRate;
    second.SampleBound2 = first.SampleBound;
    second.SeismicScale2 = 1;
    second.EventData2.Reset(5, first.SampleBound);
    for (int i = 0; i <= first.SampleBound; ++i)
      for (int c = 0; c < 4; ++c) second.EventData2(c, i) = static_cast<int16_t>(first.EventData(c, i));
    ws.CompareFileName = "EV002.DTB";
    // Colours that tell the traces apart.
    auto& colors = ws.settings.Colors;
    colors.ColorAcoustic2 = 0x10;
    colors.ColorRadial2 = 0x20;
    colors.ColorVertical2 = 0x30;
    colors.ColorTransverse2 = 0x40;
    colors.ColorVS2 = 0x50;
  }

  // The window in the separate view, as the Compare command leaves it.
  Standardwave& OpenCompare() {
    Standardwave& w = Open();
    CompareCommandSteps(w);
    return w;
  }

  static std::vector<QJsonObject> Ops(platform::PictureBox* box, const char* kind = nullptr) {
    std::vector<QJsonObject> ops;
    for (const std::string& line : box->Recording()) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (!kind || o["op"].toString() == QLatin1String(kind)) ops.push_back(o);
    }
    return ops;
  }
  // The polylines of one colour.
  static std::vector<QJsonArray> Traces(platform::PictureBox* box, int32_t color) {
    std::vector<QJsonArray> out;
    for (const QJsonObject& o : Ops(box, "polyline"))
      if (o["color"].toInt() == color) out.push_back(o["points"].toArray());
    return out;
  }
};

}  // namespace quorvane::comparison::testing
