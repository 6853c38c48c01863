// Runs a command and reports its wall time in seconds, its peak memory (maximum resident set
// size) in KiB, its exit status and its user and system CPU seconds, as one line
// "SECONDS KIB EXIT USER SYSTEM", to a file. --in and --out give the command's standard
// input and output, so that no shell has to start it (and be timed with it).
//
//   measure REPORT [--in FILE] [--out FILE] -- COMMAND [ARGUMENTS...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

int usage() {
  std::fprintf(stderr, "usage: measure REPORT [--in FILE] [--out FILE] -- COMMAND [ARGUMENTS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  const char* in = nullptr;
  const char* out = nullptr;
  int at = 2;
  for (; at + 1 < argc && std::strcmp(argv[at], "--") != 0; at += 2) {
    if (std::strcmp(argv[at], "--in") == 0) {
      in = argv[at + 1];
    } else if (std::strcmp(argv[at], "--out") == 0) {
      out = argv[at + 1];
    } else {
      return usage();
    }
  }
  if (at + 1 >= argc || std::strcmp(argv[at], "--") != 0) return usage();
  char** command = argv + at + 1;

  auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    if (in != nullptr) {
      int fd = ::open(in, O_RDONLY);
      if (fd < 0 || ::dup2(fd, 0) < 0) _exit(126);
    }
    if (out != nullptr) {
      int fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, 1) < 0) _exit(126);
    }
    ::execvp(command[0], command);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) return 1;
  auto cpu = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6; };
#ifdef __APPLE__
  long peakKilobytes = usage.ru_maxrss / 1024;  // counted in bytes there
#else
  long peakKilobytes = usage.ru_maxrss;
#endif
  std::fprintf(report, "%.3f %ld %d %.3f %.3f\n", seconds, peakKilobytes,
               WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
               cpu(usage.ru_utime), cpu(usage.ru_stime));
  std::fclose(report);
  return 0;
}
