/*
 * Builds the modal dialog with the program's name, version and contact lines, worded by the
 * workspace's brand and language, and supplies the version text and brand web site. The
 * constructor does all the layout; after that the dialog only reacts to its two buttons, one
 * closing it and one trying to start a system information program. The web page helpers need no
 * dialog.
 */
#include "shell/AboutProgram.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "shell/Help.h"
#include "shell/ScreenForms.h"

namespace quorvane::shell {

AboutProgram::AboutProgram(const Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
  setObjectName(QStringLiteral("AboutProgram"));
  setModal(true);
  // The lookup is a replaceable member that cmdSysInfo_Click calls for each name, so another
  // search can be put in its place once the dialog is built.
  findProgram = [](const QString& name) { return QStandardPaths::findExecutable(name); };

  auto* layout = new QVBoxLayout(this);
  // Labels appear from top to bottom in the order of these calls. The object name is what
  // LabelText searches for, so renaming one breaks lookups by the old name; the dialog is the
  // parent and deletes the labels with itself.
  auto label = [&](const QString& name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setWordWrap(true);
    layout->addWidget(l);
    return l;
  };
  const bool karvel = ws.Brand == QLatin1String("Karvel");
  const bool italian = ws.strings.LanguageOffset() == 20000;
  setWindowTitle(karvel ? QStringLiteral("About Quorvane 2003") : ws.Text(100));
  SetBrandIcon(*this, ws.Brand);
  label(QStringLiteral("Label1"), karvel ? QStringLiteral("Quorvane 2003 for Windows 32 Bit Operating Systems")
                                         : QStringLiteral("Quorvane 2003 for Windows 32 Bit"));
  label(QStringLiteral("Label2"), ws.Text(109) + QLatin1Char(' ') + ProgramVersion());
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  label(QStringLiteral("Label3"), ws.Text(106));
  // The translated texts are the default, and the branch below replaces both for the one brand,
  // where only Italian has its own wording and every other language gets the English lines.
  QString phone = ws.Text(107), web = ws.Text(108);
  if (karvel) {
    phone = italian ? QStringLiteral("Tel. +39 02 0000 0100 (distributore per l'Italia)")
                    : QStringLiteral("Telephone: +1 (555) 010-0150");
    web = italian ? QStringLiteral("Web: www.karvel-italia.example   E-mail: assistenza@karvel-italia.example")
                  : QStringLiteral("Web: www.karvel.example   E-mail: support@karvel.example");
  }
  label(QStringLiteral("Label4"), phone);
  label(QStringLiteral("Label5"), karvel ? QStringLiteral("KARVEL Seismographs") : QStringLiteral("Ardell Instruments"));
  label(QStringLiteral("Label6"), karvel ? QStringLiteral("100 Quarry Road") : QStringLiteral("200 Survey Lane"));
  label(QStringLiteral("Label7"), karvel ? QStringLiteral("Springfield, ST 00000") : QStringLiteral("Riverton, ST 00000"));
  label(QStringLiteral("Label8"), web);
  label(QStringLiteral("Label9"), ws.Text(103));

  // Created without a parent; addLayout below hands it to the dialog's layout, which then owns it.
  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton(ws.Text(101), this);
  close->setObjectName(QStringLiteral("Command1"));
  auto* sysInfo = new QPushButton(ws.Text(102), this);
  sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  connect(close, &QPushButton::clicked, this, &AboutProgram::Command1_Click);
  connect(sysInfo, &QPushButton::clicked, this, &AboutProgram::cmdSysInfo_Click);
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(sysInfo);
  layout->addLayout(buttons);
  FixBorder(*this);
}

// An unknown name gives an empty string, which looks the same as a label that has no text.
QString AboutProgram::LabelText(const QString& name) const {
  const auto* l = findChild<QLabel*>(name);
  return l ? l->text() : QString();
}

void AboutProgram::Command1_Click() { accept(); }

// Tries the names in list order and stops at the first program that is both found and started. One
// that is found but fails to start does not end the search, and the message appears only when the
// whole list has failed or is empty.
void AboutProgram::cmdSysInfo_Click() {
  for (const QString& name : sysInfoPrograms) {
    const QString path = findProgram(name);
    if (!path.isEmpty() && ws_.desktop->Start(path, {})) return;
  }
  ws_.Messages().Inform(QStringLiteral("System Information Is Unavailable At This Time"), 0, this);
}

// The three numbers are macros fixed when the program is built, so a build must define them all.
QString ProgramVersion() {
  return QStringLiteral("%1.%2.%3").arg(QUORVANE_VERSION_MAJOR).arg(QUORVANE_VERSION_MINOR).arg(QUORVANE_VERSION_PATCH);
}

// The comparison is exact and case-sensitive, and any other brand, an empty one included, gets the
// second address.
QUrl BrandWebSite(const QString& brand) {
  return QUrl(brand == QLatin1String("Karvel") ? QStringLiteral("https://www.karvel.example/")
                                               : QStringLiteral("https://www.ardell.example/"));
}

void OpenBrandWebPage(const Workspace& ws, QWidget* owner) {
  // Worked out once, so the address opened and the one given to the failure handler are the same.
  const QUrl site = BrandWebSite(ws.Brand);
  platform::OpenOrTell(*ws.desktop, site, BrowserFailure(ws, owner, site.toString()));
}

}  // namespace quorvane::shell
