#include "platform/sign_in_start.h"

#include "platform/system_library.h"

namespace {

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kApprovedKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// The switch's first byte has its lowest bit set while the entry is off
// (02 on, 03 off; 06 and 07 are seen too); what follows is when it changed.
constexpr BYTE kSwitchedOffBit = 0x01;
constexpr BYTE kSwitchedOn[12] = {0x02};

// The registry's functions, looked up in a DLL that the program loads only
// once the start-up entry is needed.
struct Registry {
    decltype(&RegCreateKeyExA) create = FunctionOf<decltype(&RegCreateKeyExA)>(RegistryModule(), "RegCreateKeyExA");
    decltype(&RegOpenKeyExA) open = FunctionOf<decltype(&RegOpenKeyExA)>(RegistryModule(), "RegOpenKeyExA");
    decltype(&RegCloseKey) close = FunctionOf<decltype(&RegCloseKey)>(RegistryModule(), "RegCloseKey");
    decltype(&RegQueryValueExA) query = FunctionOf<decltype(&RegQueryValueExA)>(RegistryModule(), "RegQueryValueExA");
    decltype(&RegSetValueExA) set = FunctionOf<decltype(&RegSetValueExA)>(RegistryModule(), "RegSetValueExA");
    decltype(&RegDeleteValueA) remove = FunctionOf<decltype(&RegDeleteValueA)>(RegistryModule(), "RegDeleteValueA");
    bool Complete() const { return create && open && close && query && set && remove; }
};

class Key {
public:
    Key(const Registry& registry, const char* path, REGSAM access, bool create) : r_(registry)
    {
        if (!r_.Complete())
            status_ = ERROR_PROC_NOT_FOUND;
        else if (create)
            status_ = r_.create(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key_, nullptr);
        else
            status_ = r_.open(HKEY_CURRENT_USER, path, 0, access, &key_);
    }
    ~Key()
    {
        if (status_ == ERROR_SUCCESS) r_.close(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    LSTATUS Status() const { return status_; }
    // The value's type and bytes; false where it cannot be read.
    bool Read(const char* name, DWORD& type, Text& data) const
    {
        DWORD size = 0;
        if (status_ != ERROR_SUCCESS || r_.query(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return false;
        data.assign(size, '\0');
        if (r_.query(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
            return false;
        data.resize(size);
        return true;
    }
    LSTATUS Write(const char* name, DWORD type, const void* data, DWORD size) const
    {
        return r_.set(key_, name, 0, type, static_cast<const BYTE*>(data), size);
    }
    LSTATUS Delete(const char* name) const
    {
        const LSTATUS status = r_.remove(key_, name);
        return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
    }

private:
    const Registry& r_;
    HKEY key_ = nullptr;
    LSTATUS status_;
};

bool SwitchedOff(const Key& approved, const char* name)
{
    DWORD type = 0;
    Text data;
    return approved.Read(name, type, data) && type == REG_BINARY && !data.empty() &&
           (static_cast<BYTE>(data[0]) & kSwitchedOffBit);
}

}  // namespace

bool StartsAtSignIn(const char* name, const Text& command)
{
    const Registry registry;
    DWORD type = 0;
    Text value;
    if (!Key(registry, kRunKey, KEY_QUERY_VALUE, false).Read(name, type, value) ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    value.resize(value.find('\0') == Text::npos ? value.size() : value.find('\0'));
    return lstrcmpiA(value.c_str(), command.c_str()) == 0 &&
           !SwitchedOff(Key(registry, kApprovedKey, KEY_QUERY_VALUE, false), name);
}

LSTATUS StartAtSignIn(const char* name, const Text& command)
{
    const Registry registry;
    const Key run(registry, kRunKey, KEY_SET_VALUE, true);
    if (run.Status() != ERROR_SUCCESS) return run.Status();
    const LSTATUS written = run.Write(name, REG_SZ, command.c_str(), static_cast<DWORD>(command.size() + 1));
    if (written != ERROR_SUCCESS) return written;
    const Key approved(registry, kApprovedKey, KEY_QUERY_VALUE | KEY_SET_VALUE, false);
    if (!SwitchedOff(approved, name)) return ERROR_SUCCESS;
    return approved.Write(name, REG_BINARY, kSwitchedOn, sizeof kSwitchedOn);
}

LSTATUS StopStartingAtSignIn(const char* name)
{
    const Registry registry;
    const Key run(registry, kRunKey, KEY_SET_VALUE, false);
    if (run.Status() == ERROR_SUCCESS) {
        if (const LSTATUS removed = run.Delete(name)) return removed;
    } else if (run.Status() != ERROR_FILE_NOT_FOUND) {
        return run.Status();
    }
    const Key approved(registry, kApprovedKey, KEY_SET_VALUE, false);
    return approved.Status() == ERROR_SUCCESS ? approved.Delete(name) : ERROR_SUCCESS;
}
