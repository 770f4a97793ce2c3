#!/bin/sh
# Runs a Windows test program under Wine on a desk (see scripts/test.sh):
# that desk's prefix, display, desktop folder and small drive. The desk is
# the one ctest gave ("id:N,slots:1"), or else the one CLIPTEXT_DESK names;
# without either (ctest run by hand) it runs where the caller is.
desk=${CTEST_RESOURCE_GROUP_0_DESKS:-}
desk=${desk#id:}
desk=${desk%%,*}
desk=${desk:-${CLIPTEXT_DESK:-}}
if [ -n "$desk" ]; then
  . "${CLIPTEXT_DESK_DIR:?run the tests through scripts/test.sh}/$desk.env"
  [ -n "$CLIPTEXT_SMALL_DRIVE" ] || unset CLIPTEXT_SMALL_DRIVE
fi
# The output goes through a file, not straight to ctest's pipe: a Wine
# process started on the way (a service, a program a test left behind) that
# inherits it would otherwise keep ctest waiting for its end long after the
# test (seen: a test that passed in 0.8 s held to its 300 s time-out).
out=$(mktemp)
# Stopped at ctest's time-out, the test still shows what it printed.
trap 'cat "$out"; rm -f "$out"; exit 143' TERM INT
"${WINELOADER:-wine}" "$@" >"$out" 2>&1
status=$?
cat "$out"
rm -f "$out"
exit "$status"
