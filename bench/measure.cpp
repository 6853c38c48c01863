// Runs a command and reports its wall time in seconds, its peak memory (maximum resident set
// size) in KiB, its exit status and its user and system CPU seconds, as one line
// "SECONDS KIB EXIT USER SYSTEM", to a file.
//
//   measure REPORT -- COMMAND [ARGUMENTS...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fprintf(stderr, "usage: measure REPORT -- COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[3], argv + 3);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) return 1;
  auto cpu = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; };
  std::fprintf(report, "%.3f %ld %d %.3f %.3f\n", seconds, usage.ru_maxrss,
               WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
               cpu(usage.ru_utime), cpu(usage.ru_stime));
  std::fclose(report);
  return 0;
}
