// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotctldreader.h"

#include <cmath>

namespace {
// A number rotctld sent, if it is one a rotator can mean.
std::optional<double> degrees(const QByteArray &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < -720 || v > 720)
        return std::nullopt;
    return v;
}

// "RPRT n": n, if the line is a report.
std::optional<int> report(const QByteArray &line)
{
    if (!line.startsWith("RPRT "))
        return std::nullopt;
    bool ok = false;
    // Skips the five characters of "RPRT ", so "RPRT -1" gives -1. A report without a whole number
    // after it counts as no report.
    const int code = line.mid(5).trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

RotctldReader::Answer broken(const QString &why)
{
    RotctldReader::Answer answer;
    answer.kind = RotctldReader::Answer::Kind::Broken;
    answer.why = why;
    return answer;
}

RotctldReader::Answer refused(int code)
{
    RotctldReader::Answer answer;
    answer.kind = RotctldReader::Answer::Kind::Refused;
    answer.code = code;
    return answer;
}
} // namespace

void RotctldReader::expect(Request next, const RotatorPlan::Limits &limitsSoFar)
{
    // Drops bytes and a half-read position left from before. The limits start from the caller's
    // and are overwritten key by key as State lines come in.
    request = next;
    input.clear();
    limits = limitsSoFar;
    azimuth.reset();
}

void RotctldReader::clear()
{
    // With no request set, take() ignores each line until the next expect().
    request.reset();
    input.clear();
    azimuth.reset();
}

void RotctldReader::append(const QByteArray &bytes)
{
    input += bytes;
}

std::optional<RotctldReader::Answer> RotctldReader::next()
{
    int end;
    while ((end = input.indexOf('\n')) >= 0) {
        // Measured without the newline: 256 bytes pass, 257 do not.
        if (end > kLongestLine)
            return broken(tr("rotctld sent a line too long"));
        const QByteArray line = input.left(end).trimmed();
        input.remove(0, end + 1);
        // Lines that complete no answer are used up here and the loop goes on, so one call can get
        // through a whole \dump_state.
        if (std::optional<Answer> answer = take(line)) {
            // Whatever else came with it was sent before anything more was asked.
            if (answer->kind != Answer::Kind::Broken)
                request.reset();
            return answer;
        }
    }
    // The same bound for a line whose end has not come, so that input without a newline cannot
    // pile up in memory.
    if (input.size() > kLongestLine)
        return broken(tr("rotctld sent a line too long"));
    return std::nullopt;
}

std::optional<RotctldReader::Answer> RotctldReader::take(const QByteArray &line)
{
    if (!request)
        return std::nullopt; // nothing asked: not an answer
    const std::optional<int> code = report(line);
    switch (*request) {
    case Request::State: {
        // Only a negative report ends the reading. "RPRT 0" has no equals sign and is passed over
        // below.
        if (code && *code < 0)
            return broken(tr("rotctld would not say its limits (RPRT %1)").arg(*code));
        // Checks the limits as they stand now, the ones carried in from expect() included. Equal
        // minimum and maximum are accepted.
        if (line == "done") {
            // Limits the wrong way round plan nothing sound: P -400 -10 was once commanded.
            if (limits.minAzimuthDeg > limits.maxAzimuthDeg
                || limits.minElevationDeg > limits.maxElevationDeg)
                return broken(tr("rotctld's limits are the wrong way round (azimuth %1° to %2°, "
                                 "elevation %3° to %4°): mend its configuration")
                                      .arg(limits.minAzimuthDeg)
                                      .arg(limits.maxAzimuthDeg)
                                      .arg(limits.minElevationDeg)
                                      .arg(limits.maxElevationDeg));
            Answer answer;
            answer.kind = Answer::Kind::Limits;
            answer.limits = limits;
            return answer;
        }
        const int eq = line.indexOf('=');
        // Passes over lines with no equals sign, or with nothing before it. "min_az=-180.0" splits
        // into the key min_az and the value -180.
        if (eq <= 0)
            return std::nullopt;
        const std::optional<double> value = degrees(line.mid(eq + 1));
        // A value that cannot be read leaves that limit as it was, without breaking the
        // connection.
        if (!value)
            return std::nullopt;
        const QByteArray key = line.left(eq);
        if (key == "min_az")
            limits.minAzimuthDeg = *value;
        else if (key == "max_az")
            limits.maxAzimuthDeg = *value;
        else if (key == "min_el")
            limits.minElevationDeg = *value;
        else if (key == "max_el")
            limits.maxElevationDeg = *value;
        return std::nullopt;
    }
    case Request::Point:
    case Request::Park:
        // Lines that are not a report are skipped, and the wait for one goes on.
        if (!code)
            return std::nullopt;
        if (*code != 0)
            return refused(*code);
        // A default Answer has the kind Done.
        return Answer {};
    case Request::Position: {
        // A report of 0 is not caught here: it fails as a number below and breaks the reading,
        // since p is answered with values.
        if (code && *code < 0)
            return refused(*code);
        const std::optional<double> value = degrees(line);
        if (!value)
            return broken(
                    tr("rotctld answered p with %1").arg(QString::fromLatin1(line.left(40))));
        // The first number is held as azimuth and the second completes the answer: "180.00" then
        // "45.00" give one Position. It is kept in a member because the two lines may arrive in
        // separate reads.
        if (!azimuth) {
            azimuth = value;
            return std::nullopt;
        }
        Answer answer;
        answer.kind = Answer::Kind::Position;
        answer.azimuthDeg = *azimuth;
        answer.elevationDeg = *value;
        return answer;
    }
    }
    return std::nullopt;
}
