// Runs the built sylk2tav on a real terminal: a detached tmux session of 80 x 25, driven
// with send-keys and read with capture-pane. It needs no terminal of its own.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace sylk2tav::testing {

class TmuxSession {
 public:
  // Starts sylk2tav in `directory` under a shell with job control, as a person's shell would
  // run it: in a process group of its own, in the terminal's foreground, so that a stop
  // really stops it. While it is stopped, the shell saves the modes the program left, puts
  // back its own (as an interactive shell's line editor does) and waits for a line before it
  // takes the program back with fg. After the program ends, the pane shows "EXIT:<status>",
  // and the modes (stty -a) are saved, so that a test can see how the terminal was left.
  // `redirections` follow the program's name on its command line ("< answers > out.txt").
  // Started in the background (with "&"), the program is left to stop on its own, and the
  // shell then waits for a line before fg, as after any stop.
  enum class Start { Foreground, Background };
  // `columns` and `rows`: the terminal's size from the start.
  explicit TmuxSession(const std::filesystem::path& directory, const std::string& environment = "",
                       const std::string& redirections = "", Start start = Start::Foreground,
                       int columns = 80, int rows = 25) {
    static int counter = 0;
    socket_ = "sylk2tav-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    pidFile_ = directory / ".sylk2tav.pid";
    sttyFile_ = directory / ".sylk2tav.stty";
    beforeFile_ = directory / ".sylk2tav.before";
    stoppedFile_ = directory / ".sylk2tav.stopped";
    // tmux starts the pane with SIGTTIN and SIGTTOU ignored; a login shell has them default.
    // (A shell cannot reset what it was started with ignored, so a small program does.)
    std::ofstream(directory / ".sylk2tav.run")
        << "set -m\n"
        << "saveModes() { stty -a > \"$1.new\"; mv \"$1.new\" \"$1\"; }\n"
        << "saveModes .sylk2tav.before; shellModes=$(stty -g)\n"
        << DEFAULT_STOPS_BINARY << " env LANG=C.UTF-8 LC_ALL= " << environment
        << " sh -c 'echo $$ > .sylk2tav.pid; exec " << SYLK2TAV_BINARY << " " << redirections
        << "'" << (start == Start::Background ? " &\n" + kUntilStopped : "\n")
        << "status=$?\n"
        // Not a loop: bash breaks out of a loop when a job it runs stops on SIGTSTP.
        << "takeBack() {\n"
        << "  jobs %1 > /dev/null 2>&1 || return 0\n"
        << "  saveModes .sylk2tav.stopped; stty \"$shellModes\"\n"
        << "  read -r _\n"
        // A job that ended while stopped (a kill continues it in the background) is
        // reported once, by the next jobs, with its status.
        << "  jobs %1 > .sylk2tav.job 2>&1\n"
        << "  case $(cat .sylk2tav.job) in\n"
        << "    *Stopped*) fg > /dev/null; status=$? ;;\n"
        << "    *Exit\\ *) status=$(sed 's/.*Exit \\([0-9]*\\).*/\\1/' .sylk2tav.job) ;;\n"
        << "    *Done*) status=0 ;;\n"
        << "  esac\n"
        << "  takeBack\n"
        << "}\n"
        << "takeBack\n"
        << "echo EXIT:$status; saveModes .sylk2tav.stty; sleep 600\n";
    std::string program = "cd '" + directory.string() + "' && bash --norc --noprofile .sylk2tav.run";
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " -s t " + quote(program));
  }
  // A program still running is ended before its shell: once the shell is gone its process
  // group is orphaned, and the kernel's SIGHUP and SIGCONT to it could meet the program
  // anywhere, even inside a sanitizer's leak check at exit, which then never ends.
  ~TmuxSession() {
    std::ifstream in(pidFile_);
    int pid = 0;
    if (in >> pid && pid > 0 && ::kill(pid, SIGTERM) == 0) {
      ::kill(pid, SIGCONT);  // a stopped program takes its SIGTERM once continued
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    tmux("kill-server");
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void resize(int columns, int rows) {
    tmux("resize-window -t t -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  // Keys by tmux's names: "Home", "C-c", "Escape", "Enter", ...
  void press(const std::string& keys) { tmux("send-keys -t t " + keys); }
  void type(const std::string& text) { tmux("send-keys -t t -l " + quote(text)); }

  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    std::istringstream lines(tmux("capture-pane -p -t t"));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    rows.resize(25);
    return rows;
  }
  // Row `number` counted from 1, as text (UTF-8), without trailing blanks.
  std::string row(int number) {
    std::string text = screen()[number - 1];
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string text() {
    std::string all;
    for (const std::string& line : screen()) all += line + "\n";
    return all;
  }
  // Waits up to `seconds` for the screen to hold `needle`.
  bool waitFor(const std::string& needle, double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (text().find(needle) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }
  // Waits up to `seconds` for row `number` to read `text` (as row() gives it).
  bool waitForRow(int number, const std::string& text, double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (row(number) != text) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
  }
  // True when the terminal's bell has rung since the session began.
  bool bellRang() { return tmux("display -p -t t '#{window_bell_flag}'").rfind("1", 0) == 0; }
  bool waitForBell(double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!bellRang()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return true;
  }
  // Column and row of the cursor, from 1, and whether it is shown.
  struct Cursor {
    int column, row;
    bool visible;
  };
  Cursor cursor() {
    std::istringstream values(tmux("display -p -t t '#{cursor_x} #{cursor_y} #{cursor_flag}'"));
    Cursor c{};
    values >> c.column >> c.row >> c.visible;
    ++c.column;
    ++c.row;
    return c;
  }
  // The pid of the running sylk2tav.
  int programPid() {
    for (int attempt = 0; attempt < 200; ++attempt) {
      std::ifstream in(pidFile_);
      int pid = 0;
      if (in >> pid && pid > 0) return pid;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }
  // True when, after the program ended, the terminal is back in its normal mode.
  bool terminalRestored() {
    std::string modes = modesIn(sttyFile_);
    return cooked(modes) && modes.find(" isig") != std::string::npos && cursor().visible;
  }
  // True when, after the program ended, the terminal's modes are exactly those it started with.
  bool modesAsBefore() {
    std::string after = modesIn(sttyFile_);
    return !after.empty() && after == modesIn(beforeFile_);
  }
  // Waits up to `seconds` for the program to be gone (ended, and its shell has taken note).
  bool waitForProgramEnd(double seconds = 10) {
    int pid = programPid();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid > 0 && ::kill(pid, 0) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Waits until the program has stopped and the shell has saved the modes it left; those
  // modes, or "" when it did not stop in time.
  std::string waitForStop(double seconds = 10) { return modesIn(stoppedFile_, seconds); }
  // Has the shell take the stopped program back into the foreground (fg).
  void resumeFromShell() {
    std::filesystem::remove(stoppedFile_);
    press("C-j");  // the shell's read ends at a line feed whatever modes the program left
  }
  // True when the modes (as stty -a prints them) are a terminal's normal ones: lines and echo.
  static bool cooked(const std::string& modes) {
    return modes.find(" icanon") != std::string::npos && modes.find(" echo ") != std::string::npos;
  }

 private:
  // The shell's wait for a program started in the background to stop (at most 10 s).
  inline static const std::string kUntilStopped =
      "for _ in $(seq 500); do\n"
      "  jobs %1 > .sylk2tav.job 2>&1; grep -q Stopped .sylk2tav.job && break; sleep 0.02\n"
      "done\n";

  static std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  std::string tmux(const std::string& arguments) {
    std::string command = "tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      std::array<char, 4096> chunk;
      while (std::size_t count = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
        output.append(chunk.data(), count);
      }
      ::pclose(pipe);
    }
    return output;
  }

  // The modes saved in `file`, on one line; waits up to `seconds` for the file.
  static std::string modesIn(const std::filesystem::path& file, double seconds = 2) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      std::ifstream in(file);
      std::ostringstream all;
      all << in.rdbuf();
      std::string modes = all.str();
      for (char& c : modes) c = c == '\n' ? ' ' : c;
      if (!modes.empty() || std::chrono::steady_clock::now() >= deadline) return modes;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string socket_;
  std::filesystem::path pidFile_;
  std::filesystem::path sttyFile_;
  std::filesystem::path beforeFile_;
  std::filesystem::path stoppedFile_;
};

}  // namespace sylk2tav::testing
