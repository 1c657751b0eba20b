// Every check tool and simulator answers --help as a command-line tool
// does: its usage on standard output, nothing else done, status 0.
#include <gtest/gtest.h>

#include "ToolRun.h"

namespace quorvane::testsupport {
namespace {

TEST(ToolHelp, EveryToolPrintsItsUsageOnStandardOutputAndEndsWell) {
  const struct {
    const char* program;
    const char* name;
  } tools[] = {
      {QUORVANE_RENDER, "quorvane-render"},     {QUORVANE_DRIVE, "quorvane-drive"},
      {QUORVANE_INSPECT, "quorvane-inspect"},   {QUORVANE_LINK, "quorvane-link"},
      {QUORVANE_SETTINGS, "quorvane-settings"}, {QUORVANE_UNITSIM, "quorvane-unitsim"},
      {QUORVANE_MODEMSIM, "quorvane-modemsim"}, {QUORVANE_CALLSIM, "quorvane-callsim"},
      {QUORVANE_ZESTREL_TOOL, "zestrel-tool"},
  };
  for (const auto& tool : tools) {
    for (const char* ask : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(tool.name) + " " + ask);
      const ToolRun r = RunTool(tool.program, {QString::fromLatin1(ask)});
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out.rfind("usage:", 0), 0u) << r.out;
      EXPECT_NE(r.out.find(tool.name), std::string::npos) << r.out;
    }
  }
}

}  // namespace
}  // namespace quorvane::testsupport
