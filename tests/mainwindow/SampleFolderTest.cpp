// The sample folder that `make run` writes is the first thing a user sees:
// its events open as real recordings do, and their calibration pulses read
// as the README says.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <map>

#include "analysiswindow/Standardwave.h"
#include "mainwindow/MainForm.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

// The texts the calibration panel printed, in drawing order.
QStringList PanelTexts(analysiswindow::Standardwave& w) {
  QStringList texts;
  for (const std::string& line : w.Picture_Calibration->Recording()) {
    const QJsonObject op = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (op["op"].toString() == "text") texts << op["text"].toString();
  }
  return texts;
}

TEST(SampleFolder, EveryEventOpensWithoutAPeakDifferenceAndItsPulsesReadAsDocumented) {
  QTemporaryDir samples, home;
  const std::vector<std::string> names = testsupport::WriteSampleFolder(samples.path().toStdString());

  // As the README names them. The verdicts are those of the acoustic,
  // radial, vertical and transverse pulses.
  const QStringList allOk{"Cal OK ", "Cal OK ", "Cal OK ", "Cal OK "};
  const std::map<QString, QStringList> verdicts = {{"EV016.DTE", {"Cal OK ", "Cal OK ", "Cal OK ", "Cal Low "}}};
  const QStringList calibration{"EV006.DTB", "EV011.DTE", "EV015.DTB"};
  const QStringList damaged{"EV020.DTB"};

  shell::Workspace ws;
  auto sink = std::make_shared<platform::QueuedMessageSink>();
  ws.messages = sink;
  shell::SettingsStore store(home.filePath("s.ini"));
  store.SaveSetting("Startup", "DefaultPath", samples.path());
  std::array<std::string, 6> comments;
  shell::LoadProgramSettings(store, ws.settings, comments, home.path());
  ws.settings.Startup.UseCalValues = false;  // the verdicts, not the sizes
  MainForm form(ws, store);
  QStringList panel;
  form.showModal = [&](QDialog& d) {
    if (auto* w = qobject_cast<analysiswindow::Standardwave*>(&d)) {
      w->show();
      panel = PanelTexts(*w);
    }
    return 0;
  };
  form.show();

  auto* grid = form.findChild<QTableView*>("MSFlexGrid1");
  int events = 0;
  for (const std::string& n : names) {
    const QString name = QString::fromStdString(n);
    if (!name.contains(".DT")) continue;
    ++events;
    int row = -1;
    for (int i = 0; i < form.ReviewList().Count(); ++i)
      if (form.ReviewList().Rows()[static_cast<size_t>(i)].Col[Col_FileName] == name) row = i;
    ASSERT_GE(row, 0) << n;
    const FileRow& listed = form.ReviewList().Rows()[static_cast<size_t>(row)];
    EXPECT_EQ(listed.kind == RowKind::Calibration, calibration.contains(name)) << n;
    if (!damaged.contains(name)) {
      EXPECT_NE(listed.kind, RowKind::Failed) << n;
    }
    grid->setCurrentIndex(grid->model()->index(row, 1));
    sink->ClearLog();
    panel.clear();
    if (damaged.contains(name)) sink->Queue("no");  // "view it anyway?"
    // A calibration record is looked at when the user asks.
    if (calibration.contains(name)) sink->Queue("yes");
    form.findChild<QToolButton*>("Command_DisplayWaveForm")->click();
    if (damaged.contains(name)) {
      EXPECT_EQ(sink->Log().size(), 1u) << n << ": only the question";
      continue;
    }
    if (calibration.contains(name)) {
      ASSERT_EQ(sink->Log().size(), 1u) << n << ": only the question";
      EXPECT_EQ(sink->Log()[0].number, 4134) << n;
    } else {
      EXPECT_TRUE(sink->Texts().isEmpty()) << n << ": " << sink->Texts().join(" | ").toStdString();
    }
    const auto found = verdicts.find(name);
    EXPECT_EQ(panel, found == verdicts.end() ? allOk : found->second) << n;
  }
  EXPECT_EQ(events, 20);
}

}  // namespace
}  // namespace quorvane::mainwindow
