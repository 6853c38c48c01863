// Runs the built sylk2tav as a child process with its standard input from bytes, its
// output and error captured, in a given directory, optionally under a file-size limit. The
// child leads a process group of its own, and a run that outlives its deadline ends with
// the whole group, so that no hang leaves a process behind (bench/measure's child among them).
#pragma once

#include <fcntl.h>
#include <limits.h>
#include <cerrno>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDirectory.h"

namespace sylk2tav::testing {

struct ProcessResult {
  int exitStatus = -1;  // the exit code, or 128 + the signal that ended the child
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the child's maximum resident set size
  bool timedOut = false;   // the run outlived its deadline, and its group was killed
  bool measured = false;   // the peak is bench/measure's report of the program alone
};

struct ProcessOptions {
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool closedStdout = false;  // standard output is a pipe whose reader has gone
  uid_t runAs = 0;            // when non-zero and running as root, the child drops to it
  // Runs sylk2tav under bench/measure, so that its peak memory is its own and not that of
  // this test process, which the child starts as a copy of.
  bool measureMemory = false;
  // When non-zero, standard output is a pipe that nobody reads: once it is full (the child
  // waits in a write), the child is sent this signal and given 10 seconds to end.
  int signalWhenOutputIsFull = 0;
  // Told the child's pid as soon as it runs, so that a test on another thread can signal it.
  std::function<void(pid_t)> onStart;
  // When given, a directory below the run's in which the child runs: one that it may not
  // write in, while its scratch files stay in the run's directory, where they can be made.
  std::filesystem::path workingDirectory;
  // Standard input is a pipe that the input is written into, as `cat file | sylk2tav` gives
  // it, rather than a file.
  bool inputThroughPipe = false;
  // Set in the child's environment, each NAME=VALUE (LC_ALL=C.UTF-8, say).
  std::vector<std::string> environment;
  // How long the run may take once onStart has returned: then its process group is killed
  // (SIGKILL, which no hang can ignore) and the result says that it timed out. Well below
  // the 30 s CTest gives each test, so that the test fails rather than being killed itself
  // with the run left behind.
  int secondsToEnd = 25;
  // When given, standard output goes to this file (say /dev/full) instead of a pipe.
  std::filesystem::path outputFile;
};

// The child runs as another user from a copy of the binary inside its own directory, named
// from there, since the build folder may lie under one that only its owner may enter.
inline std::string binaryForOtherUser(const std::filesystem::path& scratch) {
  namespace fs = std::filesystem;
  fs::copy_file(SYLK2TAV_BINARY, scratch / "sylk2tav", fs::copy_options::overwrite_existing);
  fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(scratch / "sylk2tav", fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
  return "./" + (scratch.filename() / "sylk2tav").string();  // from the child's directory
}

// The state letter of a process: R running, S sleeping, T stopped, ... From /proc where
// the system has it, else from ps, whose STAT column begins with the same letters.
inline char processState(pid_t pid) {
  std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat.empty()) {
    std::size_t end = stat.rfind(')');  // the command name in parentheses may hold anything
    return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
  }
  std::string command = "ps -o stat= -p " + std::to_string(pid);
  FILE* ps = ::popen(command.c_str(), "r");
  if (ps == nullptr) return '?';
  char state[16] = "";
  int scanned = std::fscanf(ps, "%15s", state);
  ::pclose(ps);
  return scanned == 1 ? state[0] : '?';
}

// Kills every process of the group that `leader` leads, and the leader even when it is in
// no group of its own, then waits (a little) until none of the group is left to signal:
// a process killed but not yet gone may still hold the files of the run.
inline void killGroup(pid_t leader) {
  ::kill(-leader, SIGKILL);
  ::kill(leader, SIGKILL);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (::kill(-leader, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Waits for the child until `deadline`; a child still running then is ended with its group.
inline int waitUntil(pid_t child, std::chrono::steady_clock::time_point deadline, rusage& usage,
                     bool* timedOut = nullptr) {
  int status = 0;
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-child, SIGKILL);
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      killGroup(child);  // what the child left behind
      if (timedOut != nullptr) *timedOut = true;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status;
}

// Waits for the child; a child still running after `seconds` is killed with its group.
inline int waitWithDeadline(pid_t child, int seconds, rusage& usage) {
  return waitUntil(child, std::chrono::steady_clock::now() + std::chrono::seconds(seconds), usage);
}

inline ProcessResult runSylk2tav(const std::filesystem::path& directory, const std::string& input,
                                 ProcessOptions options = {},
                                 std::vector<std::string> arguments = {}) {
  // Runs in one directory at once each get their own scratch folder.
  static std::atomic<int> runs{0};
  std::filesystem::path scratch = directory / (".process-" + std::to_string(++runs));
  std::filesystem::create_directories(scratch);
  writeFile(scratch / "in", input);
  // Standard output is a pipe, so that a file-size limit of the child binds the catalog only.
  int outPipe[2];
  if (::pipe(outPipe) != 0) return {};
  if (options.closedStdout) {
    // The reader is gone before the child exists, so that its first write already fails.
    ::close(outPipe[0]);
    outPipe[0] = -1;
  }
  int inPipe[2] = {-1, -1};
  if (options.inputThroughPipe && ::pipe(inPipe) != 0) return {};
  std::string binary = SYLK2TAV_BINARY;
  if (options.runAs != 0 && ::geteuid() == 0) binary = binaryForOtherUser(scratch);
  std::filesystem::path workIn = directory / options.workingDirectory;
  if (!options.workingDirectory.empty() && binary != SYLK2TAV_BINARY) {
    binary = (std::filesystem::relative(directory, workIn) / binary).lexically_normal().string();
  }
  pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    if (::chdir(workIn.c_str()) != 0) _exit(120);
    int in = inPipe[0] >= 0 ? inPipe[0] : ::open((scratch / "in").c_str(), O_RDONLY);
    if (inPipe[1] >= 0) ::close(inPipe[1]);
    int err = ::open((scratch / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(err, 2);
    if (options.outputFile.empty()) {
      ::dup2(outPipe[1], 1);
    } else {
      int out = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
    }
    if (outPipe[0] >= 0) ::close(outPipe[0]);
    ::close(outPipe[1]);
    if (options.fileSizeLimit != RLIM_INFINITY) {
      rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.runAs != 0 && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(options.runAs) != 0 ||
          ::setuid(options.runAs) != 0) {
        _exit(122);
      }
    }
    std::string report = (scratch / "memory").string();
    std::vector<char*> argv;
    if (options.measureMemory) {
      argv = {const_cast<char*>(MEASURE_BINARY), report.data(), const_cast<char*>("--")};
    }
    argv.push_back(binary.data());
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::unsetenv("TERM");
    for (std::string& setting : options.environment) ::putenv(setting.data());
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::setpgid(child, child);  // as the child does: whichever runs first, the group is there
  ::close(outPipe[1]);
  std::thread feeding;
  if (inPipe[1] >= 0) {
    ::close(inPipe[0]);
    // A run that stops reading ends its pipe: the write fails then, with SIGPIPE held back
    // on this thread, rather than ending the tests.
    feeding = std::thread([fd = inPipe[1], &input] {
      sigset_t pipeSignal;
      sigemptyset(&pipeSignal);
      sigaddset(&pipeSignal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
      for (std::size_t at = 0; at < input.size();) {
        ssize_t count = ::write(fd, input.data() + at, input.size() - at);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        at += static_cast<std::size_t>(count);
      }
      ::close(fd);
    });
  }
  if (options.onStart) options.onStart(child);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.secondsToEnd);
  ProcessResult result;
  int status = 0;
  rusage usage{};
  if (options.closedStdout || !options.outputFile.empty()) {
    if (outPipe[0] >= 0) ::close(outPipe[0]);
    status = waitUntil(child, deadline, usage, &result.timedOut);
  } else if (options.signalWhenOutputIsFull != 0) {
    // Full, and the child asleep: it waits inside a write that nothing will let finish.
#ifdef F_GETPIPE_SZ
    int capacity = ::fcntl(outPipe[0], F_GETPIPE_SZ);
#else
    int capacity = PIPE_BUF;  // not told: any bytes queued, with the child asleep, will do
#endif
    auto fullBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int queued = 0; std::chrono::steady_clock::now() < fullBy;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ::ioctl(outPipe[0], FIONREAD, &queued);
      if (queued > capacity - PIPE_BUF && processState(child) == 'S') break;
    }
    ::kill(child, options.signalWhenOutputIsFull);
    status = waitWithDeadline(child, 10, usage);
    ::close(outPipe[0]);
  } else {
    char chunk[65536];
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;  // waitUntil ends it
      pollfd ready{outPipe[0], POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 1000))) <= 0) {
        continue;
      }
      ssize_t count = ::read(outPipe[0], chunk, sizeof chunk);
      if (count > 0) result.out.append(chunk, static_cast<std::size_t>(count));
      else if (count == 0 || errno != EINTR) break;
    }
    ::close(outPipe[0]);
    status = waitUntil(child, deadline, usage, &result.timedOut);
  }
