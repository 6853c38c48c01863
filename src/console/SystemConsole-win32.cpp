// The Windows console: output through the terminal backend once the console takes escape
// sequences (Windows 10 and later), its UTF-8 written as UTF-16 (writeSome does that for a
// console), so that the CP437 glyphs show whatever the console's code page; input read as
// key events. The modes are put back on every way out: the objects' destructors run on the
// normal end, a failure, a break and a console event alike.
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <deque>

#include "console/CodePage437.h"
#include "console/ConsoleKeyMap.h"
#include "console/SystemConsole.h"
#include "console/TerminalDisplay.h"
#include "base/Failure.h"
#include "base/Signals.h"
#include "base/StandardStreams.h"
#include "base/Win32Support.h"

namespace sylk2tav {
namespace {

constexpr DWORD kIdleMilliseconds = 250;  // a wait wakes now and then to look at the events
constexpr std::uint8_t kCtrlC = 0x03;
constexpr DWORD kSequenceOutput = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                  DISABLE_NEWLINE_AUTO_RETURN;
constexpr DWORD kCookedInput =
    ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_MOUSE_INPUT;

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// What the console-event handler puts back when it must end the run itself (Signals.h):
// the modes saved, and on the display's side the sequences that reset colours and cursor.
struct KeptMode {
  std::atomic<HANDLE> handle{nullptr};
  std::atomic<DWORD> mode{0};
};
KeptMode keptOutput, keptInput;
constexpr char kResetTerminal[] = "\x1b[0m\x1b[0 q\x1b[?25h\r\n";

void handBackConsole() {
  if (HANDLE output = keptOutput.handle.load()) {
    DWORD written = 0;
    ::WriteFile(output, kResetTerminal, sizeof kResetTerminal - 1, &written, nullptr);
    ::SetConsoleMode(output, keptOutput.mode.load());
  }
  if (HANDLE input = keptInput.handle.load()) ::SetConsoleMode(input, keptInput.mode.load());
}

void keep(KeptMode& kept, HANDLE handle, DWORD mode) {
  kept.mode.store(mode);
  kept.handle.store(handle);
  setStopPreparation(handBackConsole);
}

[[noreturn]] void raiseConsoleFailure(const std::string& what) {
  raiseSystemFailure(what, errnoFromWindowsError(::GetLastError()));
}

// The output side: escape sequences on, put back at the end.
class ConsoleOutputMode {
 public:
  explicit ConsoleOutputMode(HANDLE output) : output_(output) {
    if (!::GetConsoleMode(output_, &savedMode_)) raiseConsoleFailure("cannot read the console's mode");
    if (!::SetConsoleMode(output_, savedMode_ | kSequenceOutput)) {
      raiseConsoleFailure("cannot turn on the console's escape sequences");
    }
    keep(keptOutput, output_, savedMode_);
  }
  ~ConsoleOutputMode() {
    keptOutput.handle.store(nullptr);
    ::SetConsoleMode(output_, savedMode_);
  }
  ConsoleOutputMode(const ConsoleOutputMode&) = delete;
  ConsoleOutputMode& operator=(const ConsoleOutputMode&) = delete;

 private:
  HANDLE output_;
  DWORD savedMode_ = 0;
};

// The terminal backend on a console in sequence mode. The mode is the first base, so it is
// set before the terminal display starts and put back only after the terminal display's
// destructor has written the sequences that restore colours and cursor.
class ConsoleDisplay : private ConsoleOutputMode, public TerminalDisplay {
 public:
  explicit ConsoleDisplay(int fd) : ConsoleOutputMode(handleOf(fd)), TerminalDisplay(fd, true) {}
};

// Set while the keyboard waits for a key, so that Ctrl-C and Ctrl-Break (which the console
// reports as events, not keys) are the break keys then, as 03h and Ctrl-\ are on a
// terminal; at any other time both end the run.
std::atomic<HANDLE> breakWhileWaiting{nullptr};
std::atomic<bool> breakWasCtrlC{false};

BOOL WINAPI onBreakWhileWaiting(DWORD event) {
  HANDLE notice = breakWhileWaiting.load();
  bool breakKey = event == CTRL_BREAK_EVENT || event == CTRL_C_EVENT;
  if (!breakKey || notice == nullptr) return FALSE;  // to the next handler
  breakWasCtrlC.store(event == CTRL_C_EVENT);
  ::SetEvent(notice);
  return TRUE;
}

class ConsoleKeyboard : public Keyboard {
 public:
  explicit ConsoleKeyboard(int fd) : input_(handleOf(fd)) {
    if (!::GetConsoleMode(input_, &savedMode_)) raiseConsoleFailure("cannot read the console's mode");
    breakNotice_ = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (breakNotice_ == nullptr) raiseConsoleFailure("cannot wait for the keyboard");
    // Keys one by one, unechoed; Ctrl-C stays an event; the window's size changes as events.
    DWORD raw = (savedMode_ & ~kCookedInput) | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
    if (!::SetConsoleMode(input_, raw)) {
      ::CloseHandle(breakNotice_);
      raiseConsoleFailure("cannot put the console in raw mode");
    }
    ::SetConsoleCtrlHandler(onBreakWhileWaiting, TRUE);
    keep(keptInput, input_, savedMode_);
  }
  ~ConsoleKeyboard() override {
    keptInput.handle.store(nullptr);
    breakWhileWaiting.store(nullptr);
    ::SetConsoleCtrlHandler(onBreakWhileWaiting, FALSE);
    ::SetConsoleMode(input_, savedMode_);
    ::CloseHandle(breakNotice_);
  }
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  bool isTerminal() const override { return true; }
  std::string hostText(std::string_view typed) const override { return cp437ToUtf8(typed); }

