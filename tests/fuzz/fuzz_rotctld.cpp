// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the reader of what rotctld sends over the network: the input is a script of requests
// going out, connections starting again and chunks of any bytes coming in, and every answer
// complete after a chunk is taken as the client takes it. Checks that limits and positions
// are numbers a rotator can mean, that a refusal carries its code and a breakage its reason,
// and that one request gets one answer at most: what follows an answer waits for the next
// request, and bytes from before a request are never its answer.

#include "fuzzcheck.h"
#include "rotctldreader.h"

#include <cmath>
#include <cstdint>

namespace {
bool meant(double degrees)
{
    return std::isfinite(degrees) && degrees >= -720 && degrees <= 720;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Kind = RotctldReader::Answer::Kind;
    RotctldReader reader;
    bool owed = false; // a request is on the line, unanswered
    size_t at = 0;
    while (at < size) {
        const uint8_t op = data[at++];
        if (op < 16) {
            reader.expect(RotctldReader::Request(op % 4));
            owed = true;
            continue;
        }
        if (op < 20) {
            reader.clear();
            owed = false;
            continue;
        }
        const size_t length = std::min<size_t>(op % 64, size - at);
        reader.append(QByteArray(reinterpret_cast<const char *>(data + at), int(length)));
        at += length;
        while (const std::optional<RotctldReader::Answer> answer = reader.next()) {
            if (answer->kind == Kind::Broken) {
                check(!answer->why.isEmpty());
                reader.clear();
                owed = false;
                break;
            }
            check(owed);
            owed = false;
            switch (answer->kind) {
            case Kind::Limits:
                check(meant(answer->limits.minAzimuthDeg) && meant(answer->limits.maxAzimuthDeg)
                      && meant(answer->limits.minElevationDeg)
                      && meant(answer->limits.maxElevationDeg));
                break;
            case Kind::Position:
                check(meant(answer->azimuthDeg) && meant(answer->elevationDeg));
                break;
            case Kind::Refused:
                check(answer->code != 0);
                break;
            case Kind::Done:
            case Kind::Broken:
                break;
            }
        }
    }
    return 0;
}
