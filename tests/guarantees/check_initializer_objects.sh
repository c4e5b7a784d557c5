#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every unit of the library carries the load-time initializers it must
# construct, and no others: the Lanczos initializer in every unit, expm1 in
# asinhl and expm1l, erf in erfcl and erfl, lgamma in lgammal, the minimum
# shift in nextafterl and nexttowardl.  A unit carries an initializer when
# its object defines the guard variable of that initializer's object, and
# it constructs it at load when the object also registers a static
# constructor (an .init_array section, .ctors in a Windows object).
#
# usage: check_initializer_objects.sh NM OBJDUMP OBJECT...
set -u
nm=$1
objdump=$2
shift 2
[[ $# -gt 0 ]] || { echo "no object files given"; exit 1; }

expected_for() {
  local families="lanczos"
  case $1 in
    asinhl | expm1l) families+=" expm1" ;;
    erfcl | erfl) families+=" erf" ;;
    lgammal) families+=" lgamma" ;;
    nextafterl | nexttowardl) families+=" min_shift" ;;
  esac
  echo "$families"
}

failures=0
total=0
for obj in "$@"; do
  unit=$(basename "$obj")
  unit=${unit%%.*}
  symbols=$("$nm" -C --defined-only "$obj") || { echo "$nm failed on $obj"; exit 1; }
  found=$(grep -oE 'guard variable for kepra::math::(lanczos|detail)::[a-z0-9_]+_initializer<.*>::initializer$' <<<"$symbols" |
    sed -E 's/^guard variable for kepra::math::(lanczos|detail)::([a-z0-9_]+)_initializer<.*$/\2/' | sort)
  want=$(for f in $(expected_for "$unit"); do echo "$f"; done | sort)
  n=$(grep -c . <<<"$found")
  [[ -z $found ]] && n=0
  total=$((total + n))
  if [[ "$found" != "$want" ]]; then
    echo "$unit: initializers $(echo $found), expected $(echo $want)"
    failures=$((failures + 1))
  fi
  if [[ -n $want ]] && ! "$objdump" -h "$obj" | grep -qE '[[:space:]]\.(init_array|ctors)'; then
    echo "$unit: no static constructor registered"
    failures=$((failures + 1))
  fi
done

echo "$# units, $total load-time initializer objects"
# One unit per export (the six classification functions share one), and
# 21 Lanczos + 2 expm1 + 2 erf + 1 lgamma + 2 min-shift constructors.
if [[ $# -ne 21 || $total -ne 28 ]]; then
  echo "expected 21 units and 28 initializer objects"
  failures=$((failures + 1))
fi
[[ $failures -eq 0 ]]
