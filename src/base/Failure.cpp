#include "base/Failure.h"

#include <cstring>

namespace sylk2tav {

void raiseFailure(FailureKind kind, const std::string& detail) { throw Failure(kind, detail); }

void raiseSystemFailure(FailureKind kind, const std::string& what, int errorNumber) {
  throw Failure(kind, what + ": " + std::strerror(errorNumber));
}

}  // namespace sylk2tav
