// The Windows side of the file calls: paths in UTF-16 and Windows' errors as errno values.
#include "base/Win32Support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/SystemFile.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

TEST(Win32Support, PathsInUtf8BecomeUtf16AndOthersComeFromTheAnsiCodePage) {
  EXPECT_EQ(widePath("data.slk"), L"data.slk");
  EXPECT_EQ(widePath("caf\xc3\xa9 \xd0\xb6 \xe6\x96\x87.slk"), L"caf\u00e9 \u0436 \u6587.slk");
  // The ANSI code page varies by machine, so the expected character is asked from Windows. The
  // lone E9 followed by a dot isn't valid UTF-8, which is what sends this name down that path.
  wchar_t ansi[2] = {};
  ::MultiByteToWideChar(CP_ACP, 0, "\xe9", 1, ansi, 1);
  EXPECT_EQ(widePath("caf\xe9.slk"), std::wstring(L"caf") + ansi[0] + L".slk");
  EXPECT_EQ(utf8FromWide(L"caf\u00e9 \u6587"), "caf\xc3\xa9 \xe6\x96\x87");
}

TEST(Win32Support, WindowsErrorsReadAsTheirPosixCounterparts) {
  const std::pair<unsigned long, int> cases[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT}, {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_ACCESS_DENIED, EACCES},  {ERROR_SHARING_VIOLATION, EACCES},
      {ERROR_WRITE_PROTECT, EROFS},   {ERROR_DISK_FULL, ENOSPC},
      {ERROR_HANDLE_DISK_FULL, ENOSPC}, {ERROR_NO_DATA, EPIPE},
      {ERROR_OPERATION_ABORTED, EINTR}, {ERROR_INVALID_HANDLE, EBADF},
      {ERROR_GEN_FAILURE, EIO},
  };
  for (const auto& [error, expected] : cases) {
    EXPECT_EQ(errnoFromWindowsError(error), expected) << error;
  }
}

// A name that no ANSI code page holds opens, through the UTF-16 path.
TEST(Win32Support, FilesWithNamesInAnyScriptOpen) {
  testing::TempDirectory directory;
  // The UTF-8 bytes of U+0436 and U+6587, the same name that the next line spells in UTF-16.
  // Creating the file through the wide path keeps the setup independent of the conversion being
  // tested.
  const std::string name = "\xd0\xb6\xe6\x96\x87.slk";
  testing::writeFile(std::filesystem::path(L"\u0436\u6587.slk"), "ID");
  int fd = openForReading(name);
  ASSERT_GE(fd, 0);
  char bytes[4];
  EXPECT_EQ(readSome(fd, bytes, sizeof bytes), 2);
  // Closed before the removal because Windows can refuse to delete a file that is still open.
  closeFile(fd);
  EXPECT_TRUE(removeFile(name));
}

}  // namespace
}  // namespace sylk2tav
