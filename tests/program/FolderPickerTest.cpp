// The windows that choose a folder and list what it holds open their folder
// list on the chosen folder: the folder current, its row in view and its
// name whole, once the list's model, new with the window, has read the
// folders on the way to it and sorted them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLocale>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <memory>

#include "batch/Savewave.h"
#include "communications/AutoSetup.h"
#include "comparison/Get_Wave2.h"
#include "platform/widgets/Desktop.h"
#include "shell/SettingsStore.h"
#include "shell/TextRoom.h"
#include "shell/Workspace.h"
#include "summary/Getsummary.h"
#include "support/ListMessageSink.h"
#include "transfer/Get_Transfer.h"

namespace quorvane {
namespace {

struct FolderPickerTest : ::testing::Test {
  QTemporaryDir dir;
  shell::Workspace ws;
  std::unique_ptr<shell::SettingsStore> store;
  std::shared_ptr<testsupport::ListMessageSink> sink = std::make_shared<testsupport::ListMessageSink>();
  QString folder;

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ws.messages = sink;
    ws.desktop = std::make_shared<platform::RecordingDesktop>();
    ws.ProgramFolder = dir.path();
    store = std::make_unique<shell::SettingsStore>(dir.filePath("s.ini"));
    // A folder deep enough to scroll to, among siblings that sort before
    // and after it, each with folders of its own.
    for (const char* name : {"Archive", "Blasts", "Quarry North", "Reports", "Zone"})
      for (const char* inner : {"2024", "2025", "a", "b", "c", "samples", "x", "y", "z"})
        QDir().mkpath(dir.filePath(QStringLiteral("%1/%2").arg(QLatin1String(name), QLatin1String(inner))));
    QDir().mkpath(dir.filePath(longName()));
    Use(QDir(dir.filePath("Quarry North/samples")).absolutePath());
  }
  // A folder whose name is wider than any of the lists.
  static QString longName() {
    return QStringLiteral("Quarry North/Recordings of the north face blasts, second quarter, "
                          "with the air overpressure readings of the village stations");
  }
  // The folder every window opens on.
  void Use(const QString& chosen) {
    folder = chosen;
    ws.CurrentFolder = folder + "/";
    ws.ComparePath = ws.CurrentFolder;
    ws.SummaryFolder.clear();  // the summary window opens on the current folder
    ws.settings.Zestrel.ZestrelFilePath = folder;
    ws.settings.Zestrel.ZestrelSMSPath = folder;
  }
};

// The folders a list's model has read, from the window's start: watched
// before the window's events run.
struct Readings {
  QSet<QString> folders;
  explicit Readings(QTreeView& tree) {
    if (auto* model = qobject_cast<QFileSystemModel*>(tree.model()))
      QObject::connect(model, &QFileSystemModel::directoryLoaded, &tree,
                       [this](const QString& loaded) { folders.insert(QDir(loaded).absolutePath()); });
  }
};

QString ShownFaultNow(QTreeView& tree, const QString& path);

// Waits until the model has read every folder on the way to `path`, and
// until the sorts and layouts those readings set off have run; then says
// what is wrong with the list, or nothing.
QString ShownFault(QTreeView& tree, const Readings& readings, const QString& path) {
  auto* model = qobject_cast<QFileSystemModel*>(tree.model());
  if (!model) return QStringLiteral("no folder model");
  QStringList way;
  for (QDir d(path); d.cdUp();) way << d.absolutePath();
  const auto unread = [&] {
    QStringList left;
    for (const QString& f : way)
      if (!readings.folders.contains(f)) left << f;
    return left;
  };
  if (!QTest::qWaitFor([&] { return unread().isEmpty(); }, 20000))
    return QStringLiteral("not read: ") + unread().join(", ");
  // The delayed sorts and layouts those readings set off run on the
  // window's timers: on a busy machine they may need a while.
  QString fault;
  (void)QTest::qWaitFor(
      [&] {
        fault = ShownFaultNow(tree, path);
        return fault.isEmpty();
      },
      20000);
  return fault;
}

// What is wrong with the list as it stands, or nothing.
QString ShownFaultNow(QTreeView& tree, const QString& path) {
  auto* model = qobject_cast<QFileSystemModel*>(tree.model());
  const QModelIndex current = tree.currentIndex();
  if (model->filePath(current) != path) return QStringLiteral("the current folder is ") + model->filePath(current);
  const QRect row = tree.visualRect(current);
  const QRect view = tree.viewport()->rect();
  if (!row.isValid() || row.top() < 0 || row.bottom() > view.bottom())
    return QStringLiteral("the folder's row is out of view (row %1..%2, view %3 high)")
        .arg(row.top())
        .arg(row.bottom())
        .arg(view.height());
  // The row, its icon and the start of its name as the tree draws them in
  // the view. A folder that starts in the left half of the list leaves the
  // list unscrolled across, so no name around it loses its start; its name
  // is whole where it fits there.
  const QScrollBar* across = tree.horizontalScrollBar();
  const int nameStart = row.left();
  const int nameEnd = nameStart + shell::ItemRoomWidth(tree, current);
  if (nameStart < 0 || nameStart >= view.width())
    return QStringLiteral("the name does not start in view: it starts at %1 in a view %2 wide")
        .arg(nameStart)
        .arg(view.width());
  if (nameStart + across->value() <= view.width() / 2) {
    if (across->value() != 0)
      return QStringLiteral("the list is scrolled across by %1, cutting the names' starts").arg(across->value());
    return {};
  }
  // A deeper folder: its name whole, and the folder above it too, where the
  // two fit in the view.
  if (nameEnd > view.width() && nameEnd - nameStart <= view.width())
    return QStringLiteral("the name is cut: it runs from %1 to %2 in a view %3 wide")
        .arg(nameStart)
        .arg(nameEnd)
        .arg(view.width());
  const QModelIndex parent = current.parent();
  const int parentStart = tree.visualRect(parent).left();
  const int parentEnd = parentStart + shell::ItemRoomWidth(tree, parent);
  if (std::max(parentEnd, nameEnd) - std::min(parentStart, nameStart) <= view.width() &&
      (parentStart < 0 || parentEnd > view.width()))
    return QStringLiteral("the folder above is cut: it runs from %1 to %2 in a view %3 wide")
        .arg(parentStart)
        .arg(parentEnd)
        .arg(view.width());
  return {};
}

struct PickerCase {
  const char* window;
  const char* tree;
  std::function<std::unique_ptr<QWidget>(shell::Workspace&, shell::SettingsStore&)> open;
};

// Each window's list opens on the chosen folder; on one whose name is wider
// than the list, the list stays unscrolled across: that name is cut at its
// end, and the names above and beside it keep their first letters.
TEST_F(FolderPickerTest, EachWindowOpensItsFolderListOnTheChosenFolderInViewWithItsNameWhole) {
  const PickerCase cases[] = {
      {"Get_Wave2", "Dir1",
       [](shell::Workspace& w, shell::SettingsStore&) { return std::make_unique<comparison::Get_Wave2>(w); }},
      {"Getsummary", "Dir1",
       [](shell::Workspace& w, shell::SettingsStore& s) { return std::make_unique<summary::Getsummary>(w, s); }},
      {"Get_Transfer", "Dir1",
       [](shell::Workspace& w, shell::SettingsStore& s) { return std::make_unique<transfer::Get_Transfer>(w, s); }},
      {"Savewave", "Dir2",
       [](shell::Workspace& w, shell::SettingsStore&) { return std::make_unique<batch::Savewave>(w); }},
      {"AutoSetup", "Dir1",
       [](shell::Workspace& w, shell::SettingsStore& s) {
         auto setup = std::make_unique<communications::AutoSetup>(w, s);
         setup->TabStrip1_Click(2);
         return setup;
       }},
      {"AutoSetup", "Dir2",
       [](shell::Workspace& w, shell::SettingsStore& s) {
         auto setup = std::make_unique<communications::AutoSetup>(w, s);
         setup->TabStrip1_Click(2);
         return setup;
       }},
  };
  for (const QString& chosen : {QStringLiteral("Quarry North/samples"), longName()}) {
    Use(QDir(dir.filePath(chosen)).absolutePath());
    for (const PickerCase& c : cases) {
      SCOPED_TRACE(std::string(c.window) + " " + c.tree + " " + chosen.toStdString());
      std::unique_ptr<QWidget> window = c.open(ws, *store);
      auto* tree = window->findChild<QTreeView*>(QString::fromLatin1(c.tree));
      ASSERT_NE(tree, nullptr);
      const Readings readings(*tree);
      window->show();
      EXPECT_EQ(ShownFault(*tree, readings, folder).toStdString(), "");
      window->hide();
    }
  }
}

// A folder the user picks moves the list, and stays in view while the
// folders around it are read; one that cannot be listed is reported and the
// list stays on the folder it showed.
TEST_F(FolderPickerTest, APickedFolderShowsAndOneThatCannotBeListedIsReported) {
  summary::Getsummary window(ws, *store);
  const Readings readings(*window.Dir1);
  window.show();
  ASSERT_EQ(ShownFault(*window.Dir1, readings, folder).toStdString(), "");
  const QString other = QDir(dir.filePath("Zone/samples")).absolutePath();
  window.Dir1_Change(other);
  EXPECT_EQ(ShownFault(*window.Dir1, readings, other).toStdString(), "");
  EXPECT_EQ(ws.SummaryFolder, other + "/");
  window.Dir1_Change(dir.filePath("no such folder"));
  EXPECT_EQ(sink->messages.size(), 1u);
  EXPECT_EQ(ws.SummaryFolder, other + "/");
  EXPECT_EQ(ShownFault(*window.Dir1, readings, other).toStdString(), "");
}

}  // namespace
}  // namespace quorvane
