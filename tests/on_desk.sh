#!/bin/sh
# Runs a Windows test program under Wine on the desk ctest gave it (see
# scripts/test.sh): that desk's prefix, display, desktop folder and small
# drive. Without a desk (ctest run by hand) it runs where the caller is.
desk=${CTEST_RESOURCE_GROUP_0_DESKS:-}
if [ -n "$desk" ]; then
  desk=${desk#id:}
  . "${CLIPTEXT_DESK_DIR:?run the tests through scripts/test.sh}/${desk%%,*}.env"
  [ -n "$CLIPTEXT_SMALL_DRIVE" ] || unset CLIPTEXT_SMALL_DRIVE
fi
exec "${WINELOADER:-wine}" "$@"
