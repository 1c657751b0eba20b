#pragma once
// The analysis window with the spectrum views installed, on the in-memory
// event, and helpers that read a picture's recording.

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>

#include "WindowFixture.h"
#include "spectrumviews/InstallSpectrumViews.h"

namespace quorvane::spectrumviews::testing {

using analysiswindow::Standardwave;

class SpectrumTest : public analysiswindow::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws.settings.Analysis.FFTType = "Amplitude";
    ws.settings.Analysis.FFTFrequencyAxis = "Linear";
    ws.settings.Analysis.FFTAmplitudeAxis = "Scaled";
    ws.settings.Analysis.FFTLowFreq = 0;
    ws.settings.Analysis.FFTHighFreq = 100;
    InstallSpectrumViews(catalog);
  }

  void Click(const char* name) { Find<QAbstractButton>(name)->click(); }

  // A window in the spectrum view.
  Standardwave& OpenSpectrum() {
    Standardwave& w = Open();
    Click("Command_FFT");
    return w;
  }

  // Spectra made to order: `rows` (channel 0..3) of N/2 + 1 bins, N points
  // at the event's rate.
  void SetSpectra(int N, const std::function<float(int c, int bin)>& value) {
    auto& r = ws.analysis;
    r.FFTSize = N;
    r.AnalysisData.Reset(0, 3, 0, N / 2);
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= N / 2; ++i) r.AnalysisData(c, i) = value(c, i);
  }

  static std::vector<QJsonObject> Ops(platform::PictureBox* box, const char* kind = nullptr) {
    std::vector<QJsonObject> ops;
    for (const std::string& line : box->Recording()) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (!kind || o["op"].toString() == QLatin1String(kind)) ops.push_back(o);
    }
    return ops;
  }
  // The text items with their position, in drawing order.
  static std::vector<QJsonObject> TextOps(platform::PictureBox* box) { return Ops(box, "text"); }
  static QStringList Strings(platform::PictureBox* box) {
    QStringList out;
    for (const QJsonObject& o : TextOps(box)) out << o["text"].toString();
    return out;
  }
  // The centre of a text item across, in the column's own coordinates
  // (its scale's left edge moved by `shift`).
  static double CentreX(const QJsonObject& text) { return text["x"].toDouble() + text["w"].toDouble() / 2; }
};

}  // namespace quorvane::spectrumviews::testing
