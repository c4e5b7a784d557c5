# SPDX-License-Identifier: MIT
# 64-bit Windows from a Debian host, with MinGW-w64's compilers of the posix
# thread model (g++-mingw-w64-x86-64-posix); the programs run under Wine
# (wine64).
#
# long double is the x87 80-bit format, 16 bytes as on x86-64 Linux, but the
# Windows x64 calling convention passes and returns it through memory by
# reference; long is 32 bits.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(kepra_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kepra_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kepra_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kepra_mingw}-windres)
set(CMAKE_AR ${kepra_mingw}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${kepra_mingw}-ranlib CACHE FILEPATH "")
set(CMAKE_NM ${kepra_mingw}-nm CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${kepra_mingw}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP ${kepra_mingw}-strip CACHE FILEPATH "")

# The compiler's own runtimes (libgcc, libstdc++, winpthread) are linked in
# statically, into the DLL and into the programs alike: the DLL needs only
# the system's DLLs and its C runtime, and a test program runs under Wine
# with nothing but the library's DLL beside it.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -static)
endforeach()

# Libraries, headers and packages for the target: MinGW-w64's own, and
# those of any directory given in CMAKE_FIND_ROOT_PATH (an unpacked zip of
# this library, say).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${kepra_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine's 64-bit loader runs the test programs; WINEPREFIX and WINEDEBUG come
# from the environment.
find_program(KEPRA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KEPRA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KEPRA_WINE})
endif()
