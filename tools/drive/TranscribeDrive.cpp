// The wave form transcription window in the drive tool. "Wave Form
// Transcription" opens from menu Menu_Analysis_Transcribe (or the pop-up
// entry, or the transcribe button) on the files marked in the main window;
// its controls are driven by name (Option1, Option2, SeismicScale,
// MetricScale, AcousticScale, VScroll1, VScroll2, Text1_0 .. Text1_5 and
// the five buttons). Its dump adds TranscribeCancel, VariableScale,
// FixedSeisScale, FixedAirScale, EventComments and ErrorMode.

#include "common/TextUtil.h"
#include "drive/Drive.h"

namespace quorvane::drive {
namespace {

void TranscribeState(Session& s, QWidget&, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  std::vector<std::string> comments;
  for (const std::string& line : ws.events.Current.EventComments) comments.push_back(Cp1252ToUtf8(line));
  std::vector<std::string> own;
  for (const std::string& line : ws.UserHeadings) own.push_back(Cp1252ToUtf8(line));
  state.Integer("TranscribeCancel", ws.transcription.TranscribeCancel)
      .Raw("VariableScale", ws.settings.Analysis.VariableScale ? "true" : "false")
      .Number("FixedSeisScale", ws.settings.AutoProcess.FixedSeisScale)
      .Number("FixedAirScale", ws.settings.AutoProcess.FixedAirScale)
      .Raw("EventComments", tools::JsonTextArray(comments))
      .Raw("UserHeadings", tools::JsonTextArray(own))
      .Integer("ErrorMode", ws.events.ErrorMode)
      .Text("StatusPanel4", ws.status->Text().toStdString());
}

}  // namespace

void RegisterTranscription(Registry& r) { r.AddState(QStringLiteral("Transcribe"), TranscribeState); }

}  // namespace quorvane::drive
