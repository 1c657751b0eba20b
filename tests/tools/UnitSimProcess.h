#pragma once
// quorvane-unitsim started as a person starts it, for the tool tests: its
// first line of output is the pseudo-terminal's path, on which a test talks
// to it directly or hands it to another tool.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <string>
#include <vector>

namespace quorvane::testsupport {

// The simulator started on `dir`; its standard output's first line is the
// pseudo-terminal's path.
class UnitSim {
 public:
  // `asUser`: the user it runs as, when not this one (root starts it as
  // another user).
  explicit UnitSim(const QString& dir, uid_t asUser = 0) : UnitSim({"--events", dir.toStdString()}, asUser) {}
  // Started with `args`.
  explicit UnitSim(const std::vector<std::string>& args, uid_t asUser = 0) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      close(out[0]);
      if (asUser != 0 && (setgroups(0, nullptr) != 0 || setgid(asUser) != 0 || setuid(asUser) != 0)) _exit(126);
      std::vector<char*> argv{const_cast<char*>(QUORVANE_UNITSIM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QUORVANE_UNITSIM, argv.data());
      _exit(127);
    }
    close(out[1]);
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') path_ += c;
    close(out[0]);
  }
  ~UnitSim() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status when it ended by itself (-1 while it runs).
  int Status() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Sends it the signal `number` (SIGUSR1: the line reaches the other unit).
  void Signal(int number) {
    if (pid_ > 0 && !ended_) kill(pid_, number);
  }
  // Whether it printed its pseudo-terminal's path.
  bool Started() const { return !path_.empty(); }
  // The pseudo-terminal's path.
  const std::string& Path() const { return path_; }
  bool Open() {
    if (path_.empty()) return false;
    fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ < 0) return false;
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    tcsetattr(fd_, TCSANOW, &tio);
    return true;
  }
  // Sends `bytes` and reads until the reply ends with `end` (or a bound of
  // several seconds passes).
  std::string Exchange(const std::string& bytes, const std::string& end) {
    (void)!write(fd_, bytes.data(), bytes.size());
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until &&
           (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) text.append(buf, static_cast<size_t>(n));
      }
    }
    return text;
  }
  // Sends `bytes` and reads until `size` bytes have come (or a bound of
  // several seconds passes).
  std::string ExchangeBytes(const std::string& bytes, size_t size) {
    (void)!write(fd_, bytes.data(), bytes.size());
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until && text.size() < size) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) text.append(buf, static_cast<size_t>(n));
      }
    }
    return text;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool ended_ = false;
  std::string path_;
};

}  // namespace quorvane::testsupport
