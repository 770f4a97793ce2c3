#include "platform/windows_disabled.h"

#include <algorithm>
#include <utility>

namespace {

// A window some scope has disabled: its state before the first of them, and
// how many scopes hold it now.
struct DisabledWindow {
    HWND hwnd;
    BOOL wasEnabled;
    int holders;
};
std::vector<DisabledWindow> g_disabled;

std::vector<DisabledWindow>::iterator Entry(HWND hwnd)
{
    return std::find_if(g_disabled.begin(), g_disabled.end(),
                        [hwnd](const DisabledWindow& d) { return d.hwnd == hwnd; });
}

}  // namespace

WindowsDisabled::WindowsDisabled(std::vector<HWND> windows) : held_(std::move(windows))
{
    for (const HWND hwnd : held_) {
        auto entry = Entry(hwnd);
        if (entry == g_disabled.end()) {
            g_disabled.push_back({hwnd, IsWindowEnabled(hwnd), 0});
            entry = g_disabled.end() - 1;
        }
        ++entry->holders;
        EnableWindow(hwnd, FALSE);
    }
}

WindowsDisabled::~WindowsDisabled()
{
    for (const HWND hwnd : held_) {
        const auto entry = Entry(hwnd);
        if (entry == g_disabled.end() || --entry->holders > 0) continue;
        if (IsWindow(hwnd)) EnableWindow(hwnd, entry->wasEnabled);
        g_disabled.erase(entry);
    }
}
