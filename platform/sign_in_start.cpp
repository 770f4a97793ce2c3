#include "platform/sign_in_start.h"

#include "platform/system_library.h"

namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// The switch's first byte has its lowest bit set while the entry is off
// (02 on, 03 off; 06 and 07 are seen too); what follows is when it changed.
constexpr BYTE kSwitchedOffBit = 0x01;
constexpr BYTE kSwitchedOn[12] = {0x02};

// The registry's functions, looked up in a DLL that the program loads only
// once the start-up entry is needed. Each names its key by path, and the
// wide ones hold any folder name, also one the ANSI code page lacks.
struct Registry {
    decltype(&RegGetValueW) get = FunctionOf<decltype(&RegGetValueW)>(RegistryModule(), "RegGetValueW");
    decltype(&RegSetKeyValueW) set = FunctionOf<decltype(&RegSetKeyValueW)>(RegistryModule(), "RegSetKeyValueW");
    decltype(&RegDeleteKeyValueW) remove =
        FunctionOf<decltype(&RegDeleteKeyValueW)>(RegistryModule(), "RegDeleteKeyValueW");
    bool Complete() const { return get && set && remove; }
};

bool SwitchedOff(const Registry& r, const wchar_t* name)
{
    BYTE data[64] = {};
    DWORD size = sizeof data;
    return r.get(HKEY_CURRENT_USER, kApprovedKey, name, RRF_RT_REG_BINARY, nullptr, data, &size) == ERROR_SUCCESS &&
           size > 0 && (data[0] & kSwitchedOffBit);
}

// 0 also where the value or its key was not there.
LSTATUS Delete(const Registry& r, const wchar_t* key, const wchar_t* name)
{
    const LSTATUS status = r.remove(HKEY_CURRENT_USER, key, name);
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

// The path of a quoted command in its long form, so that a value naming the
// program by the short names of its folders is the same program. Asked only
// of a local path with a short name in it: the popup waits for the answer, and
// a network path or a missing drive could keep it waiting.
std::wstring LongPathOf(const std::wstring& command)
{
    const std::wstring path = command.size() > 1 && command.front() == L'"' && command.back() == L'"'
                                  ? command.substr(1, command.size() - 2)
                                  : command;
    if (path.find(L'~') == std::wstring::npos || path.rfind(L"\\\\", 0) == 0) return path;
    wchar_t full[MAX_PATH + 1] = {};
    const DWORD length = GetLongPathNameW(path.c_str(), full, MAX_PATH + 1);
    return length && length <= MAX_PATH ? std::wstring(full, length) : path;
}

}  // namespace

bool StartsAtSignIn(const wchar_t* name, const std::wstring& command)
{
    const Registry r;
    // Room for the longest command: a longer value names another program.
    wchar_t value[MAX_PATH + 3] = {};
    DWORD size = sizeof value;
    return r.Complete() &&
           r.get(HKEY_CURRENT_USER, kRunKey, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                 &size) == ERROR_SUCCESS &&
           (lstrcmpiW(value, command.c_str()) == 0 ||
            lstrcmpiW(LongPathOf(value).c_str(), LongPathOf(command).c_str()) == 0) &&
           !SwitchedOff(r, name);
}

LSTATUS StartAtSignIn(const wchar_t* name, const std::wstring& command)
{
    const Registry r;
    if (!r.Complete()) return ERROR_PROC_NOT_FOUND;
    const LSTATUS written = r.set(HKEY_CURRENT_USER, kRunKey, name, REG_SZ, command.c_str(),
                                  static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    if (written != ERROR_SUCCESS || !SwitchedOff(r, name)) return written;
    return r.set(HKEY_CURRENT_USER, kApprovedKey, name, REG_BINARY, kSwitchedOn, sizeof kSwitchedOn);
}

LSTATUS StopStartingAtSignIn(const wchar_t* name)
{
    const Registry r;
    if (!r.Complete()) return ERROR_PROC_NOT_FOUND;
    if (const LSTATUS removed = Delete(r, kRunKey, name)) return removed;
    return Delete(r, kApprovedKey, name);
}
