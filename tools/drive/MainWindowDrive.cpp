// The main window in the drive tool: its folder verb and its state.

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/TextUtil.h"
#include "drive/Drive.h"
#include "mainwindow/MainForm.h"
#include "platform/widgets/VbScrollBar.h"

namespace quorvane::drive {
namespace {

std::string JsonList(const QStringList& items) {
  std::vector<std::string> texts;
  for (const QString& s : items) texts.push_back(s.toStdString());
  return tools::JsonTextArray(texts);
}

void OpenFolder(Session& s, const QStringList& a) {
  const QString folder = QFileInfo(a[0]).absoluteFilePath();
  if (!QFileInfo(folder).isDir()) return s.Fail(QStringLiteral("no folder ") + a[0]);
  if (!s.Main()) return s.Fail(QStringLiteral("the main window is not open"));
  s.Main()->Dir1_Change(folder);
}

// The pop-up's Properties of the listed file FILE (any letter case): its
// box comes out as a message line.
void Properties(Session& s, const QStringList& a) {
  mainwindow::MainForm* main = s.Main();
  if (!main) return s.Fail(QStringLiteral("the main window is not open"));
  const auto& rows = main->ReviewList().Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Col[mainwindow::Col_FileName].compare(a[0], Qt::CaseInsensitive) != 0) continue;
    auto* grid = main->findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
    grid->setCurrentIndex(grid->model()->index(static_cast<int>(i), mainwindow::Col_FileName));
    main->Menu_PopUpFileProperties_Click();
    return;
  }
  s.Fail(QStringLiteral("no listed file ") + a[0]);
}

// Registers a stand-in for the tool window NAME: an empty window with one
// button, Command_Close, so a script can open it through its launcher, dump
// the state it was opened with and close it.
void FakeWindow(Session& s, const QStringList& a) {
  const QString name = a[0];
  s.Ws().tools.Register(name, [name](QWidget* owner) {
    auto d = std::make_unique<QDialog>(owner);
    d->setObjectName(name);
    d->setWindowTitle(name);
    auto* layout = new QVBoxLayout(d.get());
    auto* close = new QPushButton(QStringLiteral("Close"), d.get());
    close->setObjectName(QStringLiteral("Command_Close"));
    QObject::connect(close, &QPushButton::clicked, d.get(), &QDialog::accept);
    layout->addWidget(close);
    return d;
  });
  if (s.Main()) s.Main()->ApplyWindowAvailability();
}

// The list file of folder DIR, byte for byte as Save List writes it, to F;
// `--sort K D` sorts by key K (0..4) in direction D (0, 1) first.
void SaveListVerb(Session& s, const QStringList& a) {
  mainwindow::MainForm* main = s.Main();
  if (!main) return s.Fail(QStringLiteral("the main window is not open"));
  QString out;
  int key = -1, direction = 0;
  for (int i = 1; i < a.size(); ++i) {
    if (a[i] == QLatin1String("--out") && i + 1 < a.size()) {
      out = a[++i];
    } else if (a[i] == QLatin1String("--sort") && i + 2 < a.size()) {
      if (!ParseInt(a[i + 1], key) || !ParseInt(a[i + 2], direction) || key < 0 || key > 4 || direction < 0 ||
          direction > 1)
        return s.Fail(QStringLiteral("--sort takes a key 0..4 and a direction 0 or 1"));
      i += 2;
    } else {
      return s.Fail(QStringLiteral("usage: save-list DIR --out F [--sort K D]"));
    }
  }
  if (out.isEmpty()) return s.Fail(QStringLiteral("usage: save-list DIR --out F [--sort K D]"));
  const QString folder = QFileInfo(a[0]).absoluteFilePath();
  if (!QFileInfo(folder).isDir()) return s.Fail(QStringLiteral("no folder ") + a[0]);
  main->Dir1_Change(folder);
  if (key >= 0) {
    main->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(key))->click();
    main->findChild<QRadioButton*>(QStringLiteral("Option2_%1").arg(direction))->click();
    main->Command_AcceptSort_Click();
  }
  QString error;
  if (!main->WriteListFile(out, error)) return s.Fail(error);
}

