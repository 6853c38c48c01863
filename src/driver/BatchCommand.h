// The conversion of a FILE named on the command line, without the dialogue: the same steps
// on a console that shows nothing.
#pragma once

#include "driver/ConversionDriver.h"

namespace sylk2tav {

struct ConversionState;

// Runs the steps on `state` as the set-up left it; `quiet` keeps the progress line off.
// The outcome is reported as the dialogue's is.
RunOutcome runBatchCommand(ConversionState& state, bool quiet);

}  // namespace sylk2tav
