// Runs two commands in turn, PAIRS times each, and reports their wall times: for programs
// that end in a few milliseconds, where a single run says nothing and runs minutes apart
// meet different machines. Before each run of either command, the files named after its
// --remove are deleted, so that neither run truncates what the run before it left. Both
// commands get the same standard input and output (default /dev/null for both), and
// standard error goes to /dev/null. Prints one line:
//   "FASTEST_A MEDIAN_A FASTEST_B MEDIAN_B MEDIAN_OF_A/B"
// in seconds, the last the median of each pair's ratio.
//
//   pairs PAIRS [--in FILE] [--out FILE] [--remove FILE]... -- COMMAND_A... -- COMMAND_B...
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: pairs PAIRS [--in FILE] [--out FILE] [--remove FILE]... -- COMMAND_A... "
               "-- COMMAND_B...\n");
  return 2;
}

struct Setup {
  const char* in = "/dev/null";
  const char* out = "/dev/null";
  std::vector<const char*> removed;
};

// One run of `command`, from fork to its end, in seconds; -1 when it fails.
double timedRun(const Setup& setup, char** command) {
  for (const char* path : setup.removed) ::unlink(path);
  auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    int in = ::open(setup.in, O_RDONLY);
    int out = ::open(setup.out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int error = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || error < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(error, 2) < 0) {
      _exit(126);
    }
    ::execv(command[0], command);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  int pairs = std::atoi(argv[1]);
  if (pairs < 1) return usage();
  Setup setup;
  int at = 2;
  for (; at + 1 < argc && std::strcmp(argv[at], "--") != 0; at += 2) {
    if (std::strcmp(argv[at], "--in") == 0) {
      setup.in = argv[at + 1];
    } else if (std::strcmp(argv[at], "--out") == 0) {
      setup.out = argv[at + 1];
    } else if (std::strcmp(argv[at], "--remove") == 0) {
      setup.removed.push_back(argv[at + 1]);
    } else {
      return usage();
    }
  }
  if (at >= argc || std::strcmp(argv[at], "--") != 0) return usage();
  char** first = argv + at + 1;
  char** second = first;
  while (*second != nullptr && std::strcmp(*second, "--") != 0) ++second;
  if (*second == nullptr || second == first || second[1] == nullptr) return usage();
  *second++ = nullptr;  // ends the first command's arguments

  std::vector<double> a, b, ratios;
  for (int pair = 0; pair < pairs; ++pair) {
    double timeA = timedRun(setup, first);
    double timeB = timedRun(setup, second);
    if (timeA < 0 || timeB < 0) {
      std::fprintf(stderr, "pairs: %s failed\n", timeA < 0 ? first[0] : second[0]);
      return 1;
    }
    a.push_back(timeA);
    b.push_back(timeB);
    ratios.push_back(timeA / timeB);
  }
  std::printf("%.6f %.6f %.6f %.6f %.3f\n", *std::min_element(a.begin(), a.end()), median(a),
              *std::min_element(b.begin(), b.end()), median(b), median(ratios));
  return 0;
}
