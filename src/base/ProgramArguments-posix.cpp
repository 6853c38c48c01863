/*
 * Keeps pointers to argv's own strings, in order, without copying them.
 */
#include "base/ProgramArguments.h"

namespace sylk2tav {

ProgramArguments::ProgramArguments(int argc, char** argv) {
  for (int at = 0; at < argc; ++at) pointers_.push_back(argv[at]);
}

}  // namespace sylk2tav
