// The printer choice and page scale in the render tool:
//   paper CODE      the page size of a paper code
//   pagescale       SetPageScale on the output surface
//   apply-printer   LoadPrinterDialog, a choice in the dialog, ApplyPrinterDialog,
//                   on printers of the program's own

#include "platform/printer/PaperSizes.h"
#include "render/Render.h"

namespace quorvane::render {
namespace {

using platform::PrinterSetting;
using tools::JsonObject;

// Runs the paper lookup, the page scale and the printer dialog without a user, and prints the
// outcome as JSON. Paper looks up a code and touches no workspace state. PageScale and
// ApplyPrinter change the workspace's page setup or current printer through the platform functions
// and then print what those left behind. ApplyPrinter first fills a fake printer system, then
// loads the dialog, overwrites the chosen fields and applies them, in that order.
int Paper(Context& c) {
  bool ok = false;
  const int code = c.Positional(0).toInt(&ok);
  if (!ok) return c.Error(QStringLiteral("CODE is a whole number"));
  const platform::PaperSize paper = platform::PaperOf(code);
  c.Print(JsonObject()
              .Integer("code", code)
              .Number("PageHeight", paper.height)
              .Number("PageWidth", paper.width)
              .Str());
  return kComplete;
}

int PageScale(Context& c) {
  // A reference into the workspace's settings, so the options below change the very page setup
  // that SetPageScale is given and that is printed at the end.
  platform::PageSetup& page = c.Ws().settings.Page;
  // Without --paper or --orientation the page setup keeps the values the workspace already has,
  // and the scale is computed from those.
  if (c.Has("--paper")) {
    int code = 0;
    if (!c.IntValue("--paper", code)) return kBadArguments;
    page.PageHeight = platform::PaperOf(code).height;
    page.PageWidth = platform::PaperOf(code).width;
  }
  if (c.Has("--orientation")) {
    int orientation = 0;
    if (!c.IntValue("--orientation", orientation)) return kBadArguments;
    page.PageOrientation = static_cast<int16_t>(orientation);
  }
  platform::OutputDevice& device = c.Device();
  // Must follow both options, since it works from the page setup, and must precede the printing of
  // the Scale values, which are read from the device afterwards.
  platform::SetPageScale(c.Ws().printing, page);
  c.Print(JsonObject()
              .Number("ScaleLeft", device.ScaleLeft())
              .Number("ScaleTop", device.ScaleTop())
              .Number("ScaleWidth", device.ScaleWidth())
              .Number("ScaleHeight", device.ScaleHeight())
              .Number("PageHeight", page.PageHeight)
              .Number("PageWidth", page.PageWidth)
              .Integer("PageOrientation", page.PageOrientation)
              .Str());
  return kComplete;
}

// These are the member names in the printed JSON. The words --refuse takes are different and come
// from SettingNamed, so a new setting has to be added in both places.
const std::pair<const char*, PrinterSetting> kSettings[] = {
    {"Orientation", PrinterSetting::Orientation}, {"ColorMode", PrinterSetting::ColorMode},
    {"DuplexMode", PrinterSetting::DuplexMode},   {"PaperSource", PrinterSetting::PaperSource},
    {"PaperSize", PrinterSetting::PaperSize},     {"PrintQuality", PrinterSetting::PrintQuality},
};

std::optional<PrinterSetting> SettingNamed(const QString& name) {
  // Case does not matter: "Duplex" and "duplex" both give DuplexMode. An unknown word gives
  // nullopt, which the --refuse loop reports as an error.
  const QString lower = name.toLower();
  if (lower == "orientation") return PrinterSetting::Orientation;
  if (lower == "color") return PrinterSetting::ColorMode;
  if (lower == "duplex") return PrinterSetting::DuplexMode;
  if (lower == "source") return PrinterSetting::PaperSource;
  if (lower == "paper") return PrinterSetting::PaperSize;
  if (lower == "quality") return PrinterSetting::PrintQuality;
  return std::nullopt;
}

// The printer reference stays bound to the workspace's current printer, so after
// ApplyPrinterDialog it shows the applied state without being fetched again.
int ApplyPrinter(Context& c) {
  platform::FakePrinterSystem& system = c.Printers();
  platform::CurrentPrinter& printer = c.Ws().printing.CurrentPrinter;
  // The installed printers and the one current before the dialog.
  system.printers.clear();
  // Without --printers one test printer is installed, "A,B" installs two, and the word none leaves
  // the list empty.
  const QString names = c.Value("--printers", QStringLiteral("Quorvane Test Printer"));
  if (names != QLatin1String("none"))
    for (const QString& name : names.split(QLatin1Char(',')))
      system.printers.push_back({name, QStringLiteral("Quorvane PDF"), QStringLiteral("FILE:"), {}});
  system.defaultPrinter = c.Value("--current");
  // "duplex=2" splits into two parts and makes the value 2 refused for DuplexMode.
  // QStringList::value gives an empty string for a missing part, so "duplex" alone reaches the
  // check below without an out-of-range access and is reported there.
  for (const QString& refusal : c.Args().Values("--refuse")) {
    const QStringList parts = refusal.split(QLatin1Char('='));
    bool number = false;
    const int value = parts.value(1).toInt(&number);
    const auto which = SettingNamed(parts.value(0));
    if (parts.size() != 2 || !number || !which)
      return c.Error(QStringLiteral("--refuse takes SETTING=VALUE (orientation, color, duplex, source, paper, quality)"));
    system.refusals.push_back({QString(), *which, static_cast<int16_t>(value)});
  }
  // Comes after the printers, the default and the refusals are in place, so that the selection is
  // made against the system set up above.
  c.ReselectPrinter();
  // Set on the printer itself before the dialog is loaded, so it belongs to the state before the
  // dialog, unlike --quality, which is a choice made in it.
  if (c.Has("--initial-quality")) {
    int q = 0;
    if (!c.IntValue("--initial-quality", q)) return kBadArguments;
    printer.Set(PrinterSetting::PrintQuality, static_cast<int16_t>(q));
  }
  QStringList saved;
  platform::PrintEnvironment env = c.Printing();
  // Settings the dialog code saves are collected as text, section S with key K and value V
  // becoming "S/K=V". The lambda holds saved by reference, so saved must live as long as env is
  // used.
  env.saveSetting = [&](const QString& section, const QString& key, const QString& value) {
    saved << section + QLatin1Char('/') + key + QLatin1Char('=') + value;
  };
  // The dialog is loaded first and the choices are written over it afterwards. Fields without an
  // option therefore keep what loading left in them, as when a user changes only some of the
  // boxes.
  platform::LoadPrinterDialog(env);
  platform::PrinterDialog& dialog = env.Dialog();
  // What the user chose in the dialog.
  if (c.Has("--choose")) dialog.PrinterName = c.Value("--choose");
  // Each option is paired with the address of the dialog field it sets, so one loop reads all six.
  // The pointers lead into dialog, which must stay in place until the loop ends.
  const std::pair<const char*, int16_t*> choices[] = {
      {"--orientation", &dialog.Orientation}, {"--paper", &dialog.PaperSize},   {"--quality", &dialog.PrintQuality},
      {"--color", &dialog.ColorMode},         {"--duplex", &dialog.DuplexMode}, {"--copies", &dialog.Copies}};
  for (const auto& [option, field] : choices) {
    if (!c.Has(option)) continue;
    int value = 0;
    if (!c.IntValue(option, value)) return kBadArguments;
    *field = static_cast<int16_t>(value);
  }
  // Nothing before this line applies the choices: up to here they exist only in the dialog's
  // fields.
  platform::ApplyPrinterDialog(env);
  JsonObject current;
  current.Text("DeviceName", printer.DeviceName().toStdString());
  current.Text("DriverName", printer.DriverName().toStdString());
  current.Text("Port", printer.Port().toStdString());
  // Read back from the printer, not from the dialog, so the output shows the values the printer
  // holds after applying, which can differ from those asked for. Copies is not in this table and
  // is printed from the dialog below.
  for (const auto& [name, which] : kSettings) current.Integer(name, printer.Get(which));
  std::vector<std::string> writes;
  for (const QString& w : saved) writes.push_back(w.toStdString());
  const platform::PageSetup& page = c.Ws().settings.Page;
  c.Print(JsonObject()
              .Raw("printer", current.Str())
              .Text("chosen", dialog.PrinterName.toStdString())
              .Integer("Copies", dialog.Copies)
              .Number("PageHeight", page.PageHeight)
              .Number("PageWidth", page.PageWidth)
              .Integer("PageOrientation", page.PageOrientation)
              .Raw("saved", tools::JsonTextArray(writes))
              .Str());
  return kComplete;
}

}  // namespace

// The option names listed here must match the strings the functions above pass to Has, Value and
// IntValue.
void RegisterPrinterKinds(Registry& r) {
  r.Add({"paper", {"CODE"}, {}, "PageHeight and PageWidth of a paper code", Paper});
  r.Add({"pagescale",
         {},
         {{"--paper", true, "--paper CODE          the page size of a paper code"},
          {"--orientation", true, "--orientation 0|1     PageOrientation"}},
         "SetPageScale on the output surface",
         PageScale});
  // --orientation and --paper also exist for pagescale but act elsewhere: there they change the
  // page setup directly, here they fill the dialog's fields and take effect through
  // ApplyPrinterDialog.
  r.Add({"apply-printer",
         {},
         {{"--printers", true, "--printers A,B|none   the installed printers"},
          {"--current", true, "--current NAME        the system's default printer"},
          {"--initial-quality", true, "--initial-quality Q   the printer's print quality before"},
          {"--refuse", true, "--refuse SETTING=VALUE a value a printer refuses (repeatable)"},
          {"--choose", true, "--choose NAME         the printer chosen in the dialog"},
          {"--orientation", true, "--orientation 1|2"},
          {"--paper", true, "--paper CODE"},
          {"--quality", true, "--quality Q"},
          {"--color", true, "--color 1|2"},
          {"--duplex", true, "--duplex 1|2|3"},
          {"--copies", true, "--copies N"}},
         "LoadPrinterDialog, the dialog's choice, ApplyPrinterDialog",
         ApplyPrinter});
}

}  // namespace quorvane::render
