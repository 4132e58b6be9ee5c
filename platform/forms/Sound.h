#pragma once

// The system's warning sound.

// This system has one sound for every type (0 is the default beep).
void MessageBeep(unsigned Type);
