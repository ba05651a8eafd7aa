// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonValue>

// What the satellite lists' JSON (Corvane's own catalogue, SatNOGS DB's exports) is read with.
namespace CatalogueJson {

// A frequency in the JSON: a whole number of hertz, or -1.
qint64 hertz(const QJsonValue &value);
// A JSON parse error's offset as a line number, for the operator's editor.
int lineOf(const QByteArray &text, int offset);

} // namespace CatalogueJson
