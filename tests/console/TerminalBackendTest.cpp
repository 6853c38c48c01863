// The terminal backends on a pseudo-terminal of their own: what they leave in the terminal's
// modes, how they take it again after a stop, and how typed text goes back to the host.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/Console.h"
#include "support/FakeConsole.h"
#include "console/StreamKeyboard.h"
#include "console/TerminalDisplay.h"
#include "console/TerminalKeyboard.h"

namespace sylk2tav {
namespace {

// A pseudo-terminal pair; the program's side is `terminal`, the far side `far`.
struct PseudoTerminal : ::testing::Test {
  int far = -1;
  int terminal = -1;
  void SetUp() override {
    far = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(far, 0);
    ASSERT_EQ(::grantpt(far), 0);
    ASSERT_EQ(::unlockpt(far), 0);
    terminal = ::open(::ptsname(far), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
  }
  void TearDown() override {
    if (terminal >= 0) ::close(terminal);
    if (far >= 0) ::close(far);
  }
  termios modes() const {
    termios now{};
    ::tcgetattr(terminal, &now);
    return now;
  }
  bool canonical() const { return (modes().c_lflag & ICANON) != 0; }
  // What the program wrote, as far as it has arrived.
  std::string written() {
    std::string all;
    pollfd watch{far, POLLIN, 0};
    while (::poll(&watch, 1, 200) > 0 && (watch.revents & POLLIN) != 0) {
      char chunk[4096];
      ssize_t count = ::read(far, chunk, sizeof chunk);
      if (count <= 0) break;
      all.append(chunk, static_cast<std::size_t>(count));
    }
    return all;
  }
};

TEST_F(PseudoTerminal, TheKeyboardTakesRawModeAgainAfterAStopAndRestoresItAtTheEnd) {
  termios before = modes();
  {
    TerminalKeyboard keyboard(terminal, true);
    EXPECT_FALSE(canonical());
    ::tcsetattr(terminal, TCSANOW, &before);  // as a shell leaves it while the program is stopped
    keyboard.resume();
    EXPECT_FALSE(canonical());
    EXPECT_EQ(modes().c_lflag & (ECHO | ISIG), 0u);
  }
  EXPECT_TRUE(canonical());
  EXPECT_EQ(modes().c_lflag & (ECHO | ISIG), before.c_lflag & (ECHO | ISIG));
}

TEST_F(PseudoTerminal, AfterAStopTheDisplayDrawsTheWholeScreenAndItsCursorAgain) {
  Screen screen;
  screen.write("typed so far");
  screen.setCursorShape(Screen::CursorShape::Underline);
  TerminalDisplay display(terminal, true);
  display.show(screen);
  EXPECT_NE(written().find("typed so far"), std::string::npos);
  display.show(screen);
  EXPECT_EQ(written(), "");  // nothing changed, nothing drawn
  display.resume();
  display.changed(screen, {});
  std::string redrawn = written();
  EXPECT_NE(redrawn.find("\x1b[2J"), std::string::npos);  // the screen erased
  EXPECT_NE(redrawn.find("typed so far"), std::string::npos);
  EXPECT_NE(redrawn.find("\x1b[4 q"), std::string::npos);  // the underline cursor again
}

TEST_F(PseudoTerminal, TypedTextGoesBackToUtf8OnlyFromAUtf8Terminal) {
  testing::RecordingDisplay display;
  const std::string typed = "caf\x82\xb3.slk";
  {
    TerminalKeyboard keyboard(terminal, true);
    Console console(display, keyboard);
    EXPECT_EQ(console.hostText(typed), "caf\u00e9\u2502.slk");
    EXPECT_EQ(console.hostText("data.slk"), "data.slk");
  }
  {
    TerminalKeyboard keyboard(terminal, false);
    Console console(display, keyboard);
    EXPECT_EQ(console.hostText(typed), typed);
  }
  StreamKeyboard redirected(terminal);  // redirected answers are bytes already
  Console console(display, redirected);
  EXPECT_EQ(console.hostText(typed), typed);
}

// Frames on a packet socket, one packet per write: the display coalesces changes into at
// most one frame every 40 ms, and shows the last change at once when asked to.
TEST(TerminalDisplayFrames, ChangesAreDrawnAtMostOnceEvery40Milliseconds) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  Screen screen;
  int frames = 0;
  std::string lastFrame;
  auto takeFrames = [&] {
    char packet[65536];
    for (ssize_t count; (count = ::recv(ends[1], packet, sizeof packet, MSG_DONTWAIT)) > 0;) {
      ++frames;
      lastFrame.assign(packet, static_cast<std::size_t>(count));
    }
  };
  {
    TerminalDisplay display(ends[0], true);
    auto start = std::chrono::steady_clock::now();
    int changes = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(400)) {
      screen.moveTo(1, 1);
      screen.write(std::to_string(++changes));
      display.changed(screen, {});
      takeFrames();
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    ASSERT_GT(changes, 100);
    // The first frame comes at once; then one per 40 ms at most (and a coarse clock's tick).
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, elapsed.count() / 40 + 3) << changes << " changes in " << elapsed.count() << " ms";
    screen.moveTo(2, 1);
    screen.write("last change");
    display.show(screen);
    takeFrames();
    EXPECT_NE(lastFrame.find("last change"), std::string::npos);
    frames = 0;
    display.show(screen);  // nothing changed: nothing is drawn
    takeFrames();
    EXPECT_EQ(frames, 0);
  }
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace sylk2tav
