// sylk2tav --show [DIR]: the catalog in DIR as CSV on standard output, checked as it is
// read; what is wrong with it goes to standard error after the rows that could be read.
#pragma once

#include <string>

namespace sylk2tav {

// The status of a --show whose reader went away (head, say): 128 + SIGPIPE, what `cat`
// gives in that pipeline, with nothing said, so that a script can still tell that the
// CSV was cut short, as it can of cat.
inline constexpr int kReaderGoneStatus = 128 + 13;

// The exit status: 0 for a catalog shown whole, 1 for one that could not be trusted or
// an output that could not be written, kReaderGoneStatus for a reader that went away.
// `charset`: the CSV's, for the catalog's code page 437; empty for the bytes as stored.
int runShowCommand(const std::string& directory, const std::string& charset = "");

}  // namespace sylk2tav
