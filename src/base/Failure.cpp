/*
 * Turns error texts, and errno values by way of strerror, into thrown Failures.
 */
#include "base/Failure.h"

#include <cstring>

namespace sylk2tav {

void raiseFailure(const std::string& detail) { throw Failure(detail); }

void raiseSystemFailure(const std::string& what, int errorNumber) {
  throw Failure(what + ": " + std::strerror(errorNumber));
}

}  // namespace sylk2tav
