#include "app/fatal.h"

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "app/exit_routines.h"
#include "platform/write_guard.h"

void FatalError(const char* message)
{
    // A large text runs out of memory while the clipboard is open: every
    // program's copies would wait on it until the box is dismissed. Closing
    // a clipboard this thread does not hold does nothing.
    CloseClipboard();
    MessageBoxA(nullptr, message, "错误", MB_OK | MB_ICONERROR);
    // A file another thread is writing is finished first, not cut in half.
    HoldWrites();
    DiscardExitRoutines();
    ExitProcess(static_cast<UINT>(-1));
}

namespace {
[[noreturn]] void OutOfMemory() { FatalError("内存不足，程序无法继续运行。"); }
}  // namespace

// The program's allocation functions replace the C++ library's, and an
// allocation that fails is a fatal error at once: nothing could catch a
// std::bad_alloc, and without throwing one the library's exception runtime
// stays out of the program. These are the forms the program uses (sized
// delete) and the one the library's other forms call (unsized delete);
// new[] and delete[] call them in turn.
void* operator new(std::size_t size)
{
    if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
    OutOfMemory();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// The C++ library's containers report a size they cannot hold, a bad index
// and an empty std::function through these helpers of GCC's library, which
// would throw. Here a size too large is out of memory like a failed
// allocation, and the others, faults of the program, end it as an uncaught
// exception would, without the exception runtime. Only those the program
// uses are defined: another one the program comes to use brings the
// library's file of them along, whose definitions then clash with these.
#if defined(__GLIBCXX__)
#include <bits/functexcept.h>

namespace std {
void __throw_bad_alloc() { OutOfMemory(); }
void __throw_length_error(const char*) { OutOfMemory(); }
void __throw_bad_array_new_length() { OutOfMemory(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_bad_function_call() { std::abort(); }
}  // namespace std
#endif
