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

// From now on a request to end the program from outside (SIGTERM: a shutdown, a logout, a service
// manager; SIGHUP: its terminal or session closed; SIGINT: Ctrl+C) ends the message loop, and with it
// every dialog and question open; EndRecordingsLeftOpen then makes the recordings' closing saves. A
// second such request ends the program at once.
void WatchProgramEndSignals();
// Whether the program is ending at such a request.
bool ProgramEndRequested();
// Closes every channel window still open after the message loop, as File > Exit answered "Yes"
// would, but asking nothing: each recording makes its closing save, and one that fails is reported
// on stderr, and its window closes all the same. True once no channel window is left.
bool EndRecordingsLeftOpen();

// The whole program: units, application, windows, message loop, shutdown. Returns the exit code.
int RunKelvanor();
