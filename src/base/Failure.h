// Failure is what every failing operation throws; the driver catches it in one place and
// runs the closing path. BreakRequest and SignalExit are the two other ways out of a run.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace sylk2tav {

// The detail says in a user's words what failed ("cannot open 'data.slk': No such file or
// directory"); the driver writes it to standard error once the screen is done.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& detail) : std::runtime_error(detail) {}
};

[[noreturn]] void raiseFailure(const std::string& detail);

// Throws a Failure whose detail ends with the system's text for `errorNumber`.
[[noreturn]] void raiseSystemFailure(const std::string& what, int errorNumber);

// Closes each of `files` that is open (a pointer-like holder of something with close()),
// every one even when an earlier close fails; the first failure is thrown once all are
// closed, so that no file is left open by another's failure.
template <typename... Files>
void closeEach(Files&... files) {
  std::optional<Failure> first;
  auto close = [&first](auto& file) {
    if (!file) return;
    try {
      file->close();
    } catch (const Failure& failure) {
      if (!first) first = failure;
    }
  };
  (close(files), ...);
  if (first) throw *first;
}

// Thrown by line entry when the user presses Ctrl-C or Ctrl-Break.
struct BreakRequest {};

// Thrown when a terminating signal arrived from outside; the run ends with 128 + signal.
struct SignalExit {
  int signalNumber;
};

}  // namespace sylk2tav
