// A program window's life: the window classes, the window procedure all
// program windows share, the list of live windows, and closing.
#pragma once
#include <windows.h>

#include <vector>

#include "platform/window_layout.h"
#include "platform/window_state.h"

// The class of every program window.
constexpr char kProgramWindowClass[] = "ClipToTextWindow";

// Registers the window classes, loads the icon and creates the hidden owner.
void InitWindowFrame(HINSTANCE instance);
void ShutdownWindowFrame();

// The invisible tool window that owns every modal window.
HWND HiddenOwnerWindow();

// Creates the window and its controls hidden, shows the visible controls
// without activation and runs the creation handler. The caller shows the
// window. Null when the window cannot be created or its creation handler
// destroyed it.
ProgramWindow* CreateProgramWindow(const WindowLayout& layout, HWND owner);

// The live windows in creation order.
const std::vector<ProgramWindow*>& ProgramWindows();

// The live window built from this layout that is not closing, or null.
ProgramWindow* FindOpenWindow(const WindowLayout& layout);

// The live program window with this handle, or null.
ProgramWindow* FindProgramWindow(HWND hwnd);

// The live program windows without a parent or owner but `except`: those a
// modal window or dialog disables.
std::vector<HWND> ParentlessProgramWindows(HWND except = nullptr);

// The window of another program that the program's windows were last
// activated from, by a click or by the keyboard: where the user worked
// before coming to the program. Null before any such activation.
HWND WindowLeftForProgram();

// From now on the thread is told to quit (code 0) when the last program
// window has been destroyed.
void QuitWhenLastWindowCloses();

// Marks the window closing and posts it a message that destroys it once the
// calling handler has returned.
void RequestWindowDestroy(ProgramWindow& window);
