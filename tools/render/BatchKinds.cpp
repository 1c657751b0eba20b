// The batch run's printouts in the render tool:
//   status-report LOG.tsv [--stopped] [--heading K=TEXT] [--now ISO]
// prints the status report on the current printer from a log of five
// tab-separated fields a row (file, number, date, time, comment); the values
// line holds the pages, the rows and the last page line.

#include <QFile>
#include <QTextStream>

#include "batch/StatusReport.h"
#include "render/Render.h"

namespace quorvane::render {
namespace {

using tools::JsonObject;

int StatusReport(Context& c) {
  QFile file(c.Positional(0));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return c.Error(QStringLiteral("cannot read ") + file.fileName());
  std::vector<eventfile::BatchLogLine> rows;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const QStringList f = line.split(QLatin1Char('\t'));
    if (line.isEmpty() && in.atEnd()) break;
    eventfile::BatchLogLine row;
    std::string* cells[] = {&row.BatchLogFile, &row.BatchLogNumber, &row.BatchLogDate, &row.BatchLogTime,
                            &row.BatchLogComment};
    for (int i = 0; i < 5 && i < f.size(); ++i) *cells[i] = f[i].toStdString();
    rows.push_back(std::move(row));
  }
  batch::StatusReportInput input;
  input.rows = rows;
  input.stopped = c.Has("--stopped");
  input.now = QDateTime::currentDateTime();
  if (c.Has("--now")) {
    input.now = QDateTime::fromString(c.Value("--now"), Qt::ISODate);
    if (!input.now.isValid()) return c.Error(QStringLiteral("--now takes an ISO date and time"));
  }
  for (const QString& h : c.Args().Values("--heading")) {
    const qsizetype eq = h.indexOf(QLatin1Char('='));
    bool ok = false;
    const int k = eq > 0 ? h.left(eq).toInt(&ok) : 0;
    if (!ok || k < 1 || k > 6) return c.Error(QStringLiteral("--heading takes K=TEXT with K from 1 to 6, not ") + h);
    input.comments[static_cast<size_t>(k - 1)] = h.mid(eq + 1).toStdString();
  }
  shell::Workspace& ws = c.Ws();
  platform::OutputDevice& device = c.Device();
  const batch::StatusReportResult r =
      batch::PrintStatusReport(device, input, [&](int number) { return ws.Text(number); });
  device.Flush();
  JsonObject values;
  values.Integer("pages", r.pages)
      .Integer("rows", static_cast<long long>(rows.size()))
      .Text("TextBuffer", r.TextBuffer.toStdString());
  const std::string s = values.Str();
  c.Values(s.substr(1, s.size() - 2));
  return c.Finish(r.error == 0 ? kComplete : kErrorPath);
}

}  // namespace

void RegisterBatchKinds(Registry& r) {
  r.Add({"status-report",
         {"LOG.tsv"},
         {{"--stopped", false, "--stopped             the run was stopped by the operator"},
          {"--heading", true, "--heading K=TEXT      heading line K (1..6) of the report (repeatable)"},
          {"--now", true, "--now ISO             the date and time printed in the heading"}},
         "the batch status report of a log of five tab-separated fields a row",
         StatusReport});
}

}  // namespace quorvane::render
