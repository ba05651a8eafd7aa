// SPDX-License-Identifier: GPL-3.0-or-later
#include "iicomcomm.h"

// Gives links a default writeFrames that passes each frame to write, in order.
IICOMcomm::IICOMcomm(QObject *parent)
    : QObject(parent)
{ }

IICOMcomm::~IICOMcomm() = default;

void IICOMcomm::writeFrames(const QByteArrayList &frames)
{
    for (const QByteArray &frame : frames)
        write(frame);
}
