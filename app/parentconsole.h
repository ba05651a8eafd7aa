// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the help, the version and a command-line mistake are written. A Windows desktop
// program starts with no console of its own, so its standard output goes nowhere even when it
// was started from cmd or PowerShell: there it takes over the console it was started from,
// unless its output already goes somewhere (a pipe, a file). Elsewhere it does nothing.
class ParentConsole
{
public:
    static void attach();
};
