# Cross-builds sylk2tav.exe for 64-bit Windows with mingw-w64:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The C and C++ runtimes are linked in, so the program needs no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SYLK2TAV_MINGW_PREFIX x86_64-w64-mingw32)

# The posix thread model, for the std::thread and std::mutex that GoogleTest may use.
find_program(CMAKE_C_COMPILER NAMES ${SYLK2TAV_MINGW_PREFIX}-gcc-posix ${SYLK2TAV_MINGW_PREFIX}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${SYLK2TAV_MINGW_PREFIX}-g++-posix ${SYLK2TAV_MINGW_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${SYLK2TAV_MINGW_PREFIX}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${SYLK2TAV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run through wine, when it is installed.
find_program(SYLK2TAV_WINE NAMES wine64 wine)
if(SYLK2TAV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SYLK2TAV_WINE})
endif()
