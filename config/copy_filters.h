#pragma once
// What 复制即保存 leaves out, kept between runs in section Set of Set.dat:
// the programs whose copies are not saved (不保存这些程序的复制), key
// SkippedPrograms, a list of program file names such as
// "KeePass.exe; mstsc.exe" (';' or the full-width '；' between names); and
// the fewest characters a saved copy has (最短字数), key ShortestText.
#include "config/save_directory.h"
#include "platform/text.h"

// The longest list Set.dat takes, in bytes of the ANSI code page (a Chinese
// character takes two).
constexpr std::size_t kLongestProgramList = 1000;

constexpr unsigned kDefaultShortestText = 1;
constexpr unsigned kMostShortestText = 10000;

// What is wrong with a list as the user wrote it.
enum class ProgramListFault {
    None,
    TooLong,        // past kLongestProgramList bytes
    Path,           // a name holds \ / or :, which only a path has
    Wildcard,       // a name holds * or ?
    NotInCodePage,  // a character the ANSI code page lacks
    Forbidden,      // " < > | or a control character but the tab, which no file name holds
    Comma,          // a comma (, ， or 、), which a user means as a separator
};

// What is wrong with `list`, names separated by ';' or '；' (blanks around a
// name, and empty names, are no fault: a name is compared without the
// blanks around it, and an empty one matches nothing); where nothing is,
// `ansi` gets the list in the ANSI code page, as it is stored. Quotes never
// are: the profile functions would take those around a whole value away.
ProgramListFault CheckProgramList(const wchar_t* list, Text& ansi);

// The list Set.dat in `folder` holds; empty (no program left out) without a
// file or a key, and where the value is too long to be read whole.
Text LoadSkippedPrograms(const Text& folder = RunDirectory());
SettingWrite StoreSkippedPrograms(const Text& ansi, const Text& folder = RunDirectory());

// The whole number `value` holds, blanks around it allowed; kNotANumber for
// a value that is no whole number. One past kMostShortestText stands for any
// larger number.
constexpr unsigned kNotANumber = ~0u;
unsigned WholeNumberIn(const Text& value);

// The number Set.dat in `folder` holds; kDefaultShortestText without a file
// or a key, and for a value that is no number from 1 to kMostShortestText.
unsigned LoadShortestText(const Text& folder = RunDirectory());
SettingWrite StoreShortestText(unsigned shortest, const Text& folder = RunDirectory());
