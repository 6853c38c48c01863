// Failure is what every failing operation throws; the driver catches it in one place and
// runs the closing path. BreakRequest and SignalExit are the two other ways out of a run.
#pragma once

#include <stdexcept>
#include <string>

namespace sylk2tav {

enum class FailureKind {
  FileAccess,  // open, create, delete, read or write of a file refused or impossible
  Reading,     // an item read past the end of the data, or the end of redirected input
  Text,        // a text operation that cannot be done, or a text beyond 32767 bytes
  Number,      // a value beyond the range of its type
  Record,      // a bad record number or a field layout longer than the record
  Screen,      // a cursor position outside the screen
  Memory,      // memory exhausted
};

class Failure : public std::runtime_error {
 public:
  Failure(FailureKind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}
  FailureKind kind() const { return kind_; }

 private:
  FailureKind kind_;
};

// Throws a Failure; `detail` says in a user's words what failed.
[[noreturn]] void raiseFailure(FailureKind kind, const std::string& detail);

// Throws a Failure whose detail ends with the system's text for `errorNumber`.
[[noreturn]] void raiseSystemFailure(FailureKind kind, const std::string& what, int errorNumber);

// Thrown by line entry when the user presses Ctrl-C or Ctrl-Break.
struct BreakRequest {};

// Thrown when a terminating signal arrived from outside; the run ends with 128 + signal.
struct SignalExit {
  int signalNumber;
};

}  // namespace sylk2tav
