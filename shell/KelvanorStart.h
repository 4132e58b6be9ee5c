#pragma once

// The program's start-up and shutdown, in the order the program relies on. The entry point runs
// RunKelvanor; tests run the steps one by one around their own checks.

// Initialises every unit of the start-up table once.
void StartProgramUnits();
// Prepares the application object, titles it and creates the six windows that live for the whole
// run: main window, import dialog, control panel, title form, wait window, serial-number prompt.
void CreateProgramWindows();
// Destroys the six windows (newest first) and then the language object, which every one of them
// may still read while it goes.
void DestroyProgramWindows();
// Finalises the units in reverse order.
void EndProgramUnits();

// The whole program: units, application, windows, message loop, shutdown. Returns the exit code.
int RunKelvanor();
