#!/usr/bin/env bash
# Every unit of the library carries the load-time initializers it must
# construct, and no others: the Lanczos initializer in every unit, expm1 in
# asinhl and expm1l, erf in erfcl and erfl, lgamma in lgammal, the minimum
# shift in nextafterl and nexttowardl.  A unit carries an initializer when
# its object defines the guard variable of that initializer's object, and
# it constructs it at load when the object also registers a static
# constructor (an .init_array section).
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

# Families present in the library: a unit of each exists.
declare -A unit_present=()
for obj in "$@"; do
  unit=$(basename "$obj")
  unit=${unit%%.*}
  unit_present[$unit]=1
done
family_present() {
  case $1 in
    lanczos) [[ -n ${unit_present[tgammal]:-} || -n ${unit_present[lgammal]:-} ]] ;;
    expm1) [[ -n ${unit_present[expm1l]:-} ]] ;;
    erf) [[ -n ${unit_present[erfl]:-} ]] ;;
    lgamma) [[ -n ${unit_present[lgammal]:-} ]] ;;
    min_shift) [[ -n ${unit_present[nextafterl]:-} ]] ;;
  esac
}

failures=0
total=0
for obj in "$@"; do
  unit=$(basename "$obj")
  unit=${unit%%.*}
  symbols=$("$nm" -C --defined-only "$obj") || { echo "$nm failed on $obj"; exit 1; }
  found=$(grep -oE 'guard variable for kepra::math::(lanczos|detail)::[a-z0-9_]+_initializer<.*>::initializer$' <<<"$symbols" |
    sed -E 's/^guard variable for kepra::math::(lanczos|detail)::([a-z0-9_]+)_initializer<.*$/\2/' | sort)
  want=$(for f in $(expected_for "$unit"); do family_present "$f" && echo "$f"; done | sort)
  n=$(grep -c . <<<"$found")
  [[ -z $found ]] && n=0
  total=$((total + n))
  if [[ "$found" != "$want" ]]; then
    echo "$unit: initializers $(echo $found), expected $(echo $want)"
    failures=$((failures + 1))
  fi
  if [[ -n $want ]] && ! "$objdump" -h "$obj" | grep -qE '[[:space:]]\.init_array'; then
    echo "$unit: no static constructor registered"
    failures=$((failures + 1))
  fi
done

echo "$# units, $total load-time initializer objects"
[[ $failures -eq 0 ]]
