// SPDX-License-Identifier: MIT
// The floating-point states a caller may leave behind, and the arguments
// each export is tried on in them: the robustness and exception tests share
// both.
#ifndef KEPRA_TESTS_ROBUSTNESS_CALLER_STATES_HPP
#define KEPRA_TESTS_ROBUSTNESS_CALLER_STATES_HPP

#include <vector>

#include "export_calls.hpp"

namespace kepra_states {

// x87 control word (precision in bits 8-9, rounding in bits 10-11) and the
// MXCSR bits of one state.  The MXCSR rounding field follows the x87 one, as
// fesetround sets both.
struct fp_state {
  const char* name;
  unsigned short control_word;
  bool ftz;  // MXCSR bit 15
  bool daz;  // MXCSR bit 6
};

// The default state first, then the directed modes, the reduced precisions
// and FTZ+DAZ.
extern const fp_state states[8];
// FTZ alone and DAZ alone, for the next-value functions, which read both.
extern const fp_state ftz_only, daz_only;

// The x87 and SSE exception masks of FE_INVALID, FE_DIVBYZERO and
// FE_OVERFLOW, cleared by a scope that unmasks them.
constexpr unsigned short x87_trap_masks = 0x000D;
constexpr unsigned mxcsr_trap_masks = 0x0680;

// Sets a state in the calling thread, with the three exceptions unmasked if
// asked, and restores the one it found.
class state_scope {
 public:
  explicit state_scope(const fp_state& s, bool unmask_traps = false);
  ~state_scope();
  state_scope(const state_scope&) = delete;
  state_scope& operator=(const state_scope&) = delete;

 private:
  unsigned short saved_cw_;
  unsigned saved_mxcsr_;
};

bool named(const kepra_guarantee::export_fn& f, const char* short_name);
bool is_next(const kepra_guarantee::export_fn& f);

struct input {
  long double x, y;
};

// The special values, the branch points of the export's algorithm with
// three neighbours each side, and random_count random arguments; for the
// two-argument exports each x is paired with a y from the same values, an
// infinity, x itself or x's neighbour.
std::vector<input> inputs_of(const kepra_guarantee::export_fn& f, int random_count);

}  // namespace kepra_states

#endif
