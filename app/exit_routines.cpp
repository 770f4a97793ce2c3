#include "app/exit_routines.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<ExitRoutine> g_exitRoutines;
}  // namespace

void RegisterExitRoutine(ExitRoutine routine)
{
    if (std::find(g_exitRoutines.begin(), g_exitRoutines.end(), routine) == g_exitRoutines.end())
        g_exitRoutines.push_back(routine);
}

void RunExitRoutines()
{
    // Emptied before running, so a second pass through the end runs nothing twice.
    std::vector<ExitRoutine> routines;
    routines.swap(g_exitRoutines);
    for (ExitRoutine routine : routines) routine();
}

void DiscardExitRoutines() { g_exitRoutines.clear(); }
