// Runs the built sylk2tav as a child process with its standard input from bytes, its
// output and error captured, in a given directory, optionally under a file-size limit.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace sylk2tav::testing {

struct ProcessResult {
  int exitStatus = -1;  // the exit code, or 128 + the signal that ended the child
  std::string out;
  std::string err;
};

struct ProcessOptions {
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool closedStdout = false;  // standard output is a pipe whose reader has gone
  uid_t runAs = 0;            // when non-zero and running as root, the child drops to it
};

inline ProcessResult runSylk2tav(const std::filesystem::path& directory, const std::string& input,
                                 ProcessOptions options = {},
                                 std::vector<std::string> arguments = {}) {
  std::filesystem::path scratch = directory / ".process";
  std::filesystem::create_directories(scratch);
  writeFile(scratch / "in", input);
  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) _exit(120);
    int in = ::open((scratch / "in").c_str(), O_RDONLY);
    int out = ::open((scratch / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open((scratch / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(err, 2);
    if (options.closedStdout) {
      int pipeEnds[2];
      if (::pipe(pipeEnds) != 0) _exit(121);
      ::close(pipeEnds[0]);
      ::dup2(pipeEnds[1], 1);
    } else {
      ::dup2(out, 1);
    }
    if (options.fileSizeLimit != RLIM_INFINITY) {
      rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.runAs != 0 && ::geteuid() == 0) {
      if (::setgid(options.runAs) != 0 || ::setuid(options.runAs) != 0) _exit(122);
    }
    std::vector<char*> argv{const_cast<char*>(SYLK2TAV_BINARY)};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::unsetenv("TERM");
    ::execv(SYLK2TAV_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ProcessResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(scratch / "out");
  result.err = readFile(scratch / "err");
  std::filesystem::remove_all(scratch);
  return result;
}

}  // namespace sylk2tav::testing
