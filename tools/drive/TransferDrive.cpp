// The transfer function's windows in the drive tool. "Transfer Function
// Files" opens from menu Menu_Analysis_Transfer; there open-folder DIR
// moves its folder list, dblclick File1 ROW reads the header of the file in
// that row (rows from 0, in name order) into the slot chosen with
// Option_Response or Option_Ground, Option1_K and Option2_K choose the
// response and ground channels and click Command_Analyze runs the analysis
// and opens "Transfer Function". Both dumps add the chosen files and their
// folders, CurrentFolder and TextBuffer; the result window's adds the
// result's peaks, its limits, K and the heading lines, and a plain dump
// records Picture1 .. Picture5.

#include <QFileInfo>

#include "common/TextUtil.h"
#include "drive/Drive.h"
#include "transfer/Get_Transfer.h"

namespace quorvane::drive {
namespace {

std::string Pair(const std::array<std::string, 2>& values) {
  return tools::JsonTextArray(std::vector<std::string>(values.begin(), values.end()));
}

void TransferFiles(Session& s, QWidget&, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  state.Raw("TransferFileNames", Pair(ws.transfer.TransferFileNames));
  state.Raw("TransferFolders", Pair(ws.transfer.TransferFolders));
  state.Text("CurrentFolder", ws.CurrentFolder.toStdString());
  state.Text("TextBuffer", ws.events.Status.TextBuffer);
  state.Text("StatusPanel4", ws.status->Text().toStdString());
}

void TransferResult(Session& s, QWidget& window, tools::JsonObject& state) {
  TransferFiles(s, window, state);
  const shell::Workspace& ws = s.Ws();
  const shell::TransferResultData& r = ws.transfer.TransferResult;
  state.Number("GroundPeakPower", r.GroundPeakPower)
      .Number("GroundPeakFreq", r.GroundPeakFreq)
      .Number("ResponsePeakPower", r.ResponsePeakPower)
      .Number("ResponsePeakFreq", r.ResponsePeakFreq)
      .Number("TransferMax", r.TransferMax)
      .Number("TransferMaxFreq", r.TransferMaxFreq)
      .Integer("TransferLowFreq", ws.transfer.TransferLowFreq)
      .Integer("TransferHighFreq", ws.transfer.TransferHighFreq)
      .Integer("K", r.K);
  std::vector<std::string> headings;
  for (const std::string& h : ws.TransferHeadings) headings.push_back(Cp1252ToUtf8(h));
  state.Raw("TransferHeadings", tools::JsonTextArray(headings));
}

}  // namespace

void RegisterTransfer(Registry& r) {
  r.AddState(QStringLiteral("Get_Transfer"), TransferFiles);
  r.AddState(QStringLiteral("Transferfunction"), TransferResult);
  r.AddDefaultPictures(QStringLiteral("Transferfunction"),
                       {QStringLiteral("Picture1"), QStringLiteral("Picture2"), QStringLiteral("Picture3"),
                        QStringLiteral("Picture4"), QStringLiteral("Picture5")});
  // open-folder moves the selection window's lists while it is shown.
  if (const Verb* openFolder = r.FindVerb(QStringLiteral("open-folder"))) {
    Verb verb = *openFolder;
    verb.run = [next = openFolder->run](Session& s, const QStringList& a) {
      auto* w = qobject_cast<transfer::Get_Transfer*>(s.Target());
      if (!w) return next(s, a);
      const QString folder = QFileInfo(a[0]).absoluteFilePath();
      if (!QFileInfo(folder).isDir()) return s.Fail(QStringLiteral("no folder ") + a[0]);
      w->Dir1_Change(folder);
    };
    r.AddVerb(verb);
  }
}

}  // namespace quorvane::drive
