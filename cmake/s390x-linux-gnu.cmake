# Cross-builds for s390x-linux-gnu (IBM Z, 64-bit big-endian) with Debian's cross compiler
# (g++-s390x-linux-gnu); programs built here run under qemu-user with the target's libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(SYLK2TAV_TRIPLE s390x-linux-gnu)

set(CMAKE_C_COMPILER ${SYLK2TAV_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SYLK2TAV_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${SYLK2TAV_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/${SYLK2TAV_TRIPLE})
