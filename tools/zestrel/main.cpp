// zestrel-tool: Zestrel, the companion program, from the command line.
//
//   zestrel-tool create-db PATH --data-folder DIR
//   zestrel-tool check-record PATH [--set FIELD=VALUE]... (--update | --delete SERIAL)
//   zestrel-tool first-start --config DIR [--data DIR] [--arg ARG]...
//   zestrel-tool answer --port DEV --config DIR --db PATH --calls N [--time-scale S] [--timeout S]
//   zestrel-tool --help
//
// Results go to standard output as one JSON object. Exit status: 0 done,
// 1 refused or failed, 2 bad arguments.

#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "zestrel/Answer.h"
#include "zestrel/FirstStart.h"
#include "zestrel/Records.h"

namespace {

void PrintUsage(std::ostream& out) {
  out << "usage: zestrel-tool create-db PATH --data-folder DIR\n"
         "       zestrel-tool check-record PATH [--set FIELD=VALUE]... (--update | --delete SERIAL)\n"
         "       zestrel-tool first-start --config DIR [--data DIR] [--arg ARG]...\n"
         "       zestrel-tool answer --port DEV --config DIR --db PATH --calls N [--time-scale S] [--timeout S]\n"
         "       zestrel-tool --help\n"
         "Results go to standard output as one JSON object; exit status 0 done, 1 refused\n"
         "or failed, 2 bad arguments. zestrel-tool answer --help tells more of answer.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // "--help" anywhere, or "-h" first; answer tells its own.
  const bool help = std::find(args.begin(), args.end(), "--help") != args.end();
  if ((!args.empty() && args.front() == "-h") || (help && (args.empty() || args.front() != "answer"))) {
    PrintUsage(std::cout);
    return 0;
  }
  const std::string verb = args.empty() ? std::string() : args.front();
  if (!args.empty()) args.erase(args.begin());
  using namespace quorvane::tools::zestrel;
  // The window's verbs make their own application.
  if (verb == "first-start") return FirstStart(args, argc, argv);
  QCoreApplication app(argc, argv);
  if (verb == "create-db") return CreateDb(args);
  if (verb == "check-record") return CheckRecord(args);
  if (verb == "answer") return Answer(args);
  PrintUsage(std::cerr);
  return 2;
}
