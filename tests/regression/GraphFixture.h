#pragma once
// A regression database of given records, opened as the graph window opens
// it, with a queued message sink and a recording page, picture or printer.

#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/drawing/OutputDevice.h"
#include "platform/drawing/Recording.h"
#include "platform/printer/PrinterSystem.h"
#include "platform/widgets/MessageSink.h"
#include "regression/RegressionFile.h"
#include "shell/Workspace.h"

namespace quorvane::regression {

// One record: field name and value (a missing field is Null).
using Row = std::vector<std::pair<const char*, double>>;

struct GraphFixture : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingSurface> surface;
  std::unique_ptr<platform::OutputDevice> device;
  std::shared_ptr<platform::FakePrinterSystem> printers;
  int files = 0;

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
  }
  void TearDown() override {
    ws.printing.OutputDevice = nullptr;
    QLocale::setDefault(QLocale::c());
  }

  // A new database holding `rows`, in SharedDatabase and SharedRecordset.
  void Database(const std::vector<Row>& rows) {
    const QString path = dir.filePath(QStringLiteral("graph%1.reg").arg(++files));
    CreateRegressionDatabase(path);
    ws.regression.RegressionDatabasePath = path;
    ws.SharedDatabase = OpenRegressionDatabase(path, {});
    {
      shell::Transaction t(*ws.SharedDatabase);
      QSqlQuery insert;
      QString prepared;
      // Bound inserts, each value single precision as the fields store it.
      for (const Row& row : rows) {
        if (row.empty()) continue;
        QStringList names, marks;
        QVariantList values;
        for (const auto& [field, value] : row) {
          names << shell::Quoted(QString::fromLatin1(field));
          marks << QStringLiteral("?");
          values << static_cast<double>(static_cast<float>(value));
        }
        const QString sql = QStringLiteral("INSERT INTO Data (%1) VALUES (%2)")
                                .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        if (sql != prepared) {
          insert = QSqlQuery(ws.SharedDatabase->Connection());
          ASSERT_TRUE(insert.prepare(sql));
          prepared = sql;
        }
        for (qsizetype i = 0; i < values.size(); ++i) insert.bindValue(static_cast<int>(i), values[i]);
        ASSERT_TRUE(insert.exec());
      }
      t.Commit();
    }
    ws.SharedRecordset = shell::Recordset::Open(ws.SharedDatabase, kDataTable);
  }

  // A recording surface of `width` x `height` twips as the print state's
  // OutputDevice.
  platform::OutputDevice& Recorder(double width = 12240, double height = 15840) {
    ws.printing.OutputDevice = nullptr;
    surface = std::make_shared<platform::RecordingSurface>(QSizeF(width, height));
    device = std::make_unique<platform::OutputDevice>(surface, ws.metrics, false);
    ws.printing.OutputDevice = device.get();
    return *device;
  }
  // The program's printer as the OutputDevice, its jobs recorded on a
  // surface of `width` x `height` twips.
  platform::OutputDevice& Printer(double width = 12240, double height = 15840) {
    ws.printing.OutputDevice = nullptr;
    surface = std::make_shared<platform::RecordingSurface>(QSizeF(width, height));
    printers = std::make_shared<platform::FakePrinterSystem>(dir.filePath(QStringLiteral("prints")));
    ws.printing.CurrentPrinter.SetSystem(printers);
    ws.printing.CurrentPrinter.SetMetrics(ws.metrics);
    ws.printing.CurrentPrinter.SetMonitor(surface);
    ws.printing.OutputDevice = &ws.printing.CurrentPrinter.Device();
    return *ws.printing.OutputDevice;
  }
  const std::vector<platform::DrawOp>& Ops() {
    if (ws.printing.OutputDevice) ws.printing.OutputDevice->Flush();
    return surface->Ops();
  }
  template <typename Op>
  std::vector<Op> OpsOf() {
    std::vector<Op> out;
    for (const platform::DrawOp& op : Ops())
      if (const Op* o = std::get_if<Op>(&op.body)) out.push_back(*o);
    return out;
  }
  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (const auto& e : sink->Log()) out.push_back(e.number);
    return out;
  }
};

}  // namespace quorvane::regression
