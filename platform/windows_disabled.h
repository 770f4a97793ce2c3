// Windows disabled for a while: a scope that disables the windows it is
// given and then gives each its earlier state back.
#pragma once
#include <windows.h>

#include <vector>

// Scopes may nest and may even end out of order (a modal window closed under
// its own browse dialog): a window held by several gets back the state it had
// before the first, once the last has ended.
class WindowsDisabled {
public:
    explicit WindowsDisabled(std::vector<HWND> windows);
    ~WindowsDisabled();
    WindowsDisabled(const WindowsDisabled&) = delete;
    WindowsDisabled& operator=(const WindowsDisabled&) = delete;

private:
    std::vector<HWND> held_;
};
