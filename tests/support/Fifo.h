// A FIFO in the current directory that the test holds open for writing, as the source of a
// run: the run reads what the test feeds it, when the test feeds it, and sees the end of
// its data only once the FIFO is closed. So a test can be sure that a run is still reading.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

namespace sylk2tav::testing {

class Fifo {
 public:
  explicit Fifo(const std::string& name) {
    if (::mkfifo(name.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + name);
    // Open for reading too, so that the open does not wait for a reader; close-on-exec, so
    // that no child holds a writing end and the run sees the end when this one closes.
    // Without blocking, so that a feed can give up on a run that stopped reading.
    fd_ = ::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw std::runtime_error("open " + name);
  }
  ~Fifo() { close(); }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  // Waits while the FIFO is full, until the run reads. A run that takes nothing for
  // kStallSeconds has stopped reading: the feed throws, and the test fails then rather than
  // at its timeout.
  static constexpr int kStallSeconds = 5;
  void feed(const std::string& bytes) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::seconds(kStallSeconds);
    for (std::size_t at = 0; at < bytes.size();) {
      ssize_t count = ::write(fd_, bytes.data() + at, bytes.size() - at);
      if (count > 0) {
        at += static_cast<std::size_t>(count);
        deadline = Clock::now() + std::chrono::seconds(kStallSeconds);
        continue;
      }
      if (count < 0 && errno != EAGAIN && errno != EINTR) {
        throw std::runtime_error("write to a FIFO: " + std::string(std::strerror(errno)));
      }
      if (Clock::now() >= deadline) {
        throw std::runtime_error("the run read nothing of its FIFO for " +
                                 std::to_string(kStallSeconds) + " s; " +
                                 std::to_string(bytes.size() - at) + " bytes were left to feed");
      }
      pollfd room{fd_, POLLOUT, 0};
      ::poll(&room, 1, 50);
    }
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace sylk2tav::testing
