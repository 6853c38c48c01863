// What the dialogue and the batch form both do before a conversion begins, and nothing is
// shown yet: the checks that would otherwise fail only after questions or a reading, and the
// choices of the command line put into the run's state.
#pragma once

#include "driver/CommandLine.h"

namespace sylk2tav {

struct ConversionState;

// In this order: the catalog's directory known writable; the charset known; then `state`
// told the file (for the batch form), how it is read, where the names come from (those of
// -n in code page 437) and where the catalog goes; and last the signal handlers. Throws
// Failure, before anything is shown.
void setUpConversion(const CommandLine& commandLine, ConversionState& state);

}  // namespace sylk2tav
