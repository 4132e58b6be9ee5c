#pragma once

// A text caret blinks while the user works and rests, shown steadily, once the user has left the
// keyboard and the mouse alone for a while: a program left recording overnight with the caret in
// an edit field otherwise repaints that field twice a second for nothing.

// How long the caret keeps blinking after the last key, click or focus change.
constexpr int CaretBlinkAfterInputMs = 5000;

// Watches the user's input application-wide. Called once the application object exists.
void StartCaretRest(int blinkAfterInputMs = CaretBlinkAfterInputMs);
// Stops watching and lets the caret blink again.
void StopCaretRest();
