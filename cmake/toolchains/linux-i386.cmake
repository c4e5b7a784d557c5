# SPDX-License-Identifier: MIT
# 32-bit x86 Linux (Debian's i386) from an x86-64 Debian host, with the
# multilib compilers (g++-multilib) and the i386 libraries of a multiarch
# install (dpkg --add-architecture i386).
#
# long double stays the x87 80-bit format, 12 bytes with 4-byte alignment in
# the i386 ABI.  -msse2 lets the library read MXCSR, as on x86-64, for the
# flush state a caller's SSE code may set; floating-point arithmetic stays on
# the x87 (GCC's -mfpmath=387, the i386 default).
#
# The host runs the programs as they are, so this is no cross build: CMake
# takes the system from the host, and the library architecture
# (i386-linux-gnu) from what the compilers link with -m32.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -msse2")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# The host's 64-bit libraries are never a match.
list(APPEND CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu
     /usr/lib/x86_64-linux-gnu/cmake)
