// SPDX-License-Identifier: GPL-3.0-or-later
#include "parentconsole.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <cstdio>
#include <windows.h>

void ParentConsole::attach()
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && ::GetFileType(out) != FILE_TYPE_UNKNOWN)
        return; // redirected by whoever started us: written there
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started from the desktop: nobody to tell
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}
#else
void ParentConsole::attach()
{ }
#endif
