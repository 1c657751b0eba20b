// quorvane-render: one report page or printout, headless.
//
//   quorvane-render KIND [ARGS] [options] [--ops OUT.jsonl] [--pdf OUT.pdf] [--png OUT.png [--dpi N]]
//   quorvane-render --help
//
// Common options: --device printer|preview, --compare EVENT2 [--offset N],
// --left N --right N, --set SECTION/KEY=VALUE..., --lang en|fr|es|it,
// --metrics real|synthetic. Each kind adds its own.
//
// Exit status: 0 the page is complete, 1 it ended through its error path,
// 2 bad arguments or an unreadable event.

#include <QApplication>
#include <QLocale>
#include <iostream>

#include "render/Render.h"

using namespace quorvane;
using namespace quorvane::render;

namespace {

void PrintUsage(const Registry& registry, std::ostream& out) {
  out << "usage: quorvane-render KIND [ARGS] [options]\n       quorvane-render --help\nkinds:\n";
  for (const Kind& k : registry.Kinds()) {
    out << "  " << k.name.toStdString();
    for (const QString& p : k.positional) out << " " << p.toStdString();
    out << "   " << k.summary.toStdString() << "\n";
    for (const QString& line : tools::UsageOf(k.options).split('\n', Qt::SkipEmptyParts))
      out << "    " << line.toStdString() << "\n";
  }
  out << "options:\n" << tools::UsageOf(CommonOptions()).toStdString();
}

int Usage(const Registry& registry, const QString& error) {
  if (!error.isEmpty()) std::cerr << "quorvane-render: " << error.toStdString() << "\n";
  PrintUsage(registry, std::cerr);
  return kBadArguments;
}

}  // namespace

int main(int argc, char** argv) {
  Registry registry;
  RegisterAll(registry);
  tools::ToolApplication app(argc, argv);

  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (tools::AsksForHelp(args)) {
    PrintUsage(registry, std::cout);
    return 0;
  }
  if (args.isEmpty()) return Usage(registry, {});
  const Kind* kind = registry.Find(args.takeFirst());
  if (!kind) return Usage(registry, QStringLiteral("unknown kind"));
  std::vector<tools::OptionSpec> specs = CommonOptions();
  specs.insert(specs.end(), kind->options.begin(), kind->options.end());
  const tools::ParsedArgs parsed = tools::ParseArgs(args, specs);
  if (!parsed.error.isEmpty()) return Usage(registry, parsed.error);
  if (parsed.positional.size() != kind->positional.size())
    return Usage(registry, kind->name + QStringLiteral(" takes ") + kind->positional.join(' '));

  Context context(*kind, parsed, std::cout);
  if (!context.Prepare()) return kBadArguments;
  int status = kErrorPath;
  try {
    status = kind->run(context);
  } catch (const std::exception& e) {
    std::cerr << "quorvane-render " << kind->name.toStdString() << ": " << e.what() << "\n";
    status = kErrorPath;
  }
  if (status == kBadArguments) return status;
  return context.Finish(status);
}
