// The name a test listing gives a signal (Sigterm, Sigquit, ...), and the terminating
// signals that only some systems have, so that parameterised tests build everywhere.
#pragma once

#include <csignal>
#include <string>

namespace sylk2tav::testing {

inline std::string signalName(int signalNumber) {
  struct Name {
    int number;
    const char* name;
  };
  static const Name kNames[] = {
      {SIGHUP, "Sighup"},   {SIGINT, "Sigint"},   {SIGQUIT, "Sigquit"},     {SIGUSR1, "Sigusr1"},
      {SIGUSR2, "Sigusr2"}, {SIGALRM, "Sigalrm"}, {SIGTERM, "Sigterm"},     {SIGPROF, "Sigprof"},
      {SIGXCPU, "Sigxcpu"}, {SIGTSTP, "Sigtstp"}, {SIGSTOP, "Sigstop"},     {SIGTTIN, "Sigttin"},
      {SIGTTOU, "Sigttou"}, {SIGCONT, "Sigcont"}, {SIGVTALRM, "Sigvtalrm"},
#ifdef SIGPOLL
      {SIGPOLL, "Sigpoll"},
#endif
#ifdef SIGPWR
      {SIGPWR, "Sigpwr"},
#endif
  };
  for (const Name& name : kNames) {
    if (name.number == signalNumber) return name.name;
  }
  return "Signal" + std::to_string(signalNumber);
}

}  // namespace sylk2tav::testing
