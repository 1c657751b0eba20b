// The communications windows in the drive tool: the serial device they
// open (--port DEVICE, a seismograph or the simulated one on a
// pseudo-terminal), the Stop button while a transfer runs, and their state.

#include <QAbstractButton>
#include <QFileInfo>

#include "common/TextUtil.h"
#include "communications/Comm_Binary.h"
#include "communications/Communications_Simple.h"
#include "drive/Drive.h"

namespace quorvane::drive {
namespace {

std::string Texts(const std::vector<std::string>& bytes) {
  std::vector<std::string> utf8;
  for (const std::string& b : bytes) utf8.push_back(Cp1252ToUtf8(b));
  return tools::JsonTextArray(utf8);
}

void AdvancedState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* comm = qobject_cast<communications::Comm_Binary*>(&window);
  const shell::Workspace& ws = s.Ws();
  const instrument::DownloadState& d = ws.download;
  state.Text("DownloadDirectory", d.DownloadDirectory);
  state.Text("FileCode", Cp1252ToUtf8(d.FileCode));
  state.Integer("RecordSize", d.RecordSize);
  state.Text("CaptureBuffer", Cp1252ToUtf8(d.CaptureBuffer));
  state.Text("OperatingMode", d.OperatingMode);
  state.Integer("TransducerGain", d.TransducerGain);
  // The advanced window's own: the calibration date of the unit it contacted.
  state.Text("CalibrationDate", Cp1252ToUtf8(comm ? comm->Engine().CalibrationDate : ws.events.Current.CalibrationDate));
  state.Raw("EventComments", Texts(std::vector<std::string>(ws.events.Current.EventComments.begin(),
                                                           ws.events.Current.EventComments.end())));
  const auto& serial = ws.advancedWindow.ContactSerial;
  state.Raw("ContactSerial", serial ? std::to_string(*serial) : "null");
  state.Integer("PortSpeed", ws.advancedWindow.PortSpeed);
  state.Integer("InstLastEvent", ws.identity.InstLastEvent);
  if (!comm) return;
  instrument::Link& link = comm->Engine();
  const auto& identified = link.session.IdentitySerial;
  state.Raw("IdentifiedSerial", identified ? std::to_string(*identified) : "null");
  state.Text("PortDevice", comm->PortDevice().toStdString());
  state.Bool("PortOpen", comm->PortOpen());
  state.Bool("Running", comm->Running());
  state.Bool("AutoDownloadActive", link.session.AutoDownloadActive);
  state.Integer("LastRecordNumber", link.session.LastRecordNumber);
  state.Text("EpromVersion", Cp1252ToUtf8(link.session.EpromVersion));
  state.Integer("CurrentBaud", link.session.CurrentBaud);
  state.Bool("Succeeded", link.Succeeded);
  state.Raw("FilesWritten", tools::JsonTextArray(link.FilesWritten));
  state.Raw("RecordsFailed", tools::JsonIntArray(link.RecordsFailed));
}

// The identity the finder read, as the simple window shows it.
void IdentityState(Session& s, tools::JsonObject& state) {
  const shell::InstrumentIdentity& id = s.Ws().identity;
  state.Text("InstMode", id.InstMode);
  state.Integer("InstSerialNumber", id.InstSerialNumber);
  state.Text("InstCalDate", id.InstCalDate);
  state.Text("InstGain", id.InstGain);
  state.Integer("InstLastEvent", id.InstLastEvent);
  state.Text("InstEpromVersion", Cp1252ToUtf8(id.InstEpromVersion));
}

void SimpleState(Session& s, QWidget& window, tools::JsonObject& state) {
  IdentityState(s, state);
  auto* simple = qobject_cast<communications::Communications_Simple*>(&window);
  if (!simple) return;
  state.Text("Folder", simple->Folder().toStdString());
  state.Bool("Running", simple->Running());
  std::vector<std::string> notSaved;
  for (const auto& n : simple->LastReport().NotSavedRecords) notSaved.push_back(n.Number);
  state.Raw("FilesWritten", tools::JsonTextArray(simple->LastReport().Written));
  state.Raw("RecordsNotSaved", tools::JsonTextArray(notSaved));
}

void FinderState(Session& s, QWidget& window, tools::JsonObject& state) {
  IdentityState(s, state);
  if (auto* finder = qobject_cast<communications::Communications_Find*>(&window)) {
    state.Text("PortDevice", finder->PortDevice().toStdString());
    state.Integer("BaudRate", finder->Guided().CurrentBaud);
  }
}

// While the advanced window runs a transfer, its Stop button can be pressed.
bool StopWhileRunning(Session& s, const QString& verb, const QStringList& args) {
  if (verb != QLatin1String("click") || args.isEmpty()) return false;
  auto* comm = qobject_cast<communications::Comm_Binary*>(s.Target());
  if (!comm || !comm->Running()) return false;
  auto* button = qobject_cast<QAbstractButton*>(s.Widget(args[0]));
  return button && button->isVisible() && button->isEnabled();
}

}  // namespace

void RegisterCommunications(Registry& r) {
  r.AddOption({QStringLiteral("--port"), true,
               QStringLiteral("--port DEVICE         the serial device of the communications windows")});
  r.AddStartup([](Session& s) {
    if (s.Args().Has(QStringLiteral("--port")))
      s.Store().SaveSetting(QStringLiteral("Communications"), QStringLiteral("PortDevice"),
                            s.Args().Value(QStringLiteral("--port")));
  });
  // open-folder DIR moves the advanced window's folder list while it is
  // the window on top, the main window's otherwise.
  if (const Verb* main = r.FindVerb(QStringLiteral("open-folder"))) {
    Verb verb = *main;
    verb.run = [mainRun = main->run](Session& s, const QStringList& a) {
      auto* comm = qobject_cast<communications::Comm_Binary*>(s.Target());
      if (!comm) return mainRun(s, a);
      const QString folder = QFileInfo(a[0]).absoluteFilePath();
      if (!QFileInfo(folder).isDir()) return s.Fail(QStringLiteral("no folder ") + a[0]);
      comm->Dir1_Change(folder);
    };
    r.AddVerb(verb);
  }
  r.AddState(QStringLiteral("Comm_Binary"), AdvancedState);
  r.AddState(QStringLiteral("Communications_Simple"), SimpleState);
  r.AddState(QStringLiteral("Communications_Find"), FinderState);
  r.AddPass(StopWhileRunning);
  // The next line waits while the finder searches: then the simple window
  // is on top, or the finder has closed.
  r.AddBusy(QStringLiteral("Communications_Find"), [](QWidget& window) {
    auto* finder = qobject_cast<communications::Communications_Find*>(&window);
    return finder && finder->Searching();
  });
}

}  // namespace quorvane::drive
