// The main window's file-list printout in the render tool:
//   filelist DIR [--mark A,B,...] [--bar]
// lists the folder as the main window lists it (event files, or bar-graph
// files with --bar), marks the named files and prints the list.

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QTableView>

#include "mainwindow/MainForm.h"
#include "printing/FileListPrintout.h"
#include "render/Render.h"
#include "reports/ReportLogo.h"

namespace quorvane::render {
namespace {

int FileList(Context& c) {
  const QString folder = QFileInfo(c.Positional(0)).absoluteFilePath();
  if (!QFileInfo(folder).isDir()) return c.Error(QStringLiteral("no folder ") + c.Positional(0));
  shell::Workspace& ws = c.Ws();
  ws.settings.Startup.DefaultPath = folder;
  ws.settings.Startup.DataType = c.Has("--bar") ? QStringLiteral("Bar Graph") : QStringLiteral("Wave Form");
  mainwindow::MainForm main(ws, c.Store());
  // Each named file is marked as a user marks it: a double-click on its row.
  auto* grid = main.findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
  for (const QString& name : c.Value("--mark").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    int row = -1;
    for (int i = 0; i < main.ReviewList().Count(); ++i)
      if (main.ReviewList().Rows()[static_cast<size_t>(i)].Col[mainwindow::Col_FileName].compare(
              name.trimmed(), Qt::CaseInsensitive) == 0)
        row = i;
    if (row < 0) return c.Error(QStringLiteral("no file ") + name + QStringLiteral(" in the list"));
    grid->setCurrentIndex(grid->model()->index(row, mainwindow::Col_FileName));
    main.MSFlexGrid1_DblClick();
  }
  platform::PrintEnvironment env = c.Printing();
  main.paintLogo = [&c] { reports::PaintLogo(c.Ws()); };
  printing::PrintFileList(env, main.PrintListSource(), main.paintLogo);
  return kComplete;
}

}  // namespace

void RegisterFileListKinds(Registry& r) {
  r.Add({"filelist",
         {"DIR"},
         {{"--mark", true, "--mark A,B             the files marked in the list"},
          {"--bar", false, "--bar                  a list of bar-graph files (landscape)"}},
         "the main window's file-list printout",
         FileList});
}

}  // namespace quorvane::render
