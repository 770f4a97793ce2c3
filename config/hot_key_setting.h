#pragma once
// The hot key survives between runs as key HotKey of section Set in Set.dat,
// written as a person would write it: "Ctrl+Shift+Alt+V", or "None".
#include <optional>

#include "config/save_directory.h"
#include "platform/hot_key.h"
#include "platform/text.h"

// Ctrl+Shift+Alt+V: V for the paste it turns into a file. Windows keeps the
// Windows key for itself, and Office/WPS, the chat programs and the input
// methods use Ctrl+Alt, Ctrl+Shift or Alt with a letter, but not these three
// together with V (README, "The hot key").
constexpr HotKey kDefaultHotKey{MOD_CONTROL | MOD_SHIFT | MOD_ALT, 'V'};

// "Ctrl+Shift+Alt+V": the modifiers in this order, then the key's name; "None"
// for no hot key.
Text FormatHotKey(const HotKey& hotKey);

// Reads what FormatHotKey writes, in any letter case, with blanks around the
// parts and the modifiers in any order. Nothing for a value that names no key
// or a key that needs Ctrl or Alt and lacks both (a plain key would be taken
// from every program).
std::optional<HotKey> ParseHotKey(const Text& value);

// The hot key that Set.dat in `folder` names; the default when the file has no
// such key or a value that ParseHotKey cannot read.
HotKey LoadHotKey(const Text& folder = RunDirectory());

// Writes the hot key into Set.dat in `folder`; other sections and keys stay as
// they are.
SettingWrite StoreHotKey(const HotKey& hotKey, const Text& folder = RunDirectory());
