# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Corvane for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread and Qt's own build expect). scripts/windows passes it, with the Qt built for
# Windows in CMAKE_PREFIX_PATH:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake -DCMAKE_PREFIX_PATH=<qt> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

# Libraries and headers from the Windows Qt and the mingw sysroot only; programs (moc, uic,
# rcc, lrelease) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt's own prefix, given in CMAKE_PREFIX_PATH, counts as a root as well.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})

# The Windows Qt brings no Linguist tools; the build machine's lrelease makes the same .qm files.
if(NOT Qt5LinguistTools_DIR AND EXISTS /usr/lib/x86_64-linux-gnu/cmake/Qt5LinguistTools)
    set(Qt5LinguistTools_DIR /usr/lib/x86_64-linux-gnu/cmake/Qt5LinguistTools)
endif()

# Tests run under wine on this machine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
