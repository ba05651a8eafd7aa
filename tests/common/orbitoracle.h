// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QStringList>

// The independent side of the orbit tests, tests/orbit/orbit_oracle.py (Debian's python3-sgp4
// and a geometry of its own): its lines of output, or a failure with what it said. The test's
// target defines CORVANE_PYTHON and CORVANE_ORBIT_ORACLE.
inline QStringList orbitOracle(const QStringList &arguments, QString *failure)
{
    QProcess process;
    process.start(QStringLiteral(CORVANE_PYTHON),
                  QStringList {QStringLiteral(CORVANE_ORBIT_ORACLE)} + arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        *failure = QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
