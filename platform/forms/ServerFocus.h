#pragma once

// Keeps the keyboard where the window system has it. The toolkit sends every key to the window it
// believes active; its belief comes from the window system's focus events, and a window shown and
// hidden again while the program served no events can leave it believing the hidden window is
// active, in an order of events that depends on how busy the machine is. The window system has
// meanwhile given the keyboard back to the main window, so no further focus event comes, and every
// key, Alt+letter and the shortcuts went nowhere until a click into the window. So whenever the
// toolkit comes to believe no window or a hidden one active, it asks the window system where the
// keyboard is; and a key the window system addressed to a shown window while the toolkit believes
// none or a hidden one active first sets the toolkit's belief right, then goes where the window
// system sent it.

// Watches the keys on an X display; does nothing on other platforms. Called once the application
// object exists.
void StartServerFocusWatch();
// Stops watching.
void StopServerFocusWatch();

class QWindow;

// A top-level window hidden a moment ago is let go of by the window manager in its own time: it
// takes the window out of its frame and marks it withdrawn. Mapped again before both are done, the window
// manager can take the new map for the window it is letting go of, and the window never comes on
// the screen. Waits (a short while at most) until the window manager is done with the window; at
// once where there is no X display or the window was never shown.
void AwaitWithdrawn(QWindow* window);
