// A program without a code page of its own in its manifest: its exit code is
// the ANSI code page the locale gives it.
#include <windows.h>

int main() { return static_cast<int>(GetACP()); }