  void discardTypeAhead() override {
    ::FlushConsoleInputBuffer(input_);
    pending_.clear();
  }

  std::optional<Key> readKey() override {
    for (;;) {
      if (!pending_.empty()) {
        Key key = pending_.front();
        pending_.pop_front();
        return key;
      }
      checkForTerminationSignal();
      breakWhileWaiting.store(breakNotice_);
      HANDLE waits[] = {input_, breakNotice_};
      DWORD woken = ::WaitForMultipleObjects(2, waits, FALSE, kIdleMilliseconds);
      breakWhileWaiting.store(nullptr);
      if (woken == WAIT_OBJECT_0 + 1) {
        return breakWasCtrlC.load() ? Key::character(kCtrlC) : Key::special(KeyKind::CtrlBreak);
      }
      if (woken == WAIT_TIMEOUT) {
        interrupted();
        continue;
      }
      if (woken != WAIT_OBJECT_0) raiseConsoleFailure("cannot wait for the keyboard");
      readEvents();
    }
  }

 private:
  void readEvents() {
    INPUT_RECORD records[32];
    DWORD count = 0;
    if (!::ReadConsoleInputW(input_, records, 32, &count)) {
      raiseConsoleFailure("cannot read the keyboard");
    }
    bool resized = false;
    for (DWORD at = 0; at < count; ++at) {
      const INPUT_RECORD& record = records[at];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
      // A character typed as Alt and digits on the numeric pad comes with Alt's release.
      bool altCode = !event.bKeyDown && event.wVirtualKeyCode == VK_MENU &&
                     event.uChar.UnicodeChar != 0;
      if (!event.bKeyDown && !altCode) continue;
      std::optional<Key> key =
          altCode ? consoleKey(0, static_cast<char16_t>(event.uChar.UnicodeChar), 0)
                  : consoleKey(event.wVirtualKeyCode, static_cast<char16_t>(event.uChar.UnicodeChar),
                               event.dwControlKeyState);
      if (!key) continue;
      for (WORD repeat = 0; repeat < event.wRepeatCount && repeat < 64; ++repeat) {
        pending_.push_back(*key);
      }
    }
    if (resized) {
      noteResize();
      interrupted();
    }
  }

  HANDLE input_;
  DWORD savedMode_ = 0;
  HANDLE breakNotice_ = nullptr;
  std::deque<Key> pending_;
};

}  // namespace

bool takesTerminalSequences(int fd) {
  if (!isTerminal(fd)) return false;
  // Consoles before Windows 10 refuse the mode; they get the plain stream display.
  HANDLE output = handleOf(fd);
  DWORD mode = 0;
  if (!::GetConsoleMode(output, &mode) || !::SetConsoleMode(output, mode | kSequenceOutput)) {
    return false;
  }
  ::SetConsoleMode(output, mode);
  return true;
}

std::unique_ptr<Keyboard> openTerminalKeyboard(int fd, bool) {
  return std::make_unique<ConsoleKeyboard>(fd);
}

std::unique_ptr<Display> openTerminalDisplay(int fd, bool) {
  return std::make_unique<ConsoleDisplay>(fd);
}

TerminalSequences::TerminalSequences(int fd) : fd_(fd) {
  DWORD mode = 0;
  HANDLE output = handleOf(fd_);
  if (!::GetConsoleMode(output, &mode)) return;
  savedMode_ = mode;
  changed_ = ::SetConsoleMode(output, mode | kSequenceOutput) != 0;
}

TerminalSequences::~TerminalSequences() {
  if (changed_) ::SetConsoleMode(handleOf(fd_), static_cast<DWORD>(savedMode_));
}

}  // namespace sylk2tav
