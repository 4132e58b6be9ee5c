/*
 * Plays the toolkit's beep; the type argument is ignored.
 */
#include "platform/forms/Sound.h"

#include <QApplication>

void MessageBeep(unsigned)
{
    QApplication::beep();
}
