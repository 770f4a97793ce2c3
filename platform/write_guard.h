#pragma once
// File writes the process is not ended in the middle of. A write that would
// leave a file cut short or a temporary file behind holds a WriteGuard while
// it runs; the end on a fatal error (app/fatal.cpp), which can come on another
// thread (the copy catcher's), waits for it with HoldWrites.
class WriteGuard {
public:
    WriteGuard();
    ~WriteGuard();
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;
};

// Returns once no other thread is inside a write, and keeps every later one
// from starting. A write of the calling thread itself does not hold it up.
void HoldWrites();
