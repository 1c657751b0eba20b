#pragma once
// The analysis window on an event built in memory, with messages and
// desktop requests recorded, a settings store in a temporary folder and
// synthetic text metrics (every glyph 0.5 em, lines 1.2 em).

#include <gtest/gtest.h>

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysiswindow/Standardwave.h"
#include "platform/drawing/Recording.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/MemoryEvent.h"

// Texts in test output as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace quorvane::analysiswindow::testing {

// An event of `bound` + 1 samples at `rate`, in memory.
inline void FillEvent(eventfile::CurrentEvent& ev, int bound = 2610, int rate = 1024) {
  testsupport::FillMemoryEvent(ev, bound, rate);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.messages = sink;
    ws.desktop = desktop;
    ws.metrics = platform::TextMetrics::Synthetic();
    ws.ProgramFolder = dir.path();
    ws.settings.Startup.ChannelOrder = {"Acoustic", "Radial", "Vertical", "Transverse"};
    store = std::make_unique<shell::SettingsStore>(dir.filePath("settings.ini"));
    store->onSave = [this](const QString& section, const QString& key, const QString& value) {
      saved << section + "/" + key + "=" + value;
    };
    FillEvent(ws.events.Current);
  }

  // A loaded window, shown (not modally) and activated.
  Standardwave& Open(int processType = 0) {
    ws.ProcessType = static_cast<int16_t>(processType);
    window = std::make_unique<Standardwave>(ws, *store, catalog);
    window->showModal = [this](QDialog& d) {
      modals << d.objectName();
      return onModal ? onModal(d) : 0;
    };
    window->yield = [] {};
    window->show();
    return *window;
  }

  // How long a test waits for what the window does from its event loop: a
  // machine with every core busy may take a while.
  static constexpr int kDeadlineMs = 20000;
  // Every picture takes its new size at once, as when a resize has settled,
  // and the repaint that queues has run: waited for, as the check tools
  // wait, never counted in passes of the event loop.
  static bool Settled(Standardwave& w) {
    for (auto* box : w.findChildren<platform::PictureBox*>()) box->SettleResize();
    return QTest::qWaitFor([&w] { return !w.DrawingPending(); }, kDeadlineMs);
  }

  template <typename T = QWidget>
  T* Find(const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  QAction* Item(const char* name) { return window->MenuItem(QString::fromLatin1(name)); }
  QStringList Messages() const { return sink->Texts(); }
  std::vector<int> MessageNumbers() const {
    std::vector<int> numbers;
    for (const auto& e : sink->Log())
      if (e.kind == QLatin1String("message")) numbers.push_back(e.number);
    return numbers;
  }
  // The recorded text items of a picture.
  std::vector<platform::TextOp> Texts(platform::PictureBox* box) {
    std::vector<platform::TextOp> texts;
    for (const std::string& line : box->Recording())
      if (line.find("\"op\":\"text\"") != std::string::npos) texts.push_back(ParseText(line));
    return texts;
  }
  QStringList TextStrings(platform::PictureBox* box) {
    QStringList out;
    for (const auto& t : Texts(box)) out << t.text;
    return out;
  }
  static platform::TextOp ParseText(const std::string& json);

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::shared_ptr<platform::RecordingDesktop> desktop = std::make_shared<platform::RecordingDesktop>();
  std::unique_ptr<shell::SettingsStore> store;
  QStringList saved;
  ViewCatalog catalog;
  std::unique_ptr<Standardwave> window;
  QStringList modals;
  std::function<int(QDialog&)> onModal;
};

inline platform::TextOp WindowTest::ParseText(const std::string& json) {
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  platform::TextOp t;
  t.x = o["x"].toDouble();
  t.y = o["y"].toDouble();
  t.w = o["w"].toDouble();
  t.h = o["h"].toDouble();
  t.text = o["text"].toString();
  t.color = o["color"].toInt();
  t.font.name = o["font"].toObject()["name"].toString();
  t.font.size = o["font"].toObject()["size"].toDouble();
  return t;
}

}  // namespace quorvane::analysiswindow::testing
