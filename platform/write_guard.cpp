#include "platform/write_guard.h"

#include "platform/lock.h"

namespace {
// Entered again by the thread that holds it: a write of the thread that ends
// the process does not keep it waiting for itself.
Lock g_writes;
}  // namespace

WriteGuard::WriteGuard() { g_writes.Enter(); }

WriteGuard::~WriteGuard() { g_writes.Leave(); }

void HoldWrites() { g_writes.Enter(); }
