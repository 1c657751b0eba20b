// The analysis window as users move through it: every view, reached from
// any other view, shows what it shows when the window opens on it. For each
// way of opening the window a walk goes from view to view; after each step
// the window's look (the controls shown with their rectangles, the pictures
// among them and the words on the plot, and the commands enabled, on the
// toolbar and in the menus) is compared with the window opened afresh and
// taken straight to that view.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <map>
#include <vector>

#include "analysiswindow/Standardwave.h"
#include "comparison/Get_Wave2.h"
#include "mainwindow/MainForm.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/MessageSink.h"
#include "platform/widgets/PictureBox.h"
#include "program/ProgramParts.h"
#include "shell/Databases.h"
#include "shell/ProgramSettings.h"
#include "shell/SettingsStore.h"
#include "shell/Workspace.h"
#include "support/EventWriter.h"
#include "support/SampleEvents.h"

namespace quorvane::mainwindow {
namespace {

using analysiswindow::Standardwave;

constexpr int kConfirmFilter = 1267;

// What the user sees of the window: each control shown, with its rectangle
// in the window and whether it is disabled, and the state of every command
// of the menus.
QStringList Look(Standardwave& w) {
  // Every picture at its new size, and the repaint that queues done.
  for (auto* box : w.findChildren<platform::PictureBox*>()) box->SettleResize();
  EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.DrawingPending(); }, 20000));
  QStringList look;
  for (QWidget* c : w.findChildren<QWidget*>()) {
    const QString name = c->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !c->isVisibleTo(&w)) continue;
    const QPoint at = c->mapTo(&w, QPoint(0, 0));
    look << QStringLiteral("%1 %2,%3 %4x%5%6")
                .arg(name)
                .arg(at.x())
                .arg(at.y())
                .arg(c->width())
                .arg(c->height())
                .arg(c->isEnabled() ? QString() : QStringLiteral(" disabled"));
  }
  // The plot's words: its letters, time labels and captions (the lower
  // pictures' values follow the data, which a filter changes).
  for (const std::string& op : w.Picture_WaveForm->Recording())
    if (op.starts_with("{\"op\":\"text\""))
      look << QStringLiteral("Picture_WaveForm says ") +
                  QJsonDocument::fromJson(QByteArray::fromStdString(op)).object()["text"].toString();
  for (QAction* a : w.findChildren<QAction*>())
    if (!a->objectName().isEmpty() && !a->isSeparator())
      look << QStringLiteral("menu %1%2").arg(a->objectName(), a->isEnabled() ? QString() : QStringLiteral(" disabled"));
  look.sort();
  look.removeDuplicates();
  return look;
}

// The lines of `seen` that `expected` lacks ("+") and the other way ("-").
std::string Difference(const QStringList& expected, const QStringList& seen) {
  QStringList out;
  for (const QString& line : seen)
    if (!expected.contains(line)) out << "+ " + line;
  for (const QString& line : expected)
    if (!seen.contains(line)) out << "- " + line;
  return out.join(QLatin1Char('\n')).toStdString();
}

