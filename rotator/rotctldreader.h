// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rotatorplan.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <optional>

// What rotctld's answers say: bytes from the network in, values out, no I/O. Lines are taken
// for the one request on the line, as Hamlib's rotctld answers them: \dump_state's "key=value"
// lines up to "done", P's and K's "RPRT n", p's azimuth and elevation on two lines, and
// "RPRT -n" for a refusal. What comes when nothing was asked is no answer, and bytes that
// came before a request went out cannot be its answer. A line past kLongestLine bytes, or a
// number no rotator can mean, breaks the connection's reading.
class RotctldReader
{
    Q_DECLARE_TR_FUNCTIONS(RotctldReader)

public:
    enum class Request { State, Point, Position, Park };
    static constexpr int kLongestLine = 256;

    struct Answer
    {
        enum class Kind {
            Limits, // \dump_state is done: `limits`
            Done, // P or K: RPRT 0
            Position, // p: `azimuthDeg`, `elevationDeg`
            Refused, // RPRT `code`, not 0
            Broken, // `why`: the connection should be dropped
        };
        Kind kind = Kind::Done;
        int code = 0;
        QString why;
        RotatorPlan::Limits limits;
        double azimuthDeg = 0;
        double elevationDeg = 0;
    };

    // `request` went out just now: bytes already received are from before it.
    void expect(Request request, const RotatorPlan::Limits &limitsSoFar = {});
    // Nothing is on the line: a new connection, or an answer given up on.
    void clear();
    // Bytes as they came from rotctld.
    void append(const QByteArray &bytes);
    // The next answer that is complete in what came, if any. After one, nothing more is
    // owed until the next expect(); after Broken, clear().
    std::optional<Answer> next();

private:
    std::optional<Answer> take(const QByteArray &line);

    std::optional<Request> request;
    QByteArray input;
    RotatorPlan::Limits limits;
    std::optional<double> azimuth; // p's first line
};
