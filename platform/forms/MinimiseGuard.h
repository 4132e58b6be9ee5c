#pragma once

// A window that must not stay minimised comes back in front, taking the keys, as soon as it has been
// minimised: one that holds the program (a modal form or message box, a file, print or page-setup
// dialog) and a form whose frame has no minimise button. The window managers that offer minimising
// on every window with a title bar (openbox does, whatever the window asks for) would otherwise leave
// nothing in sight to answer, and a main window that takes no clicks or keys while it waits for the
// answer. Every other window minimises as usual.

// Watches the program's windows. Called once the application object exists.
void StartMinimiseGuard();
// Stops watching.
void StopMinimiseGuard();