class ViewTransitions : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString events = dir.filePath("events");
    ASSERT_TRUE(QDir().mkpath(events));
    for (int number : {1, 2}) {
      testsupport::SynthOptions o;
      o.eventNo = number;
      o.seed = static_cast<unsigned>(number);
      o.recordLength = 2048;
      testsupport::WriteFile(QDir(events).filePath(QStringLiteral("EV00%1.DTB").arg(number)).toStdString(),
                             testsupport::WriteBinaryEvent(testsupport::MakeBlastEvent(o)));
    }
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    ASSERT_TRUE(shell::Create_VFCurvesDatabase(dir.filePath("VFCurves.mdb")).ok);
    store = std::make_unique<shell::SettingsStore>(dir.filePath("fresh.ini"));
    store->SaveSetting("Startup", "DefaultPath", events);
    std::array<std::string, 6> comments;
    shell::LoadProgramSettings(*store, ws.settings, comments, dir.path());
    form = std::make_unique<MainForm>(ws, *store);
    program::InstallProgramParts(ws, *store, form.get());
    form->showModal = [this](QDialog& d) {
      if (auto* picker = qobject_cast<comparison::Get_Wave2*>(&d)) {
        picker->MSFlexGrid1_DblClick(1);  // EV002.DTB
        return 0;
      }
      if (auto* w = qobject_cast<Standardwave*>(&d)) {
        w->yield = [] {};
        w->show();
        // The window manager frames the window after it has shown.
        w->resize(w->width(), w->height() - 24);
        if (inside) inside(*w);
        w->hide();
      }
      return 0;
    };
    form->show();
    QTableView* grid = form->findChild<QTableView*>("MSFlexGrid1");
    ASSERT_EQ(form->ReviewList().Count(), 2);
    grid->setCurrentIndex(grid->model()->index(0, 1));
  }

  // Opens the window on EV001 by a command of the main window and runs
  // `body` in it.
  void OpenBy(const QString& command, const std::function<void(Standardwave&)>& body) {
    inside = body;
    if (auto* button = form->findChild<QToolButton*>(command)) {
      ASSERT_TRUE(button->isEnabled()) << command.toStdString();
      button->click();
    } else {
      ASSERT_TRUE(form->Action(command)->isEnabled()) << command.toStdString();
      form->Action(command)->trigger();
    }
    inside = nullptr;
  }

  QTemporaryDir dir;
  shell::Workspace ws;
  std::shared_ptr<platform::QueuedMessageSink> sink = std::make_shared<platform::QueuedMessageSink>();
  std::unique_ptr<shell::SettingsStore> store;
  std::unique_ptr<MainForm> form;
  std::function<void(Standardwave&)> inside;
};

void Click(Standardwave& w, const char* name) {
  if (QAction* a = w.MenuItem(QString::fromLatin1(name))) {
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    return;
  }
  auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(b, nullptr) << name;
  ASSERT_TRUE(b->isEnabled()) << name;
  b->click();
}

// The FFT and Curves commands of the displacement, acceleration and
// comparison views start those views' own spectra and curves, and the
// filter opens in the standard view only: there the user goes back to the
// standard view first.
void FromStandardFor(Standardwave& w, bool filter) {
  const int mode = w.Ws().ProcessType;
  const bool own = mode == analysiswindow::ptDisplacement || mode == analysiswindow::ptAcceleration || mode >= 60;
  if (mode != 0 && (filter || own)) Click(w, "Command_Basic");
}

void OpenFilter(Standardwave& w) {
  FromStandardFor(w, true);
  Click(w, "Command_Filter");
}

struct View {
  const char* name;
  std::function<void(Standardwave&, platform::QueuedMessageSink&)> go;
};

const std::vector<View>& Views() {
  static const std::vector<View> views = {
      {"standard wave", [](Standardwave& w, auto&) { Click(w, "Command_Basic"); }},
      {"FFT",
       [](Standardwave& w, auto&) {
         FromStandardFor(w, false);
         Click(w, "Command_FFT");
       }},
      {"Curves",
       [](Standardwave& w, auto&) {
         FromStandardFor(w, false);
         Click(w, "Command_Curves");
       }},
      {"displacement", [](Standardwave& w, auto&) { Click(w, "Menu_Analyses_Displacement"); }},
      {"acceleration", [](Standardwave& w, auto&) { Click(w, "Menu_Analyses_Acceleration"); }},
      {"response spectra",
       [](Standardwave& w, auto&) {
         Click(w, "Menu_Analyses_Response");
         Click(w, "Command_AcceptDamping");
       }},
      {"response wave",
       [](Standardwave& w, auto&) {
         Click(w, "Menu_Analyses_ResponseWave");
         Click(w, "Command_AcceptDamping");
       }},
      {"ponderation", [](Standardwave& w, auto&) { Click(w, "Menu_Analyses_Ponderation"); }},
      {"particle motion", [](Standardwave& w, auto&) { Click(w, "Menu_Analyses_Motion"); }},
      {"filter open", [](Standardwave& w, auto&) { OpenFilter(w); }},
      {"filter accepted",
       [](Standardwave& w, platform::QueuedMessageSink& sink) {
         OpenFilter(w);
         w.findChild<QLineEdit*>("From_Hertz")->setText("2");
         w.findChild<QLineEdit*>("To_Hertz")->setText("50");
         sink.Queue("yes");
         Click(w, "Command_AcceptFilter");
       }},
      {"filter cancelled",
       [](Standardwave& w, auto&) {
         OpenFilter(w);
         Click(w, "Command_CancelFilter");
       }},
      {"comparison", [](Standardwave& w, auto&) { Click(w, "Menu_Analyses_Compare"); }},
  };
  return views;
}

