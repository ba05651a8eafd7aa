// SPDX-License-Identifier: GPL-3.0-or-later
#include "cataloguejson.h"

#include <cmath>

// Checks JSON frequencies and turns parse offsets into line numbers.
qint64 CatalogueJson::hertz(const QJsonValue &value)
{
    if (!value.isDouble())
        return -1;
    const double hz = value.toDouble();
    // The bound also keeps the cast within qint64; 0.5 gives -1.
    return hz >= 0 && hz < 1e12 && std::floor(hz) == hz ? qint64(hz) : -1;
}

int CatalogueJson::lineOf(const QByteArray &text, int offset)
{
    return int(text.left(offset).count('\n')) + 1;
}
