#pragma once
// The batch run over a folder of sample files, with stand-in pages and the
// program's own printers that write nothing: the window opened on chosen
// files, analyses and output, and what the run left.

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <QRadioButton>
#include <QStringList>
#include <memory>
#include <string>

#include "BatchWindowTestSupport.h"
#include "batch/BatchOutputs.h"
#include "platform/printer/PrinterSystem.h"
#include "printing/GeneralPreview.h"
#include "printing/StubReports.h"
#include "support/SampleEvents.h"

namespace quorvane::batch {

class BatchRunTest : public BatchWindowTest {
 protected:
  void SetUp() override {
    BatchWindowTest::SetUp();
    printers = std::make_shared<platform::FakePrinterSystem>();
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.EventLoopYield = [] {};
    stubs = std::make_unique<printing::StubReports>(ws, *store, printing::StubReports::Options{40, 50});
    stubs->Install();
    folder = dir.filePath("data");
    for (const std::string& name : testsupport::WriteSampleFolder(folder.toStdString()))
      names << QString::fromStdString(name).toUpper();
    ws.CurrentFolder = folder + "/";
  }
  // The window with those files, analyses (bit k ticks box k) and output;
  // the print dialog is answered with `dialog` for a printer run.
  AutomaticProcessing& OpenWith(const QStringList& files, int analyses, const QString& output = "Printer",
                                const QString& dialog = "ok") {
    ws.SelectedFiles = files;
    if (output == "Printer") sink->Queue(dialog);
    AutomaticProcessing& w = Open();
    for (size_t k = 0; k < 8; ++k) w.Auto_Option[k]->setChecked((analyses >> k) & 1);
    for (QCheckBox* b : {w.IncludeAcoustic, w.IncludeRadial, w.IncludeVertical, w.IncludeTransverse, w.IncludeVS})
      b->setChecked(true);
    for (QCheckBox* b : w.Check2) b->setChecked(true);
    const int index = output == "Printer" ? 0 : output == "Screen" ? 1 : 2;
    w.Print_Option[static_cast<size_t>(index)]->setChecked(true);
    w.Print_Option_Click(index);
    w.Error_Option[1]->setChecked(true);
    w.ReportTime = [] { return QDateTime(QDate(2026, 12, 15), QTime(10, 0)); };
    return w;
  }
  QStringList Kinds(const AutomaticProcessing& w) const {
    QStringList kinds;
    for (const BatchPage& p : w.Pages) kinds << p.file + ":" + p.kind + ":" + QString::number(p.ProcessType);
    return kinds;
  }
  // What the message boxes said, for a failure's report.
  std::string Said() const {
    QStringList said;
    for (const auto& e : sink->Log()) said << e.kind + " " + QString::number(e.number) + ": " + e.text;
    return said.join(" | ").toStdString();
  }
  int Jobs() const {
    int jobs = 0;
    for (const auto& c : printers->Commands()) jobs += c.jobs;
    return jobs;
  }

  // Begins a run to the screen: `body` works on the preview and its page
  // list while the preview is shown; then the preview closes. False when no
  // preview was shown.
  bool WithPageList(AutomaticProcessing& w,
                    const std::function<void(printing::General_Preview&, QStandardItemModel&)>& body) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<printing::General_Preview*>(top); p && p->isVisible()) {
          shown = true;
          if (auto* model = qobject_cast<QStandardItemModel*>(p->MSFlexGrid1->model())) body(*p, *model);
          p->reject();
        }
    });
    w.Command_Begin_Click();
    return shown;
  }

  // The sample file of that stem ("EV001" may be EV001.DTB or .DTA).
  QString F(const char* stem) const {
    for (const QString& n : names)
      if (n.startsWith(QLatin1String(stem) + QLatin1Char('.'))) return n;
    return QString::fromLatin1(stem) + ".MISSING";
  }

  std::shared_ptr<platform::FakePrinterSystem> printers;
  std::unique_ptr<printing::StubReports> stubs;
  QString folder;
  QStringList names;
};

}  // namespace quorvane::batch
