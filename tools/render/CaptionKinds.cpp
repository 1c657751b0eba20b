// The caption lines in the render tool:
//   captions EVENT [--seismic F,T] [--acoustic F,T]
// prints the filter note, the file heading and the trigger heading of the
// event, as the pages would print them.

#include "common/RuntimeError.h"
#include "printing/Captions.h"
#include "render/Render.h"
#include "shell/ScreenForms.h"

namespace quorvane::render {
namespace {

// "F,T" into two band edges.
bool Band(Context& c, const QString& option, int16_t& from, int16_t& to) {
  // Without the option the edges stay as the event's own file gave them, and that counts as
  // success.
  if (!c.Has(option)) return true;
  const QStringList parts = c.Value(option).split(QLatin1Char(','));
  bool okFrom = false, okTo = false;
  // value() gives an empty string for a missing part, so "5" fails on the second number, while
  // "1,2,3" parses twice and is caught by the size test below.
  const int f = parts.value(0).toInt(&okFrom), t = parts.value(1).toInt(&okTo);
  if (parts.size() != 2 || !okFrom || !okTo || f < -32768 || f > 32767 || t < -32768 || t > 32767) {
    c.Error(option + QStringLiteral(" takes FROM,TO in whole hertz"));
    return false;
  }
  from = static_cast<int16_t>(f);
  to = static_cast<int16_t>(t);
  return true;
}

int Captions(Context& c) {
  if (!c.LoadEvent(c.Positional(0))) return c.Error(QStringLiteral("cannot read ") + c.Positional(0));
  eventfile::EventWorkspace& ws = c.Ws().events;
  // The bands overwrite the event's edges only after LoadEvent, whose read would otherwise replace
  // them. Band has already printed the reason when it returns false.
  if (!Band(c, "--seismic", ws.SeismicFilterFrom, ws.SeismicFilterTo) ||
      !Band(c, "--acoustic", ws.AcousticFilterFrom, ws.AcousticFilterTo))
    return kBadArguments;
  if (c.Has("--seismic") || c.Has("--acoustic")) ws.WaveFiltered = -1;
  const StringTable& strings = c.Ws().strings;
  tools::JsonObject out;
  int status = kComplete;
  // Each heading is built in the shared TextBuffer and copied out before the next one reuses it. A
  // RuntimeError costs only its own caption: for "file" the output gets "file": null and a
  // "fileError" object, the others still run, and the command ends with kErrorPath.
  auto caption = [&](const char* key, const std::function<void()>& make) {
    try {
      make();
      out.Text(key, ws.Status.TextBuffer);
    } catch (const RuntimeError& e) {
      out.Raw(key, "null");
      out.Raw(std::string(key) + "Error",
              tools::JsonObject().Integer("number", e.Number()).Text("message", e.what()).Str());
      status = kErrorPath;
    }
  };
  caption("filter", [&] {
    // LoadEvent computes on the opened event after its own last clear, so the buffer is emptied
    // again here before the note is made.
    ws.Status.TextBuffer.clear();
    printing::GetFilterText(ws, strings);
  });
  caption("file", [&] { printing::GetFileHeading(ws, strings, DateLocale{shell::ShortDatePattern().toStdString()}); });
  caption("trigger", [&] { printing::GetTriggerHeading(ws, strings, shell::ScreenNumbers()); });
  c.Print(out.Str());
  return status;
}

}  // namespace

void RegisterCaptionKinds(Registry& r) {
  r.Add({"captions",
         {"EVENT"},
         {{"--seismic", true, "--seismic F,T          the seismic band applied (0 or less: no edge)"},
          {"--acoustic", true, "--acoustic F,T         the acoustic band applied"}},
         "the filter note, file heading and trigger heading as JSON",
         Captions});
}

}  // namespace quorvane::render
