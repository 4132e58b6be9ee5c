/*
 * Entry point: runs the whole program and returns RunKelvanor's exit code.
 */
#include "shell/KelvanorStart.h"

int main()
{
    return RunKelvanor();
}