#ifdef __APPLE__
  result.peakKilobytes = usage.ru_maxrss / 1024;  // counted in bytes there
#else
  result.peakKilobytes = usage.ru_maxrss;
#endif
  if (feeding.joinable()) feeding.join();
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (options.measureMemory && !result.timedOut) {
    result.measured = true;
    std::istringstream report(readFile(scratch / "memory"));
    double seconds = 0;
    report >> seconds >> result.peakKilobytes >> result.exitStatus;
  }
  result.err = readFile(scratch / "err");
  std::filesystem::remove_all(scratch);
  return result;
}

// How far a run's peak memory rose above that of a run that does nothing (--version), started
// the same way (under measure when the run was): the program's own size, which the
// sanitizers' runtime makes several times larger, is not what a test of flat memory is about.
// A run not measured counts the memory of this test process at its start too, which a test
// that holds much makes large.
inline long kilobytesAboveIdle(const ProcessResult& result, bool measured = false) {
  measured = measured || result.measured;
  auto idle = [](bool measureMemory) {
    TempDirectory directory;
    ProcessOptions options;
    options.measureMemory = measureMemory;
    return runSylk2tav(directory.path(), "", options, {"--version"}).peakKilobytes;
  };
  static const long idleKilobytes[2] = {idle(false), idle(true)};
  return result.peakKilobytes - idleKilobytes[measured ? 1 : 0];
}

}  // namespace sylk2tav::testing
