// SPDX-License-Identifier: MIT
// The door's operations for 32-bit x86 Linux (the i386 System V ABI, x87
// long double of 12 bytes, SSE for MXCSR) with GNU asm and glibc: those of
// x87.hpp, and the passing of arguments in standard C++.  The x86-64 forms
// of the latter are the psABI's (8-byte integer moves, a long double
// argument at 16(%rsp), the platform's functions called through the PLT
// from a naked entry), none of which hold here.
#ifndef KEPRA_MACHINE_I386_HPP
#define KEPRA_MACHINE_I386_HPP

#include "kepra/machine/x87.hpp"
#include "kepra/machine/portable_arguments.hpp"

#endif
