// The program's few command-line words: none runs the dialogue; --help and --version tell.
#pragma once

#include <string>

namespace sylk2tav {

enum class CommandLineAction { Run, Help, Version, Misuse };

CommandLineAction parseCommandLine(int argc, const char* const* argv);
std::string usageText();
std::string versionText();

}  // namespace sylk2tav
