#pragma once
// A lock for data that threads share, ready before the program's code runs.
#include <windows.h>

class Lock {
public:
    Lock() { InitializeCriticalSection(&section_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    // A thread may enter again a lock it holds; it leaves as often.
    void Enter() { EnterCriticalSection(&section_); }
    void Leave() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};
