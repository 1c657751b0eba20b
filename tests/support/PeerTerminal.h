#pragma once
// The pseudo-terminal a simulated peer (a seismograph, a modem) answers on,
// and the thread that answers. The program opens the slave side (Path()) as
// its serial port; the peer's thread reads and writes the master side.
//
// Standard library and POSIX only.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace quorvane::testsupport {

class PeerTerminal {
 public:
  // Opens the pair: the slave side raw, 8N1, 38400 bit/s until the program
  // sets its own speed, and held open for the peer's whole life (without it
  // the master reports a hang-up whenever the program closes its port, and
  // the speed the program sets could not be read back between its opens);
  // the master side non-blocking. Throws std::runtime_error when no
  // pseudo-terminal can be had.
  PeerTerminal();
  ~PeerTerminal();  // stops the thread, closes everything
  PeerTerminal(const PeerTerminal&) = delete;
  PeerTerminal& operator=(const PeerTerminal&) = delete;

  const std::string& Path() const { return path_; }
  int Master() const { return master_; }
  int Slave() const { return slave_; }

  // Runs `loop` on the peer's thread; the loop goes on while Running().
  void Start(std::function<void()> loop);
  void Stop();  // idempotent
  bool Running() const { return running_; }

  // The pseudo-terminal goes away, as a device pulled out does: both sides
  // close, and the program's port on it fails. From the peer's thread, or
  // while it is stopped.
  void Vanish();

  // A descriptor that turns readable when the thread is to look again
  // (Wake(), Stop()); Drain() empties it.
  int WakeFd() const { return wake_[0]; }
  void Wake();
  void Drain();

 private:
  int master_ = -1;
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  std::string path_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace quorvane::testsupport
