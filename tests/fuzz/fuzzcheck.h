// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>

// A fuzz target's invariant: broken, it names its line in the target and aborts, and libFuzzer
// keeps the input that broke it.
inline void check(bool ok, const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (ok)
        return;
    std::fprintf(stderr, "%s:%d: invariant broken\n", file, line);
    std::abort();
}
