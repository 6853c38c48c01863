# What the cross toolchain files for Linux targets share, included by each after it has set
# CMAKE_SYSTEM_PROCESSOR, SYLK2TAV_TRIPLE and SYLK2TAV_QEMU: Debian's cross compiler of
# the triple (g++-TRIPLE), the target's headers and libraries under /usr/TRIPLE, and
# qemu-user running what is built with those libraries.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${SYLK2TAV_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SYLK2TAV_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${SYLK2TAV_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SYLK2TAV_QEMU} -L /usr/${SYLK2TAV_TRIPLE})
