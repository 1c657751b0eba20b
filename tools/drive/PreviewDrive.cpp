// The preview window in the drive tool.
//
//   --kind KIND                  opens the preview on report kind KIND, with
//                                stand-in renderers, before the script runs;
//                                the script's lines then work in it
//   --stub rows=N,perpage=M      the stand-ins' rows and rows per page
//   --odt OUT.odt                exports KIND to the word processor into OUT.odt
//                                instead of showing the preview
//
// Pages never yield to the event loop in the tool, so a script's lines run
// between whole drawings. The preview's dump adds PageStart, PageNumber,
// PageRowCount, FontScale, ZoomState, the margins, Picture1 and Picture2 in
// twips, both scroll bars and the renderer calls.

#include <QAction>
#include <QTimer>
#include <memory>

#include "drive/Drive.h"
#include "mainwindow/MainForm.h"
#include "platform/widgets/VbScrollBar.h"
#include "printing/GeneralPreview.h"
#include "printing/StubReports.h"

namespace quorvane::drive {
namespace {

std::unique_ptr<printing::StubReports> stubs;

bool ParseStub(const QString& text, printing::StubReports::Options& options) {
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList kv = part.split(QLatin1Char('='));
    int value = 0;
    if (kv.size() != 2 || !ParseInt(kv[1], value) || value < 0) return false;
    if (kv[0] == QLatin1String("rows"))
      options.rows = value;
    else if (kv[0] == QLatin1String("perpage") && value > 0)
      options.perPage = value;
    else
      return false;
  }
  return true;
}

void OpenPreview(Session& s) {
  const tools::ParsedArgs& args = s.Args();
  shell::Workspace& ws = s.Ws();
  // The tool draws whole pages between script lines. The report pages are
  // the program's (installed with the main window).
  ws.printing.EventLoopYield = [] {};
  if (!args.Has("--kind")) return;
  printing::StubReports::Options options;
  if (args.Has("--stub") && !ParseStub(args.Value("--stub"), options))
    return s.Fail(QStringLiteral("--stub takes rows=N,perpage=M"));
  stubs = std::make_unique<printing::StubReports>(ws, s.Store(), options);
  stubs->Install();
  ws.printing.ReportName = args.Value("--kind");
  if (args.Has("--odt")) {
    ws.printing.ExportPath = args.Value("--odt");
    const bool ok = printing::ExportToWord(ws, s.Store(), s.Main());
    tools::JsonObject line;
    line.Text("odt", ws.printing.ExportPath.toStdString());
    line.Bool("exported", ok && ws.printing.WordApplication &&
                              !ws.printing.WordApplication->ActiveDocument().FullName().isEmpty());
    line.Integer("pages", ws.printing.WordApplication && ws.printing.WordApplication->Count()
                              ? static_cast<long long>(ws.printing.WordApplication->ActiveDocument().Pictures().size())
                              : 0);
    s.Emit(line.Str());
    return;
  }
  // Opened once the script's loop runs, so its lines work in the preview.
  QTimer::singleShot(0, s.Main(), [&s] {
    printing::General_Preview preview(s.Ws(), s.Store(), s.Main());
    preview.exec();
  });
}

std::string BarJson(const platform::VbScrollBar& bar) {
  tools::JsonObject o;
  o.Bool("visible", !bar.isHidden());
  o.Integer("min", bar.Min());
  o.Integer("max", bar.Max());
  o.Integer("value", bar.Value());
  o.Integer("SmallChange", bar.SmallChange());
  o.Integer("LargeChange", bar.LargeChange());
  return o.Str();
}

std::string RectJson(const QRectF& r) {
  tools::JsonObject o;
  o.Number("Left", r.left());
  o.Number("Top", r.top());
  o.Number("Width", r.width());
  o.Number("Height", r.height());
  return o.Str();
}

void PreviewState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* preview = qobject_cast<printing::General_Preview*>(&window);
  const shell::Workspace& ws = s.Ws();
  const platform::PagingState& paging = ws.printing.PagingState;
  state.Integer("PageStart", paging.PageStart);
  state.Integer("PageNumber", paging.PageNumber);
  state.Integer("PageRowCount", paging.PageRowCount);
  const platform::PageSetup& page = ws.settings.Page;
  state.Number("MarginLeft", page.MarginLeft);
  state.Number("MarginRight", page.MarginRight);
  state.Number("MarginTop", page.MarginTop);
  state.Number("MarginBottom", page.MarginBottom);
  state.Integer("WordPageCount", ws.printing.WordPageCount);
  if (preview) {
    state.Integer("ZoomState", preview->ZoomState());
    state.Text("ZoomToolTip", preview->Button(QStringLiteral("Zoom"))->toolTip().toStdString());
    const QSizeF area = preview->Picture1Twips();
    state.Raw("Picture1", RectJson(QRectF(QPointF(0, 0), area)));
    state.Raw("Picture2", RectJson(preview->Picture2Twips()));
    state.Raw("HScroll1", BarJson(*preview->HScroll1));
    state.Raw("VScroll1", BarJson(*preview->VScroll1));
    state.Bool("drawing", preview->Drawing());
  }
  std::string calls = "[";
  if (stubs)
    for (const printing::StubCall& c : stubs->Calls()) {
      tools::JsonObject call;
      call.Text("name", c.name.toStdString());
      call.Integer("arg", c.arg);
      call.Text("device", c.printer ? "printer" : "preview");
      call.Integer("rows", c.rows);
      if (calls.size() > 1) calls += ",";
      calls += call.Str();
    }
  state.Raw("calls", calls + "]");
}

}  // namespace

void RegisterPreview(Registry& r) {
  r.AddOption({"--kind", true, "--kind KIND            opens the preview on KIND with stand-in renderers"});
  r.AddOption({"--stub", true, "--stub rows=N,perpage=M the stand-ins' rows (default 40) and rows per page (10)"});
  r.AddOption({"--odt", true, "--odt OUT.odt         exports KIND to the word processor into OUT.odt"});
  r.AddStartup(OpenPreview);
  r.AddState(QStringLiteral("General_Preview"), PreviewState);
}

}  // namespace quorvane::drive
