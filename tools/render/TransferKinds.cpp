// The transfer function page in the render tool:
//   transfer RESPONSE GROUND [--response-channel R|V|T] [--ground-channel R|V|T]
//            [--low TEXT --high TEXT] [--headings "L0|...|L5"] [--hanning 0|1]
// Analyze's sequence on the two event files (the FFT/Hanning setting unless
// --hanning gives it), then the page with the limit boxes' texts (0 and 40
// unless given). Values line {x_c, x_L, x_R, y_0 .. y_5, the peaks the page
// stated, the limits it stored, the largest transfer value it stated and its
// frequency (TransferMax, TransferMaxFreq), job, error}.
// An analysis that fails ends before the page (exit 1, job null).

#include <QFileInfo>
#include <QStringList>

#include "render/EventPages.h"
#include "render/Render.h"
#include "shell/Environments.h"
#include "shell/ScreenForms.h"
#include "transfer/TransferAnalysis.h"
#include "transfer/TransferPage.h"

namespace quorvane::render {
namespace {

bool Channel(Context& c, const char* option, int& channel) {
  const QString letter = c.Value(QString::fromLatin1(option), QStringLiteral("R"));
  channel = QStringLiteral("RVT").indexOf(letter);
  if (letter.size() != 1 || channel < 0) {
    c.Error(QString::fromLatin1(option) + QStringLiteral(" takes R, V or T"));
    return false;
  }
  return true;
}

int TransferPageKind(Context& c) {
  shell::Workspace& ws = c.Ws();
  transfer::GraphChoice choice;
  if (!Channel(c, "--response-channel", choice.responseChannel) || !Channel(c, "--ground-channel", choice.groundChannel))
    return kBadArguments;
  choice.lowText = c.Value("--low", QStringLiteral("0"));
  choice.highText = c.Value("--high", QStringLiteral("40"));
  if (c.Has("--hanning")) {
    const QString h = c.Value("--hanning");
    if (h != QLatin1String("0") && h != QLatin1String("1")) return c.Error(QStringLiteral("--hanning takes 0 or 1"));
    ws.settings.Analysis.HanningWindow = static_cast<int16_t>(h.toInt());
  }
  if (c.Has("--headings")) {
    const QStringList lines = c.Value("--headings").split(QLatin1Char('|'));
    for (size_t i = 0; i < 6; ++i) {
      std::string bytes;
      if (!shell::ToCodePage(lines.value(static_cast<qsizetype>(i)), bytes))
        return c.Error(QStringLiteral("--headings holds a character outside the code page"));
      ws.TransferHeadings[i] = bytes;
    }
  }
  shell::TransferState& st = ws.transfer;
  for (int k = 0; k < 2; ++k) {
    const QFileInfo file(c.Positional(k));
    if (!file.isFile()) return c.Error(QStringLiteral("cannot read ") + c.Positional(k));
    st.TransferFileNames[static_cast<size_t>(k)] = file.fileName().toStdString();
    st.TransferFolders[static_cast<size_t>(k)] = (file.absolutePath() + QLatin1Char('/')).toStdString();
  }

  // Analyze, with the window's channel groups.
  const size_t messagesBefore = c.Messages().Log().size();
  transfer::TransferEnvironment env;
  env.reader = shell::ReaderEnvironmentOf(ws);
  env.reader.dateLocale.shortDatePattern = shell::ShortDatePattern().toStdString();
  env.analysis = shell::AnalysisEnvironmentOf(ws);
  env.groundChannel = [&] { return choice.groundChannel; };
  env.responseChannel = [&] { return choice.responseChannel; };
  std::string analysisError;
  env.showMessage = [&](const std::string& text) { analysisError = text; };
  std::string folder;
  if (!transfer::RunTransferAnalysis(st, ws.events, ws.analysis, folder, env)) {
    tools::JsonObject error;
    error.Integer("number", transfer::kTextTransferError)
        .Text("message", analysisError.empty() ? ws.events.Status.TextBuffer : analysisError);
    tools::JsonObject values;
    values.Raw("job", "null").Raw("error", error.Str());
    const std::string members = values.Str();
    c.Values(members.substr(1, members.size() - 2));
    return kErrorPath;
  }
  // The result window's load.
  st.TransferLowFreq = 0;
  st.TransferHighFreq = 40;
  ws.events.Status.ModeFlag.clear();
  ws.printing.ReportName = QStringLiteral("Transfer");

  platform::OutputDevice& device = c.Device();
  transfer::TransferPageValues v;
  transfer::PrintTransferFunction(ws, choice, &v);
  device.Flush();
  tools::JsonObject values;
  values.Number("x_c", v.x_c)
      .Number("x_L", v.x_L)
      .Number("x_R", v.x_R)
      .Number("y_0", v.y_0)
      .Number("y_1", v.y_1)
      .Number("y_2", v.y_2)
      .Number("y_3", v.y_3)
      .Number("y_4", v.y_4)
      .Number("y_5", v.y_5)
      .Number("GroundPeakPower", v.groundPeakPower)
      .Number("GroundPeakFreq", v.groundPeakFreq)
      .Number("ResponsePeakPower", v.responsePeakPower)
      .Number("ResponsePeakFreq", v.responsePeakFreq)
      .Integer("TransferLowFreq", st.TransferLowFreq)
      .Integer("TransferHighFreq", st.TransferHighFreq)
      .Number("TransferMax", v.transferMax)
      .Number("TransferMaxFreq", v.transferMaxFreq);
  return FinishEventPage(c, values, messagesBefore);
}

}  // namespace

void RegisterTransferKinds(Registry& r) {
  r.Add({"transfer",
         {"RESPONSE", "GROUND"},
         {{"--response-channel", true, "--response-channel R|V|T  the response channel (default R)"},
          {"--ground-channel", true, "--ground-channel R|V|T    the ground channel (default R)"},
          {"--low", true, "--low TEXT            the lower limit box (default 0)"},
          {"--high", true, "--high TEXT           the upper limit box (default 40)"},
          {"--headings", true, "--headings \"L0|...|L5\"  the six heading lines"},
          {"--hanning", true, "--hanning 0|1         the Hanning window (default the FFT/Hanning setting)"}},
         "the transfer function page of a response and a ground event",
         TransferPageKind});
}

}  // namespace quorvane::render
