// The wave form transcription in the render tool:
//   transcription DIR --files A,B,... [--pattern P] [--variable]
//     [--seis-ips S --air-db D] [--bar-seis H] [--first N]
//     [--headings "L0|...|L5"] [--order A,R,V,T] [--cancel-after K]
// The files of DIR are the main window's selection, read by their names on
// disk; --pattern is the list's pattern ("*.dt?", "*.bar" or "*.dt?;*.bar";
// by default the one the files need). Fixed amplitude unless --variable,
// with the window's boxes S in/s (default 1) and D dB (default 120);
// --bar-seis is the bar-graph display's scale in hundredths of in/s. On the
// printer the document prints from file N (default 1) with page 1; in the
// preview N is PageStart and the page's number is counted as the preview
// counts it. --cancel-after K presses Cancel Transcription at the first
// yield after K blocks. The values line holds the pages, PageNumber, the
// plot band, the row unit u and column pitch c, the status line, ErrorMode
// after the call, every block drawn, the job and the error.

#include <QDir>
#include <QFileInfo>

#include "render/EventPages.h"
#include "render/Render.h"
#include "transfer/TranscriptionPages.h"

namespace quorvane::render {
namespace {

using tools::JsonObject;

class ToolHost : public transfer::TranscriptionHost {
 public:
  bool fixed = true;
  std::array<QString, 6> headings;
  QString status;
  bool ended = false;
  bool FixedAmplitude() const override { return fixed; }
  QString HeadingLine(int index) const override { return headings[static_cast<size_t>(index)]; }
  void SetStatus(const QString& text) override { status = text; }
  void PrintedDocumentEnded() override { ended = true; }
};

bool NumberOption(Context& c, const char* option, float& field) {
  if (!c.Has(QString::fromLatin1(option))) return true;
  bool ok = false;
  const float v = c.Value(QString::fromLatin1(option)).toFloat(&ok);
  if (!ok) {
    c.Error(QString::fromLatin1(option) + QStringLiteral(" takes a number"));
    return false;
  }
  field = v;
  return true;
}

int Transcription(Context& c) {
  shell::Workspace& ws = c.Ws();
  const QString dir = c.Positional(0);
  if (!QFileInfo(dir).isDir()) return c.Error(QStringLiteral("no folder ") + dir);
  const QStringList files = c.Value(QStringLiteral("--files")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (files.isEmpty()) return c.Error(QStringLiteral("--files names the selected files"));
  ws.CurrentFolder = QDir(dir).absolutePath() + QLatin1Char('/');
  ws.SelectedFiles = files;
  ws.MarkedFiles = files;

  // The list's kind.
  bool bars = false, events = false;
  for (const QString& f : files) (f.toUpper().endsWith(QLatin1String(".BAR")) ? bars : events) = true;
  QString pattern = c.Value(QStringLiteral("--pattern"), bars ? (events ? QStringLiteral("*.dt?;*.bar")
                                                                        : QStringLiteral("*.bar"))
                                                              : QStringLiteral("*.dt?"));
  if (pattern == QLatin1String("*.dt?"))
    ws.settings.Startup.DataType = QStringLiteral("Wave Form");
  else if (pattern == QLatin1String("*.bar"))
    ws.settings.Startup.DataType = QStringLiteral("Bar Graph");
  else if (pattern == QLatin1String("*.dt?;*.bar"))
    ws.settings.Startup.DataType = QStringLiteral("Wave Bar");
  else
    return c.Error(QStringLiteral("--pattern takes *.dt?, *.bar or *.dt?;*.bar"));

  ToolHost host;
  host.fixed = !c.Has(QStringLiteral("--variable"));
  auto& t = ws.transcription;
  t.TranscribeSeisScale = 1;
  t.TranscribeAirScale = 120;
  if (!NumberOption(c, "--seis-ips", t.TranscribeSeisScale) || !NumberOption(c, "--air-db", t.TranscribeAirScale) ||
      !NumberOption(c, "--bar-seis", ws.BarReport.BarSeisScale))
    return kBadArguments;
  if (c.Has(QStringLiteral("--headings"))) {
    const QStringList lines = c.Value(QStringLiteral("--headings")).split(QLatin1Char('|'));
    for (int k = 0; k < 6 && k < lines.size(); ++k) host.headings[static_cast<size_t>(k)] = lines[k];
  }
  if (c.Has(QStringLiteral("--order"))) {
    const QStringList order = c.Value(QStringLiteral("--order")).toUpper().split(QLatin1Char(','));
    const QStringList names = {QStringLiteral("Acoustic"), QStringLiteral("Radial"), QStringLiteral("Vertical"),
                               QStringLiteral("Transverse")};
    if (order.size() != 4) return c.Error(QStringLiteral("--order takes four letters of A, R, V, T"));
    for (int p = 0; p < 4; ++p) {
      const qsizetype k = QStringLiteral("ARVT").indexOf(order[p]);
      if (order[p].size() != 1 || k < 0) return c.Error(QStringLiteral("--order takes four letters of A, R, V, T"));
      ws.settings.Startup.ChannelOrder[static_cast<size_t>(p)] = names[k];
    }
  }
  int first = 1;
  if (c.Has(QStringLiteral("--first")) && !c.IntValue(QStringLiteral("--first"), first)) return kBadArguments;
  int cancelAfter = -1;
  if (c.Has(QStringLiteral("--cancel-after")) && !c.IntValue(QStringLiteral("--cancel-after"), cancelAfter))
    return kBadArguments;

  transfer::TranscriptionLayout layout;
  t.TranscribeCancel = 0;
  if (cancelAfter >= 0)
    ws.printing.EventLoopYield = [&] {
      if (static_cast<int>(layout.blocks.size()) >= cancelAfter) t.TranscribeCancel = 1;
    };

  const size_t messagesBefore = c.Messages().Log().size();
  platform::PagingState& paging = ws.printing.PagingState;
  const int count = static_cast<int>(files.size());
  int pages = 1 + std::max(0, count - 1) / transfer::kFilesPerPage;
  platform::OutputDevice& device = c.Device();
  if (c.OnPrinter()) {
    paging.PageNumber = 1;
    paging.PageStart = 1;
    transfer::PrintTranscription(ws, host, first, &layout);
    pages = paging.PageNumber;
  } else {
    ws.printing.ReportName = QStringLiteral("Transcription");
    paging.PageStart = first;
    paging.PageNumber = std::max(1, (first - 1) / transfer::kFilesPerPage + 1);
    transfer::PrintTranscription(ws, host, paging.PageStart, &layout);
  }
  device.Flush();

  std::string blocks = "[";
  for (const transfer::TranscriptionBlock& b : layout.blocks) {
    if (blocks.size() > 1) blocks += ',';
    blocks += JsonObject()
                  .Text("file", b.file.toStdString())
                  .Integer("page", b.page)
                  .Number("x", b.x)
                  .Number("b", b.b)
                  .Text("status", b.status.toStdString())
                  .Integer("SampleBound", b.SampleBound)
                  .Number("Ks", b.Ks)
                  .Number("Ka", b.Ka)
                  .Str();
  }
  blocks += ']';
  JsonObject values;
  values.Integer("pages", pages)
      .Integer("PageNumber", paging.PageNumber)
      .Number("PlotTop", ws.PlotArea.PlotTop)
      .Number("PlotBottom", ws.PlotArea.PlotBottom)
      .Number("u", layout.u)
      .Number("c", layout.c)
      .Text("Label6", host.status.toStdString())
      .Integer("ErrorMode", ws.events.ErrorMode)
      .Raw("blocks", blocks);
  return FinishEventPage(c, values, messagesBefore);
}

}  // namespace

void RegisterTranscriptionKinds(Registry& r) {
  r.Add({"transcription",
         {"DIR"},
         {{"--files", true, "--files A,B           the selected files of DIR, in list order"},
          {"--pattern", true, "--pattern P           the list's pattern: *.dt?, *.bar or *.dt?;*.bar"},
          {"--variable", false, "--variable            Variable Amplitude (else Fixed Amplitude)"},
          {"--seis-ips", true, "--seis-ips S          the fixed seismic scale in in/s (default 1)"},
          {"--air-db", true, "--air-db D            the fixed acoustic scale in dB (default 120)"},
          {"--bar-seis", true, "--bar-seis H          the bar-graph display's scale, hundredths of in/s"},
          {"--first", true, "--first N             the first file (the preview's PageStart)"},
          {"--headings", true, "--headings \"L0|...|L5\" the six heading lines"},
          {"--order", true, "--order A,R,V,T       the channel order"},
          {"--cancel-after", true, "--cancel-after K      Cancel pressed at the first yield after K blocks"}},
         "the wave form transcription of a folder's selected files",
         Transcription});
}

}  // namespace quorvane::render
