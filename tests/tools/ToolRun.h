#pragma once
// Runs a check tool as a person would and collects its JSON lines.

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quorvane::testsupport {

struct ToolRun {
  int status = -1;
  std::vector<QJsonObject> lines;
  std::string out;

  // The lines that carry `key`.
  std::vector<QJsonObject> With(const char* key) const {
    std::vector<QJsonObject> out;
    for (const QJsonObject& o : lines)
      if (o.contains(QLatin1String(key))) out.push_back(o);
    return out;
  }
};

// The shell command that runs `program` with `args`, each quoted.
inline std::string ShellCommand(const std::string& program, const QStringList& args) {
  std::string cmd = program;
  for (const QString& a : args) {
    std::string quoted = "'";
    for (char c : a.toStdString()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    cmd += " " + quoted + "'";
  }
  return cmd;
}

// Runs `program` with `args` (each quoted for the shell), `input` on its
// standard input.
inline ToolRun RunTool(const std::string& program, const QStringList& args, const std::string& input = {}) {
  std::string cmd = ShellCommand(program, args);
  char inputPath[] = "/tmp/quorvane-tool-input-XXXXXX";
  const int fd = mkstemp(inputPath);
  if (fd >= 0) {
    if (!input.empty()) (void)!write(fd, input.data(), input.size());
    close(fd);
    cmd += std::string(" < ") + inputPath;
  }
  cmd += " 2>/dev/null";
  ToolRun r;
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 65536> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  if (fd >= 0) unlink(inputPath);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (const QByteArray& line : QByteArray::fromStdString(r.out).split('\n'))
    if (!line.isEmpty()) r.lines.push_back(QJsonDocument::fromJson(line).object());
  return r;
}

}  // namespace quorvane::testsupport
