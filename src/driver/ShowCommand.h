// sylk2tav --show [DIR]: the catalog in DIR as CSV on standard output, checked as it is
// read; what is wrong with it goes to standard error after the rows that could be read.
#pragma once

#include <string>

namespace sylk2tav {

// The exit status: 0 for a catalog shown whole, 1 for one that could not be trusted or
// an output that could not be written.
int runShowCommand(const std::string& directory);

}  // namespace sylk2tav
