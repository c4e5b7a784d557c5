/* SPDX-License-Identifier: MIT */
/* A C99 program using the installed library: every C export, through the
   installed header only.  argv[1] is the prefix the library must be loaded
   from. */
#include "consumer_checks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    printf("usage: %s PREFIX\n", argv[0]);
    return 2;
  }
  check_c_exports();
  check_loaded_from(argv[1]);
  return consumer_summary("c99_consumer");
}
