#!/bin/sh
# The program file holds no exception runtime: its linker maps name none of the
# C++ library's objects that throw, catch, unwind or print an uncaught
# exception's type. They come in without an error when something needs them
# (a function-local static's thread-safe guard, a throw helper of the library
# that app/fatal.cpp does not define) and make the 32-bit exe half as large again.
# Usage: exception_free_test.sh MAP [MAP...]; a map whose build is absent is
# named and skipped, but one at least must be read.
set -eu
fail() { echo "FAIL: $*" >&2; exit 1; }

# libgcc_eh holds the unwinder; libstdc++ (which includes libsupc++) the
# exception runtime (eh_*.o), thread-safe statics (guard.o), the throw helpers
# (functexcept.o), the terminate handler that names the type (vterminate.o)
# and the demangler it uses (cp-demangle.o).
runtime='libgcc_eh\.a\([^)]*\)|\((eh_[a-z_]+|guard|functexcept|vterminate|cp-demangle)\.o\)'

read=0 failed=0
for map in "$@"; do
  if [ ! -f "$map" ]; then
    echo "not built, not checked: $map"
    continue
  fi
  grep -q 'main\.cpp\.obj' "$map" || fail "$map is not the program's linker map"
  found=$(grep -oE "[^ /]*($runtime)" "$map" | sort -u) || true
  read=$((read + 1))
  if [ -n "$found" ]; then
    echo "FAIL: $map links the exception runtime (its 'Archive member included' list says for whom):" >&2
    echo "$found" >&2
    failed=1
  else
    echo "no exception runtime in $map"
  fi
done
[ "$read" -gt 0 ] || fail "no linker map to read"
exit "$failed"