// The row of the listed file `name` (any letter case), or -1.
int ListedRow(mainwindow::MainForm& main, const QString& name) {
  const auto& rows = main.ReviewList().Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Col[mainwindow::Col_FileName].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

// Lists folder DIR, highlights NAME, or marks exactly the files A,B (in
// any letter case); false with the failure reported.
bool ListAndMark(Session& s, mainwindow::MainForm& main, const QString& dir, const QString& current,
                 const QStringList& marked) {
  const QString folder = QFileInfo(dir).absoluteFilePath();
  if (!QFileInfo(folder).isDir()) {
    s.Fail(QStringLiteral("no folder ") + dir);
    return false;
  }
  main.Dir1_Change(folder);
  auto* grid = main.findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
  if (!current.isEmpty()) {
    const int row = ListedRow(main, current);
    if (row < 0) {
      s.Fail(QStringLiteral("no listed file ") + current);
      return false;
    }
    grid->setCurrentIndex(grid->model()->index(row, mainwindow::Col_FileName));
  }
  main.ClearAllEvents();
  for (const QString& name : marked) {
    const int row = ListedRow(main, name);
    if (row < 0) {
      s.Fail(QStringLiteral("no listed file ") + name);
      return false;
    }
    grid->setCurrentIndex(grid->model()->index(row, mainwindow::Col_FileName));
    if (!main.ReviewList().IsMarked(row)) main.MSFlexGrid1_DblClick();
  }
  return true;
}

// The argument vector of xdg-email for the mail that Email Current File
// (--current NAME) or Email Selected Files (--selected A,B) composes in
// folder DIR, with the recipients chosen so far.
void EmailArgs(Session& s, const QStringList& a) {
  mainwindow::MainForm* main = s.Main();
  if (!main) return s.Fail(QStringLiteral("the main window is not open"));
  const QString usage = QStringLiteral("usage: email-args DIR (--current NAME | --selected A,B)");
  if (a.size() != 3 || (a[1] != QLatin1String("--current") && a[1] != QLatin1String("--selected")))
    return s.Fail(usage);
  const bool current = a[1] == QLatin1String("--current");
  if (!ListAndMark(s, *main, a[0], current ? a[2] : QString(),
                   current ? QStringList() : a[2].split(QLatin1Char(','), Qt::SkipEmptyParts)))
    return;
  platform::MailMessage message = current ? main->EmailCurrentMessage() : main->EmailSelectedMessage();
  message.recipients = s.Ws().EmailRecipients.mid(1);
  tools::JsonObject line;
  line.Raw("email-args", JsonList(platform::XdgEmailArguments(message)));
  s.Emit(line.Str());
}

// The spreadsheet list of folder DIR with exactly the files A,B marked (in
// any letter case), written to F.xlsx as the Excel button writes it.
void ListXlsx(Session& s, const QStringList& a) {
  mainwindow::MainForm* main = s.Main();
  if (!main) return s.Fail(QStringLiteral("the main window is not open"));
  const QString usage = QStringLiteral("usage: list-xlsx DIR --marks A,B --out F.xlsx");
  QString out, marks;
  for (int i = 1; i + 1 < a.size(); i += 2) {
    if (a[i] == QLatin1String("--out"))
      out = a[i + 1];
    else if (a[i] == QLatin1String("--marks"))
      marks = a[i + 1];
    else
      return s.Fail(usage);
  }
  if (out.isEmpty() || a.size() % 2 == 0) return s.Fail(usage);
  if (!ListAndMark(s, *main, a[0], QString(), marks.split(QLatin1Char(','), Qt::SkipEmptyParts))) return;
  QString error;
  if (!main->WriteListWorkbook(out, error)) s.Fail(error);
}

const char* KindName(mainwindow::MainForm::ThumbnailCell::Kind kind) {
  using Kind = mainwindow::MainForm::ThumbnailCell::Kind;
  switch (kind) {
    case Kind::Blank: return "blank";
    case Kind::Event: return "event";
    case Kind::Bar: return "bar";
    case Kind::NoWaveForm: return "no-wave-form";
    case Kind::NoBarGraph: return "no-bar-graph";
    case Kind::Damaged: return "damaged";
    case Kind::NotAnEvent: return "not-an-event";
    default: return "hidden";
  }
}

// The thumbnail page: its pages, scroll bar, current file, framed
// thumbnail and the cells shown.
std::string ThumbnailsJson(const mainwindow::MainForm& main, const shell::Workspace& ws) {
  tools::JsonObject page;
  page.Integer("pages", main.ThumbnailPages());
  page.Bool("scrollVisible", main.ThumbnailScrollBar() && !main.ThumbnailScrollBar()->isHidden());
  page.Integer("offset", main.ThumbnailOffset());
  page.Text("current", Cp1252ToUtf8(ws.events.Current.CurrentFileName));
  page.Integer("framed", main.FramedThumbnail());
  std::string cells = "[";
  const auto& all = main.ThumbnailCells();
  for (size_t k = 0; k < all.size(); ++k) {
    const auto& cell = all[k];
    if (cell.kind == mainwindow::MainForm::ThumbnailCell::Kind::Hidden) continue;
    tools::JsonObject c;
    c.Integer("index", static_cast<long long>(k));
    c.Text("file", cell.file.toStdString());
    c.Text("title", cell.title.toStdString());
    c.Text("kind", KindName(cell.kind));
    c.Bool("selected", main.ReviewList().IsMarked(main.ThumbnailOffset() + static_cast<int>(k)));
    if (cells.size() > 1) cells += ",";
    cells += c.Str();
  }
  page.Raw("cells", cells + "]");
  return page.Str();
}

void MainState(Session& s, QWidget& window, tools::JsonObject& state) {
  auto* main = qobject_cast<mainwindow::MainForm*>(&window);
  const shell::Workspace& ws = s.Ws();
  state.Text("CurrentFolder", ws.CurrentFolder.toStdString());
  state.Raw("SelectedFiles", JsonList(ws.SelectedFiles));
  state.Raw("MarkedFiles", JsonList(ws.MarkedFiles));
  state.Bool("FilesSelected", ws.FilesSelected);
  state.Text("CurrentFileName", Cp1252ToUtf8(ws.events.Current.CurrentFileName));
  state.Text("DataType", ws.settings.Startup.DataType.toStdString());
  state.Text("ViewType", ws.settings.Startup.ViewType.toStdString());
  if (main) {
    state.Integer("HighlightedRow", main->HighlightedRow());
    state.Integer("ListCount", main->ReviewList().Count());
    state.Integer("ThumbnailOffset", main->ThumbnailOffset());
    state.Integer("FramedThumbnail", main->FramedThumbnail());
    state.Raw("Thumbnails", ThumbnailsJson(*main, ws));
  }
  state.Integer("BarAirScale", ws.BarReport.BarAirScale);
  state.Number("BarSeisScale", ws.BarReport.BarSeisScale);
  state.Integer("LanguageOffset", ws.strings.LanguageOffset());
}

// What every window's dump carries: the status words and the printing state.
void CommonState(Session& s, QWidget&, tools::JsonObject& state) {
  const shell::Workspace& ws = s.Ws();
  // Status words hold the bytes of event files (Windows-1252).
  state.Text("ModeFlag", Cp1252ToUtf8(ws.events.Status.ModeFlag));
  state.Integer("FileIndex", ws.events.FileIndex);
  state.Integer("ErrorMode", ws.events.ErrorMode);
  state.Text("InstMode", ws.identity.InstMode);
  state.Text("TextBuffer", Cp1252ToUtf8(ws.events.Status.TextBuffer));
  state.Integer("ProcessType", ws.ProcessType);
  state.Text("ReportName", ws.printing.ReportName.toStdString());
  state.Number("FontScale", ws.printing.FontScale);
  state.Integer("PageHeight", static_cast<long long>(ws.settings.Page.PageHeight));
  state.Integer("PageWidth", static_cast<long long>(ws.settings.Page.PageWidth));
  state.Integer("PageOrientation", ws.settings.Page.PageOrientation);
}

}  // namespace

void RegisterMainWindow(Registry& r) {
  r.AddVerb({"open-folder", "open-folder DIR", OpenFolder, true, 1});
  r.AddVerb({"properties", "properties FILE", Properties, false, 1});
  r.AddVerb({"fake-window", "fake-window NAME", FakeWindow, false, 1});
  r.AddVerb({"save-list", "save-list DIR --out F [--sort K D]", SaveListVerb, false, 3});
  r.AddVerb({"email-args", "email-args DIR (--current NAME | --selected A,B)", EmailArgs, false, 3});
  r.AddVerb({"list-xlsx", "list-xlsx DIR --marks A,B --out F.xlsx", ListXlsx, false, 3});
  r.AddState(QStringLiteral("MainForm"), MainState);
  r.AddState(QStringLiteral("*"), CommonState);
}

}  // namespace quorvane::drive
