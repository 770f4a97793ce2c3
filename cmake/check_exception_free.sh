#!/bin/sh
# Fails when a linked program holds the C++ exception runtime: a symbol that
# throws, catches, unwinds, guards a function-local static (whose thread-safe
# guard throws) or demangles an uncaught exception's type. They come in
# without an error when something needs them (a throw helper of the library
# that app/fatal.cpp does not define, a static's guard) and make the 32-bit
# exe half as large again.
# The names are those of the C++ ABI and of GCC's unwinder, which code built
# by any version of the compilers calls, whatever file of the library holds
# them; the linker map's cross-reference table (-Wl,--cref) lists every
# symbol of the link and who refers to it. The optional "_" is i686's C prefix,
# which this ld leaves out of the table; another may not.
# Usage: check_exception_free.sh MAP [MAP...]; every map must be there.
set -eu

runtime='_?(__cxa_(throw|rethrow|allocate_exception|begin_catch|end_catch|call_unexpected|guard_acquire|demangle)|__gxx_personality_[a-z0-9]+|_Unwind_[A-Za-z_]+)'

failed=0
for map in "$@"; do
  if [ ! -f "$map" ]; then
    echo "FAIL: no linker map $map (scripts/test.sh builds the i686 product before the tests)" >&2
    failed=1
    continue
  fi
  if ! grep -q '^Cross Reference Table$' "$map"; then
    echo "FAIL: $map has no cross-reference table (the link needs -Wl,--cref)" >&2
    failed=1
    continue
  fi
  # Each entry of the table: the symbol at the line's start with the file
  # defining it, then the files referring to it, indented.
  found=$(sed -n '/^Cross Reference Table$/,$p' "$map" |
          awk -v runtime="^$runtime( |\$)" '/^[^ ]/ { shown = $0 ~ runtime } shown')
  if [ -n "$found" ]; then
    echo "FAIL: $map links the exception runtime; its symbols, their files and the files that refer to them:" >&2
    echo "$found" >&2
    failed=1
  else
    echo "no exception runtime in $map"
  fi
done
[ "$#" -gt 0 ] || { echo "FAIL: no linker map named" >&2; failed=1; }
exit "$failed"
