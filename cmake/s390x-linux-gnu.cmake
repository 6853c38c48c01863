# Cross-builds for s390x-linux-gnu (IBM Z, 64-bit big-endian) with Debian's cross compiler
# (g++-s390x-linux-gnu); programs built here run under qemu-user with the target's libraries.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(SYLK2TAV_TRIPLE s390x-linux-gnu)
set(SYLK2TAV_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
