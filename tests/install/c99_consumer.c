/* SPDX-License-Identifier: MIT */
/* A C99 program using the installed library: every C export, through the
   installed header only.  argv[1] is the prefix the library must be loaded
   from, argv[2] how the program was linked with it (shared or static). */
#include "consumer_checks.h"

int main(int argc, char** argv) {
  if (!consumer_arguments_valid(argc, argv)) return 2;
  check_c_exports();
  check_linkage(argv[1], argv[2]);
  return consumer_summary("c99_consumer");
}
