#pragma once
// Where the DLLs that the program loads by name may come from.

// Makes every later load of a DLL by name search the system folder alone, not
// the program's folder (a Downloads folder may hold a DLL someone left there).
// Call it first thing: the folder dialog and OLE load many DLLs by name.
// Does nothing on a Windows 7 without the update that brought the function.
void LoadDllsFromSystemFolderOnly();
