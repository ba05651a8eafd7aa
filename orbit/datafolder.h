// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where Corvane keeps its element sets and the operator's catalogue: the "corvane" folder of
// the user's data (~/.local/share/corvane on Linux, %APPDATA%/corvane on Windows), shared by
// every program of the organisation "corvane" (the window and corvane-orbit). A program that
// names no organisation (a test) gets its own folder.
class DataFolder
{
public:
    static QString path();
    static QString filePath(const QString &name);
};
