// Runs a command with SIGTTIN and SIGTTOU at their default action, as a login shell has
// them: tmux starts its pane with both ignored, and an ignored signal stays ignored across
// exec, so a background read or write would never stop the program under test. (GNU env's
// --default-signal does the same, but only GNU's.)
#include <csignal>
#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: default_stops COMMAND [ARGUMENT...]\n");
    return 2;
  }
  std::signal(SIGTTIN, SIG_DFL);
  std::signal(SIGTTOU, SIG_DFL);
  ::execvp(argv[1], argv + 1);
  std::perror(argv[1]);
  return 127;
}
