#pragma once
// OLE, which the folder-browse dialog and the image encoder need: started on
// the program's thread when one of them is first wanted, so that ole32 stays
// out of the program's start-up.
#include <windows.h>

// ole32.dll with OLE started on this thread; null when it cannot be.
HMODULE StartOle();

// Shuts OLE down at the end of the program if it was started.
void StopOle();
