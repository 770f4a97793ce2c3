#pragma once
// The save folder survives between runs as key HH of section Set in Set.dat,
// a profile file in the program folder.
#include <windows.h>

#include <initializer_list>

#include "platform/text.h"

// The program file's full path, whatever characters its folder's name
// holds; in quotes where `quoted`, as a command that starts it needs them.
std::wstring ProgramFilePath(bool quoted = false);

// The folder of the program file, never ending with a backslash ("C:" for a
// program in the root of drive C).
Text RunDirectory();

// Set.dat in `folder`. Always the full path: a bare file name would resolve
// to the Windows folder.
Text SettingsFilePath(const Text& folder);

// The section of Set.dat that holds every setting.
constexpr char kSettingsSection[] = "Set";

// What became of a write to Set.dat: the system's error where it failed (a
// read-only file, a folder the user may not write, a full drive).
struct SettingWrite {
    bool stored = true;
    DWORD error = 0;
};

// A key of section Set and the value it is to hold.
struct Setting {
    const char* key;
    const char* value;
};

// Writes each key=value into section Set of Set.dat in `folder`, creating the
// file where there is none; every other line stays as it is. Set.dat is never
// written in place, where a crash could cut it short: its bytes are copied
// to Set.dat.tmp beside it, the keys written there, and the copy, flushed to
// the disk, takes Set.dat's place in one rename. Where a step fails, Set.dat
// keeps its bytes and the copy is removed.
SettingWrite StoreSettings(std::initializer_list<Setting> settings, const Text& folder);
SettingWrite StoreSetting(const char* key, const Text& value, const Text& folder);

// A setting that is on or off, key `key` of section Set: on exactly when
// Set.dat in `folder` holds it with the value 1; off without a file, a key
// or with any other value. Creates no file.
bool LoadSwitch(const char* key, const Text& folder);
// Writes the key as 1 or 0; other sections and keys stay as they are.
SettingWrite StoreSwitch(const char* key, bool on, const Text& folder);

// The user's desktop folder, always ending with a backslash, or "" when the
// shell cannot name it.
Text DesktopDirectory();

// The save folder that Set.dat in `folder` names, or the desktop folder when
// the file gives no value. Creates no file.
Text LoadSaveDirectory(const Text& folder = RunDirectory());

// Writes the value as key HH of Set.dat in `folder` (kept even when the value
// is empty); other sections and keys stay as they are.
SettingWrite StoreSaveDirectory(const Text& value, const Text& folder = RunDirectory());
