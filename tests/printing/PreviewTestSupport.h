#pragma once
// A workspace for the preview's tests: a queued message sink, a recording
// desktop, printers that write PDF, synthetic metrics, yields counted, the
// activity panel's texts kept, and stand-in renderers.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <memory>

#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "printing/GeneralPreview.h"
#include "printing/StubReports.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"

namespace quorvane::printing {

class PreviewFixture : public ::testing::Test {
 protected:
  PreviewFixture() {
    ws.messages = sink;
    ws.desktop = desktop;
    ws.metrics = platform::TextMetrics::Synthetic();
    ws.ProgramFolder = dir.path();
    ws.printing.EventLoopYield = [this] { ++yields; };
    ws.ShowActivity = [this](const QString& text) { activity << text; };
    printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath("prints"));
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
  }

  // The stand-in renderers over `rows` rows, `perPage` to a page.
  StubReports& Stubs(int rows = 40, int perPage = 10) {
    stubs = std::make_unique<StubReports>(ws, store, StubReports::Options{rows, perPage});
    stubs->Install();
    return *stubs;
  }

  // A preview of `kind`, activated as on its first show; `show` shows it
  // (its window is then laid out at every resize).
  std::unique_ptr<General_Preview> Open(const QString& kind, bool show = false) {
    ws.printing.ReportName = kind;
    auto preview = std::make_unique<General_Preview>(ws, store);
    if (show)
      preview->show();
    else
      preview->Form_Activate();
    return preview;
  }

  // The names of the stand-ins' calls since the last look.
  QStringList TakeCalls() {
    QStringList names;
    for (const StubCall& c : stubs->Calls()) names << c.name + QStringLiteral("(%1)").arg(c.arg);
    stubs->ClearCalls();
    return names;
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  shell::SettingsStore store{dir.filePath("Quorvane2003.ini")};
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::shared_ptr<platform::FakePrinterSystem> printers;
  std::unique_ptr<StubReports> stubs;
  QStringList activity;
  int yields = 0;
};

}  // namespace quorvane::printing
