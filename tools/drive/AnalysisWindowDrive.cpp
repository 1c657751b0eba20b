// The analysis window in the drive tool: its state, and the heading
// picture that a plain dump records. Its dump and the preview's add
// "analysis", the peaks of the analysis result they show.

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "analysiswindow/Standardwave.h"
#include "common/TextUtil.h"
#include "comparison/CompareViews.h"
#include "comparison/SecondEvent.h"
#include "drive/Drive.h"

namespace quorvane::drive {
namespace {

// Connects the analysis window to the script: a verb that starts a comparison, writers that turn
// state into JSON for a dump, and a test that holds the next script line while drawing is pending.
// RegisterAnalysisWindow hands these to the registry, and the session's workspace is what they
// share: the compare verb passes it to the reader of the second event, and the writers take their
// values from it when a dump is made. Values that belong to the window itself come from a cast to
// Standardwave, which gives null for a window of another type, so each user of the cast tests it
// first. The small helpers above the writers build the JSON for rows, grids and overlay kinds.
const char* KindName(platform::OverlayKind kind) {
  switch (kind) {
    case platform::OverlayKind::Line: return "line";
    case platform::OverlayKind::Rectangle: return "rect";
    case platform::OverlayKind::Disc: return "disc";
    case platform::OverlayKind::Frame: return "frame";
    case platform::OverlayKind::Label: return "label";
  }
  return "line";
}

// A row of the analysis result as a JSON array (empty when it has none).
std::string RowJson(const analysis::Row<float>& row) {
  std::string out = "[";
  for (int i = row.First(); i <= row.Last(); ++i) {
    if (i > row.First()) out += ",";
    out += tools::JsonNumber(row[i]);
  }
  return out + "]";
}

// A grid of the analysis result as a JSON array of its rows.
std::string GridJson(const analysis::Grid<float>& grid) {
  std::string out = "[";
  for (int r = grid.RowFirst(); r <= grid.RowLast(); ++r) {
    if (r > grid.RowFirst()) out += ",";
    out += "[";
    for (int c = grid.ColFirst(); c <= grid.ColLast(); ++c) {
      if (c > grid.ColFirst()) out += ",";
      out += tools::JsonNumber(grid(r, c));
    }
    out += "]";
  }
  return out + "]";
}

// The peaks of the analysis result the window shows or the page was drawn
// from, named as quorvane-inspect analyse names them.
void AnalysisResultState(Session& s, QWidget&, tools::JsonObject& state) {
  const analysis::AnalysisResult& r = s.Ws().analysis;
  tools::JsonObject o;
  o.Number("ChannelMaxR", r.ChannelMaxR).Number("ChannelMaxV", r.ChannelMaxV).Number("ChannelMaxT", r.ChannelMaxT);
  o.Number("PonderationFreqR", r.PonderationFreqR)
      .Number("PonderationFreqV", r.PonderationFreqV)
      .Number("PonderationFreqT", r.PonderationFreqT);
  o.Raw("AnalysisPeaks", RowJson(r.AnalysisPeaks)).Raw("AnalysisPeakFreqs", RowJson(r.AnalysisPeakFreqs));
  o.Raw("CurvePeaks", GridJson(r.CurvePeaks)).Raw("ConvertCurvePeaks", GridJson(r.ConvertCurvePeaks));
  state.Raw("analysis", o.Str());
}

// compare EVENT2: reads the second event as the picker's pick does and
// runs the Compare command's steps (CompareMode stays as it is).
void Compare(Session& s, const QStringList& a) {
  auto* w = qobject_cast<analysiswindow::Standardwave*>(s.Target());
  if (!w) return s.Fail(QStringLiteral("compare needs the analysis window"));
  const QFileInfo file(a[0]);
  // The reader takes folder and name apart. A relative path is resolved against the current
  // directory: events/B.evt run from /data becomes the folder /data/events and the name B.evt.
  const comparison::PickOutcome outcome = comparison::ReadSecondEvent(s.Ws(), file.absolutePath(), file.fileName());
  // Any outcome other than Picked ends the verb here, so the command's steps never run without a
  // second event that was read.
  if (outcome != comparison::PickOutcome::Picked) return s.Fail(QStringLiteral("cannot compare with ") + a[0]);
  comparison::CompareCommandSteps(*w);
}

void AnalysisState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* w = qobject_cast<analysiswindow::Standardwave*>(&window);
  if (!w) return;
  const shell::Workspace& ws = s.Ws();
  const auto& ev = ws.events.Current;
  state.Integer("LeftSample", ev.LeftSample);
  state.Integer("RightSample", ev.RightSample);
  state.Integer("SampleBound", ev.SampleBound);
  state.Integer("SampleRate", ev.SampleRate);
  state.Integer("LocatorSample", w->LocatorSample);
  state.Raw("WindowMarker", tools::JsonIntArray(w->WindowMarker));
  state.Integer("TraceCount", ws.TraceCount);
  state.Number("WaveScaleBottom", ws.WaveScaleBottom);
  state.Integer("CompareMode", ws.CompareMode);
  state.Integer("CompareOffset", ws.CompareOffset);
  state.Text("CompareFileName", ws.CompareFileName.toStdString());
  // Event texts are held as Windows-1252 bytes and are converted to UTF-8 before they go into the
  // JSON; QString values need only toStdString, which already gives UTF-8.
  state.Text("EventNumber2", Cp1252ToUtf8(ws.events.Compare.EventNumber2));
  state.Integer("SampleBound2", ws.events.Compare.SampleBound2);
  std::vector<std::string> popUp;
  // Records the object names in menu order, not the captions, so a change of wording leaves the
  // dump alone.
  for (const QAction* item : w->MenuComparePopUp->actions()) popUp.push_back(item->objectName().toStdString());
  state.Raw("MenuComparePopUpItems", tools::JsonTextArray(popUp));
  state.Bool("SkipValidation", w->SkipValidation());
  state.Integer("ConvertScaleDivisor", w->ConvertScaleDivisor);
  state.Integer("ConvertScaleSteps", w->ConvertScaleDivisor);
  state.Integer("ProcessType", ws.ProcessType);
  state.Number("DisplayScale", ws.analysis.DisplayScale);
  state.Number("ChannelMaxR", ws.analysis.ChannelMaxR);
  state.Number("ChannelMaxV", ws.analysis.ChannelMaxV);
  state.Number("ChannelMaxT", ws.analysis.ChannelMaxT);
  state.Number("PonderationFreqR", ws.analysis.PonderationFreqR);
  state.Number("PonderationFreqV", ws.analysis.PonderationFreqV);
  state.Number("PonderationFreqT", ws.analysis.PonderationFreqT);
  state.Number("ZoomAnchorX", w->ZoomAnchorX);
  state.Number("ZoomAnchorY", w->ZoomAnchorY);
  const analysiswindow::ZoomShape& shape = w->Shape1();
  tools::JsonObject shape1;
  shape1.Number("Left", shape.Left).Number("Top", shape.Top).Number("Width", shape.Width).Number("Height", shape.Height);
  // 3 dotted, as the zoom's readouts set it; 1 solid before.
  shape1.Integer("BorderStyle", shape.dotted ? 3 : 1);
  state.Raw("Shape1", shape1.Str());
  std::vector<std::string> comments;
  for (const std::string& line : ev.EventComments) comments.push_back(Cp1252ToUtf8(line));
  state.Raw("EventComments", tools::JsonTextArray(comments));
  state.Text("StatusPanel4", ws.status->Text().toStdString());
  state.Integer("HelpWindow", ws.HelpWindow);
  state.Number("PeakAcceleration", ws.analysis.PeakAcceleration);
  state.Number("PeakDisplacement", ws.analysis.PeakDisplacement);
  state.Number("AcousticFullScale", ws.settings.AutoProcess.AcousticFullScale);
  state.Number("SeismicFullScale", ws.settings.AutoProcess.SeismicFullScale);
  state.Integer("FFTLowFreq", ws.settings.Analysis.FFTLowFreq);
  state.Integer("FFTHighFreq", ws.settings.Analysis.FFTHighFreq);
  state.Text("FFTType", ws.settings.Analysis.FFTType.toStdString());
  state.Text("FFTFrequencyAxis", ws.settings.Analysis.FFTFrequencyAxis.toStdString());
  state.Text("FFTAmplitudeAxis", ws.settings.Analysis.FFTAmplitudeAxis.toStdString());
  state.Integer("FFTSize", ws.analysis.FFTSize);
  state.Raw("AnalysisPeaks", RowJson(ws.analysis.AnalysisPeaks));
  state.Raw("AnalysisPeakFreqs", RowJson(ws.analysis.AnalysisPeakFreqs));
  state.Integer("FFTSize2", ws.analysis.FFTSize2);
  state.Raw("ComparePeaks", RowJson(ws.analysis.ComparePeaks));
  state.Raw("ComparePeakFreqs", RowJson(ws.analysis.ComparePeakFreqs));
  state.Number("GraphLeftMargin", ws.GraphLeftMargin);
  // Every picture's overlays by name.
  tools::JsonObject overlays;
  // findChildren searches all descendants, so pictures nested inside other containers are found
  // too. A picture without overlays still gets its entry.
  for (auto* box : window.findChildren<platform::PictureBox*>()) {
    tools::JsonObject marks;
    for (const auto& [name, o] : box->Overlays()) {
      tools::JsonObject mark;
      mark.Text("kind", KindName(o.kind)).Number("x1", o.x1).Number("y1", o.y1).Number("x2", o.x2).Number("y2", o.y2);
      mark.Integer("color", o.color);
      marks.Raw(name.toStdString(), mark.Str());
    }
    overlays.Raw(box->objectName().toStdString(), marks.Str());
  }
  state.Raw("overlays", overlays.Str());
}

}  // namespace

void RegisterAnalysisWindow(Registry& r) {
  // AddState appends, so several writers can serve the same window name; this one and the next
  // both stay registered for Standardwave.
  r.AddState(QStringLiteral("Standardwave"), AnalysisState);
  r.AddState(QStringLiteral("Standardwave"), AnalysisResultState);
  r.AddState(QStringLiteral("General_Preview"), AnalysisResultState);
  // The final 1 is minArgs: Compare reads a[0] without testing the list itself, so it depends on
  // at least one word. The false keeps EVENT2 a single word instead of the rest of the line.
  r.AddVerb({"compare", "compare EVENT2", Compare, false, 1});
  // Unlike AddState, this replaces any list set earlier for the same window name.
  r.AddDefaultPictures(QStringLiteral("Standardwave"), {QStringLiteral("Picture_Headings")});
  r.AddBusy(QStringLiteral("Standardwave"), [](QWidget& window) {
    auto* w = qobject_cast<analysiswindow::Standardwave*>(&window);
    // A window that fails the cast counts as not busy, so it never holds up the script.
    return w && w->DrawingPending();
  });
}

}  // namespace quorvane::drive
