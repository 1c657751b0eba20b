/*
 * Opens a pseudo-terminal pair and a wake pipe, then lends them to one thread running the caller's
 * loop. The running flag and the pipe together end that loop, so it must poll WakeFd() and recheck
 * Running().
 */
#include "support/PeerTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quorvane::testsupport {

PeerTerminal::PeerTerminal() {
  auto fail = [this](const std::string& what) {
    const std::runtime_error error(what + ": " + std::strerror(errno));
    // A constructor that throws gets no destructor call, so whatever is open so far is closed
    // here.
    for (int fd : {wake_[0], wake_[1], slave_, master_})
      if (fd >= 0) close(fd);
    throw error;
  };
  // A program the test starts gets none of these: the pseudo-terminal goes
  // away when the peer closes it.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) fail("posix_openpt");
  char name[128];
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0)
    fail("pseudo-terminal");
  path_ = name;
  slave_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) fail("open " + path_);
  // A serial line carries bytes unchanged.
  termios tio{};
  if (tcgetattr(slave_, &tio) == 0) {
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    tcsetattr(slave_, TCSANOW, &tio);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  if (pipe2(wake_, O_CLOEXEC) != 0) fail("pipe");
}

PeerTerminal::~PeerTerminal() {
  // The thread is joined first, since its loop may still be using the descriptors closed below.
  Stop();
  for (int fd : {wake_[0], wake_[1], slave_, master_})
    if (fd >= 0) close(fd);
}

void PeerTerminal::Vanish() {
  for (int* fd : {&slave_, &master_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void PeerTerminal::Start(std::function<void()> loop) {
  if (running_.exchange(true)) return;
  thread_ = std::thread(std::move(loop));
}

void PeerTerminal::Stop() {
  if (!running_.exchange(false)) return;
  // The flag is already false here, so the woken loop sees it and returns; otherwise join could
  // wait forever.
  Wake();
  if (thread_.joinable()) thread_.join();
}

void PeerTerminal::Wake() {
  char byte = 0;
  [[maybe_unused]] auto written = write(wake_[1], &byte, 1);
}

void PeerTerminal::Drain() {
  char drain[16];
  // The pipe blocks when empty, so call this only once WakeFd() is readable. Of 20 pending wakes,
  // one call takes 16.
  [[maybe_unused]] auto got = read(wake_[0], drain, sizeof drain);
}

}  // namespace quorvane::testsupport
