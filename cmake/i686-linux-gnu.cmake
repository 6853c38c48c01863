# Cross-builds for i686-linux-gnu (32-bit x86) with Debian's cross compiler
# (g++-i686-linux-gnu); programs built here run under qemu-user with the target's libraries.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SYLK2TAV_TRIPLE i686-linux-gnu)
set(SYLK2TAV_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
