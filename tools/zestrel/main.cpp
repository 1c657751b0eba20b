// zestrel-tool: Zestrel, the companion program, from the command line.
//
//   zestrel-tool create-db PATH --data-folder DIR
//   zestrel-tool check-record PATH [--set FIELD=VALUE]... (--update | --delete SERIAL)
//
// Results go to standard output as one JSON object. Exit status: 0 done,
// 1 refused or failed, 2 bad arguments.

#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "zestrel/Records.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string verb = args.empty() ? std::string() : args.front();
  if (!args.empty()) args.erase(args.begin());
  using namespace quorvane::tools::zestrel;
  if (verb == "create-db") return CreateDb(args);
  if (verb == "check-record") return CheckRecord(args);
  std::cerr << "usage: zestrel-tool create-db PATH --data-folder DIR\n"
               "       zestrel-tool check-record PATH [--set FIELD=VALUE]... (--update | --delete SERIAL)\n";
  return 2;
}
