// A terminal that the program can never have: it fails before its dialogue, with a line and
// status 1, and leaves the terminal as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::readFile;
using testing::TempDirectory;

// The program runs on a pseudo-terminal of its own session, in a background process group
// whose parent has gone: an orphaned group, which the kernel lets neither stop for the
// terminal nor change it. The session's leader keeps the terminal's foreground.
TEST(TerminalSetup, AnOrphanedBackgroundRunFailsBeforeItsDialogueWithStatusOne) {
  TempDirectory directory;
  int far = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(far, 0);
  ASSERT_EQ(::grantpt(far), 0);
  ASSERT_EQ(::unlockpt(far), 0);
  std::string terminalName = ::ptsname(far);
  int statusPipe[2];
  ASSERT_EQ(::pipe(statusPipe), 0);

  pid_t leader = ::fork();
  if (leader == 0) {
    ::close(statusPipe[0]);
    ::setsid();
    int terminal = ::open(terminalName.c_str(), O_RDWR);  // the session's terminal now
    if (terminal < 0) _exit(120);
    pid_t parent = ::fork();
    if (parent == 0) {
      ::setpgid(0, 0);  // a process group of its own: in the background
      pid_t group = ::getpid();
      if (::fork() != 0) _exit(0);  // its parent goes, and the group is orphaned
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (::getppid() == group && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      pid_t run = ::fork();
      if (run == 0) {
        int err = ::open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(terminal, 0);
        ::dup2(terminal, 1);
        ::dup2(err, 2);
        ::setenv("TERM", "xterm", 1);
        ::alarm(20);
        ::execl(SYLK2TAV_BINARY, SYLK2TAV_BINARY, static_cast<char*>(nullptr));
        _exit(127);
      }
      int status = 0;
      ::waitpid(run, &status, 0);
      int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      [[maybe_unused]] ssize_t written = ::write(statusPipe[1], &code, sizeof code);
      _exit(0);
    }
    ::waitpid(parent, nullptr, 0);
    ::pause();  // holds the terminal's foreground until the test ends it
    _exit(0);
  }
  ::close(statusPipe[1]);
  int code = -1;
  pollfd ready{statusPipe[0], POLLIN, 0};
  if (::poll(&ready, 1, 20'000) > 0) {
    ASSERT_EQ(::read(statusPipe[0], &code, sizeof code), static_cast<ssize_t>(sizeof code));
  }
  ::close(statusPipe[0]);
  int terminal = ::open(terminalName.c_str(), O_RDWR | O_NOCTTY);
  termios after{};
  bool readModes = terminal >= 0 && ::tcgetattr(terminal, &after) == 0;
  ::kill(leader, SIGKILL);
  ::waitpid(leader, nullptr, 0);
  if (terminal >= 0) ::close(terminal);
  ::close(far);

  EXPECT_EQ(code, 1);
  EXPECT_EQ(readFile("err"), "sylk2tav: cannot take the terminal from the background: "
                             "Input/output error\n");
  ASSERT_TRUE(readModes);
  EXPECT_NE(after.c_lflag & ICANON, 0u);  // still in line mode: the program changed nothing
  EXPECT_NE(after.c_lflag & ECHO, 0u);
}

}  // namespace
}  // namespace sylk2tav
