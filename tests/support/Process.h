// Runs the built sylk2tav as a child process with its standard input from bytes, its
// output and error captured, in a given directory, optionally under a file-size limit.
#pragma once

#include <fcntl.h>
#include <cerrno>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace sylk2tav::testing {

struct ProcessResult {
  int exitStatus = -1;  // the exit code, or 128 + the signal that ended the child
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the child's maximum resident set size
};

struct ProcessOptions {
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool closedStdout = false;  // standard output is a pipe whose reader has gone
  uid_t runAs = 0;            // when non-zero and running as root, the child drops to it
  // Runs sylk2tav under bench/measure, so that its peak memory is its own and not that of
  // this test process, which the child starts as a copy of.
  bool measureMemory = false;
  // Told the child's pid as soon as it runs, so that a test on another thread can signal it.
  std::function<void(pid_t)> onStart;
};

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
  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) _exit(120);
    int in = ::open((scratch / "in").c_str(), O_RDONLY);
    int err = ::open((scratch / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(err, 2);
    ::dup2(outPipe[1], 1);
    ::close(outPipe[0]);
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
    ::alarm(120);  // a hang ends the child, and so fails the test, rather than the suite
    std::string report = (scratch / "memory").string();
    std::vector<char*> argv;
    if (options.measureMemory) {
      argv = {const_cast<char*>(MEASURE_BINARY), report.data(), const_cast<char*>("--")};
    }
    argv.push_back(const_cast<char*>(SYLK2TAV_BINARY));
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::unsetenv("TERM");
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(outPipe[1]);
  if (options.onStart) options.onStart(child);
  ProcessResult result;
  if (options.closedStdout) {
    ::close(outPipe[0]);  // the reader is gone before the first write
  } else {
    char chunk[65536];
    for (ssize_t count; (count = ::read(outPipe[0], chunk, sizeof chunk)) != 0;) {
      if (count > 0) result.out.append(chunk, static_cast<std::size_t>(count));
      else if (errno != EINTR) break;
    }
    ::close(outPipe[0]);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  result.peakKilobytes = usage.ru_maxrss;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (options.measureMemory) {
    std::istringstream report(readFile(scratch / "memory"));
    double seconds = 0;
    report >> seconds >> result.peakKilobytes >> result.exitStatus;
  }
  result.err = readFile(scratch / "err");
  std::filesystem::remove_all(scratch);
  return result;
}

}  // namespace sylk2tav::testing
