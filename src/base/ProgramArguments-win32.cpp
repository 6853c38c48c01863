/*
 * Rebuilds the arguments as UTF-8 from the wide command line, or takes the narrow argv when that
 * cannot be split.
 */
#include <windows.h>
#include <shellapi.h>

#include "base/ProgramArguments.h"
#include "base/Win32Support.h"

namespace sylk2tav {

ProgramArguments::ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    for (int at = 0; at < argc; ++at) pointers_.push_back(argv[at]);
    return;
  }
  for (int at = 0; at < count; ++at) texts_.push_back(utf8FromWide(wide[at]));
  ::LocalFree(wide);
  // Pointers are taken only once texts_ is complete, since its growth may move the strings.
  for (const std::string& text : texts_) pointers_.push_back(text.c_str());
}

}  // namespace sylk2tav
