// The mouse coming onto a control and going off it: the native peer reports both, the control
// passes them on to the program's handlers.

#include "platform/forms/Controls.h"

void TControl::MouseEntered()
{
    OnMouseEnter(this);
}

void TControl::MouseLeft()
{
    OnMouseLeave(this);
}
