// SPDX-License-Identifier: MIT
// The record of what the load-time initializers evaluated, kept by the
// traced build of the library (see init_trace_recorder.cpp).
#ifndef KEPRA_TESTS_GUARANTEES_INIT_TRACE_HPP
#define KEPRA_TESTS_GUARANTEES_INIT_TRACE_HPP

extern "C" {

struct kepra_init_trace_entry {
  char family[16];
  long double arg;
  int errno_before;  // errno when the initializer reported the evaluation
};

// Number of evaluations reported (may exceed the entries kept).
int kepra_init_trace_count(void);
// How many entries are kept at most.
int kepra_init_trace_capacity(void);
// The entries kept, in the order they were reported.
const struct kepra_init_trace_entry* kepra_init_trace_entries(void);
}

#endif
