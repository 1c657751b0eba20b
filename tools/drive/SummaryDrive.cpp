// The summary windows in the drive tool. "Create Summary" opens from the
// main window (click Command_CreateSummary, or menu Menu_Analysis_CreateSummary
// or Menu_PopUpFileSummary) and "Access Summary File" from menu
// Menu_Analysis_SummaryFile; both open "Summary File Review". Their dumps
// add the summary's heading lines, the event's heading lines and the
// summary file folder; the review window's adds its row count, the grid's
// column widths, the sort order and panel 4 of the status bar. open-folder
// DIR moves the summary file window's lists while it is shown.

#include <QFileInfo>

#include "common/TextUtil.h"
#include "drive/Drive.h"
#include "mainwindow/MainForm.h"
#include "summary/Getsummary.h"
#include "summary/Reviewsummary.h"
#include "summary/SummaryWindows.h"

namespace quorvane::drive {
namespace {

std::string Lines(const std::array<std::string, 6>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(Cp1252ToUtf8(line));
  return tools::JsonTextArray(out);
}

void SummaryState(Session& s, QWidget& window, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  state.Raw("SummaryHeadings", Lines(ws.SummaryHeadings));
  state.Raw("EventComments", Lines(ws.events.Current.EventComments));
  state.Raw("UserHeadings", Lines(ws.UserHeadings));
  state.Text("SummaryFolder", ws.SummaryFolder.toStdString());
  state.Text("StatusPanel4", ws.status->Text().toStdString());
  if (auto* review = qobject_cast<summary::Reviewsummary*>(&window)) {
    state.Integer("SummaryRowCount", review->SummaryRowCount());
    state.Raw("ColWidth", tools::JsonIntArray(review->Grid().ColWidths()));
    state.Integer("SortOrder", review->SortOrder());
    state.Integer("EntryCount", review->Grid().EntryCount());
  }
}

summary::Getsummary* SummaryFileWindow(Session& s) { return qobject_cast<summary::Getsummary*>(s.Target()); }

}  // namespace

void RegisterSummary(Registry& r) {
  for (const char* window : {"Createsummary", "Getsummary", "Reviewsummary"})
    r.AddState(QString::fromLatin1(window), SummaryState);
  // open-folder moves the summary file window's lists while it is shown.
  if (const Verb* openFolder = r.FindVerb(QStringLiteral("open-folder"))) {
    Verb verb = *openFolder;
    verb.run = [next = openFolder->run](Session& s, const QStringList& a) {
      summary::Getsummary* w = SummaryFileWindow(s);
      if (!w) return next(s, a);
      const QString folder = QFileInfo(a[0]).absoluteFilePath();
      if (!QFileInfo(folder).isDir()) return s.Fail(QStringLiteral("no folder ") + a[0]);
      w->Dir1_Change(folder);
    };
    r.AddVerb(verb);
  }
}

}  // namespace quorvane::drive
