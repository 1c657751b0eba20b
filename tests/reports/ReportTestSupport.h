#pragma once
// A workspace for the report pages' tests: an event set field by field,
// letter paper, synthetic metrics (every glyph 0.5 em, lines 1.2 em), a
// recording page picture or printers that write PDF, messages queued and
// yields counted; and the recording read back as text lines.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <memory>

#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/MessageSink.h"
#include "reports/EventPages.h"
#include "shell/Workspace.h"

namespace quorvane::reports {

// A text drawn on the page.
struct DrawnText {
  QString text;
  double x = 0, y = 0;
  bool bold = false, italic = false;
  double size = 0;
  int32_t color = 0;
};

class ReportFixture : public ::testing::Test {
 protected:
  ReportFixture() {
    ws.messages = sink;
    ws.metrics = platform::TextMetrics::Synthetic();
    ws.printing.EventLoopYield = [this] { ++yields; };
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
    ws.settings.Startup.UseCalDate = true;
    ws.settings.Startup.UseCalValues = true;
    eventfile::CurrentEvent& e = ws.events.Current;
    e.CurrentFileName = "0312A001.DTB";
    e.EventNumber = "007";
    e.EventYear = "2003";
    e.EventMonth = "7";
    e.EventDay = "4";
    e.EventHour = "9";
    e.EventMinute = "5";
    e.SerialNumber = "1234";
    e.SeismicTrigger = 5;
    e.AcousticTrigger = 120;
    e.SampleRate = 1024;
    e.RecordLength = 2048;
    e.SampleBound = 2048 + 562;
    e.SeismicScale = 0.25f;
    e.BatteryLevel = 65;
    e.PeakCounts = {200, 50, 40, 30};
    e.PeakFreqA = 125;
    e.PeakFreqR = 125;
    e.PeakFreqV = 100;
    e.PeakFreqT = 80;
    e.VectorSumPeak = 60;
    e.EventComments = {"Quarry north", "", "Shot 12", "", "", "Line six"};
    e.EventData.Reset(5, e.SampleBound);
    e.LeftSample = 0;
    e.RightSample = e.SampleBound - 50;
    ws.settings.AutoProcess.SeismicFullScale = 100;
    ws.settings.AutoProcess.AcousticFullScale = 20;
    page = std::make_shared<platform::RecordingSurface>(QSizeF(12240, 15840));
    device = std::make_unique<platform::OutputDevice>(page, ws.metrics, false);
    ws.printing.OutputDevice = device.get();
    ws.printing.FontScale = 1;
  }

  // The printer of the program's own as the surface, its jobs recorded.
  void UsePrinter() {
    printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
    ws.printing.CurrentPrinter.SetMonitor(page);
    ws.printing.OutputDevice = &ws.printing.CurrentPrinter.Device();
  }

  // `body` on the page picture, then on the printer, after `fault`; the
  // event, the analysis result and the surface are put back afterwards.
  void UnderFault(const std::function<void()>& fault, const std::function<void(bool onPrinter)>& body) {
    const eventfile::CurrentEvent kept = ws.events.Current;
    const analysis::AnalysisResult keptResult = ws.analysis;
    fault();
    body(false);
    UsePrinter();
    body(true);
    ws.events.Current = kept;
    ws.analysis = keptResult;
    ws.printing.OutputDevice = device.get();
  }

  void Standard(int16_t headingOnly = 0) {
    int16_t h = headingOnly;
    pages.PrintStandard(h);
    ws.printing.Device().Flush();
  }

  std::vector<DrawnText> Texts() const {
    std::vector<DrawnText> out;
    for (const platform::DrawOp& op : page->Ops())
      if (const auto* t = std::get_if<platform::TextOp>(&op.body))
        out.push_back({t->text, t->x, t->y, t->font.bold, t->font.italic, t->font.size, t->color});
    return out;
  }
  // The texts standing on one line (one y), joined from left to right; with
  // `leftColumn` only those left of the column centre (the peak table's).
  std::map<double, QString> Lines(bool leftColumn = false) const {
    std::map<double, std::vector<DrawnText>> byY;
    for (const DrawnText& t : Texts())
      if (!leftColumn || t.x < pages.Values().ColumnCentre) byY[t.y].push_back(t);
    std::map<double, QString> lines;
    for (auto& [y, texts] : byY) {
      std::sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
      QString line;
      for (const DrawnText& t : texts) line += t.text;
      lines[y] = line;
    }
    return lines;
  }
  // The first text that starts with `prefix`.
  std::optional<DrawnText> Find(const QString& prefix) const {
    for (const DrawnText& t : Texts())
      if (t.text.startsWith(prefix)) return t;
    return std::nullopt;
  }
  // A line of the peak table's column.
  bool HasLine(const QString& line) const {
    for (const auto& [y, text] : Lines(true))
      if (text == line) return true;
    return false;
  }
  std::vector<std::string> Marks() const {
    std::vector<std::string> marks;
    for (const platform::DrawOp& op : page->Ops())
      if (const auto* m = std::get_if<platform::MarkOp>(&op.body))
        marks.push_back(m->mark == platform::Mark::EndDoc ? "enddoc"
                        : m->mark == platform::Mark::KillDoc ? "killdoc"
                        : m->mark == platform::Mark::NewPage ? "newpage"
                                                            : "cls");
    return marks;
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingSurface> page;
  std::unique_ptr<platform::OutputDevice> device;
  std::shared_ptr<platform::FakePrinterSystem> printers;
  EventPages pages{ws};
  int yields = 0;
};

}  // namespace quorvane::reports