// A walk from `start` that takes every step from one view to another once
// (the complete graph of the views has an Euler circuit).
std::vector<size_t> EveryStep(size_t start) {
  const size_t n = Views().size();
  std::vector<std::vector<size_t>> next(n);
  for (size_t from = 0; from < n; ++from)
    for (size_t to = n; to-- > 0;)
      if (to != from) next[from].push_back(to);
  std::vector<size_t> stack = {start}, walk;
  while (!stack.empty()) {
    const size_t at = stack.back();
    if (next[at].empty()) {
      walk.push_back(at);
      stack.pop_back();
    } else {
      stack.push_back(next[at].back());
      next[at].pop_back();
    }
  }
  return {walk.rbegin(), walk.rend()};
}

// A walk from `start` through every view once and back.
std::vector<size_t> EveryView(size_t start) {
  std::vector<size_t> walk;
  for (size_t k = 0; k <= Views().size(); ++k) walk.push_back((start + k) % Views().size());
  return walk;
}

TEST_F(ViewTransitions, EveryViewLooksAsWhenTheWindowOpensOnIt) {
  // The look of each view in a window opened afresh and taken to it.
  std::vector<QStringList> fresh(Views().size());
  for (size_t v = 0; v < Views().size(); ++v)
    OpenBy("Command_DisplayWaveForm", [&](Standardwave& w) {
      Views()[v].go(w, *sink);
      fresh[v] = Look(w);
    });
  ASSERT_NE(fresh[1], fresh[0]);

  // Each way of opening, on the view it opens on; one of them takes every
  // step between two views, the others pass through every view (what an
  // opening leaves behind shows in the next view).
  const struct {
    const char* command;
    size_t opensOn;
    std::vector<size_t> (*walk)(size_t start);
  } openings[] = {
      {"Command_DisplayWaveForm", 0, EveryStep}, {"Command_FFTAnalysis", 1, EveryView},
      {"Command_VFAnalysis", 2, EveryView},      {"Menu_Analysis_Display", 0, EveryView},
      {"Menu_Analysis_FFT", 1, EveryView},       {"Menu_Analysis_Curves", 2, EveryView},
  };
  for (const auto& opening : openings) {
    OpenBy(opening.command, [&](Standardwave& w) {
      const std::vector<size_t> walk = opening.walk(opening.opensOn);
      EXPECT_EQ(Difference(fresh[opening.opensOn], Look(w)), "") << opening.command << " opens";
      for (size_t k = 1; k < walk.size(); ++k) {
        sink->ClearLog();
        Views()[walk[k]].go(w, *sink);
        for (const auto& e : sink->Log())
          EXPECT_EQ(e.number, kConfirmFilter) << e.text.toStdString();
        EXPECT_EQ(Difference(fresh[walk[k]], Look(w)), "")
            << opening.command << ": " << Views()[walk[k - 1]].name << " to " << Views()[walk[k]].name;
      }
    });
  }
}

}  // namespace
}  // namespace quorvane::mainwindow
