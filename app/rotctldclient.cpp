// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotctldclient.h"

#include <cmath>
#include <utility>

namespace {
// Speaks rotctld's line protocol over TCP, one request at a time: while onLine is set the head of
// the queue is on the wire, and its answer must be complete before the next is written. A new
// connection first asks for the rotator's limits, and other requests are discarded until these
// have come. Received bytes are cut into lines, which take() reads according to the request at the
// head. Socket errors, silence and unusable answers end in drop(), which clears the exchange and,
// while running, arms another attempt.
constexpr int kRetryMs = 2000;
constexpr int kAnswerWaitMs = 2000;
constexpr int kLongestLine = 256;

// A number rotctld sent, if it is one a rotator can mean.
bool degrees(const QByteArray &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The finite check is needed beside the range: NaN compares false with both bounds and would
    // pass. 720 is accepted, 720.5 is not.
    if (!ok || !std::isfinite(v) || v < -720 || v > 720)
        return false;
    *value = v;
    return true;
}

// "RPRT n": n, or 1 when the line is no report.
int report(const QByteArray &line)
{
    // "RPRT 0" gives 0 and "RPRT -1" gives -1, while "181.46" or "RPRT x" gives 1, so callers can
    // tell a report from data.
    if (!line.startsWith("RPRT "))
        return 1;
    bool ok = false;
    const int code = line.mid(5).trimmed().toInt(&ok);
    return ok ? code : 1;
}
} // namespace

RotctldClient::RotctldClient(QObject *parent)
    : QObject(parent)
{
    reconnect.setSingleShot(true);
    reconnect.setInterval(kRetryMs);
    connect(&reconnect, &QTimer::timeout, this, [this] { socket.connectToHost(host, port); });
    silence.setSingleShot(true);
    silence.setInterval(kAnswerWaitMs);
    connect(&silence, &QTimer::timeout, this, &RotctldClient::onSilence);
    connect(&socket, &QTcpSocket::connected, this, &RotctldClient::onConnected);
    connect(&socket, &QTcpSocket::readyRead, this, &RotctldClient::onReadable);
    connect(&socket, &QTcpSocket::errorOccurred, this, &RotctldClient::onSocketError);
    connect(&socket, &QTcpSocket::disconnected, this,
            [this] { drop(tr("rotctld closed the connection")); });
}

RotctldClient::~RotctldClient()
{
    running = false;
    // Cut the signals first: abort() emits disconnected, which would otherwise run drop() on an
    // object being destroyed.
    socket.disconnect(this);
    socket.abort();
}

void RotctldClient::start(const QString &hostName, quint16 portNumber)
{
    host = hostName;
    port = portNumber;
    m_limits = kDefaultLimits; // another rotctld, perhaps another rotator
    running = true;
    m_lostSaid = false;
    socket.connectToHost(host, port);
}

void RotctldClient::stop()
{
    running = false;
    reconnect.stop();
    drop(QString());
}

void RotctldClient::point(double azimuthDeg, double elevationDeg)
{
    const QByteArray line = "P " + QByteArray::number(azimuthDeg, 'f', 2) + ' '
            + QByteArray::number(elevationDeg, 'f', 2) + '\n';
    // The newest wins: a position not yet on its way is replaced, not queued behind.
    for (auto it = queue.begin() + (onLine ? 1 : 0); it != queue.end(); ++it) {
        if (it->request == Request::Point) {
            it->line = line;
            return;
        }
    }
    send(Request::Point, line);
}

void RotctldClient::readPosition()
{
    // One position request waiting or on the wire is enough; a slow rotctld would otherwise
    // collect one for each cycle.
    for (const Pending &pending : queue) {
        if (pending.request == Request::Position)
            return;
    }
    send(Request::Position, "p\n");
}

void RotctldClient::park()
{
    send(Request::Park, "K\n");
}

void RotctldClient::onConnected()
{
    queue.clear();
    onLine = false;
    input.clear();
    answer.clear();
    send(Request::State, "\\dump_state\n");
}

void RotctldClient::send(Request request, const QByteArray &line)
{
    if (!up && request != Request::State)
        return; // nothing for a rotator not there; the follower asks again
    queue.push_back({request, line});
    sendNext();
}

void RotctldClient::sendNext()
{
    if (onLine || queue.empty() || socket.state() != QAbstractSocket::ConnectedState)
        return;
    socket.write(queue.front().line);
    onLine = true;
    // Started once per request and not renewed by partial answers, so the whole answer, all lines
    // of the state dump included, has 2000 ms.
    silence.start();
}

void RotctldClient::onReadable()
{
    input += socket.readAll();
    int end;
    while ((end = input.indexOf('\n')) >= 0) {
        const QByteArray line = input.left(end).trimmed();
        input.remove(0, end + 1);
        if (line.size() > kLongestLine) {
            drop(tr("rotctld sent a line too long"));
            return;
        }
        take(line);
        // take() may have dropped the connection, and what was buffered went with it.
        if (!socket.isOpen())
            return;
    }
    if (input.size() > kLongestLine)
        drop(tr("rotctld sent a line too long"));
}

void RotctldClient::take(const QByteArray &line)
{
    if (!onLine || queue.empty())
        return; // nothing asked: not an answer
    const Pending &pending = queue.front();
    const int code = report(line);
    switch (pending.request) {
    case Request::State:
        if (code < 0) {
            drop(tr("rotctld would not say its limits (RPRT %1)").arg(code));
            return;
        }
        if (line != "done") {
            const int eq = line.indexOf('=');
            double value = 0;
            // "min_az=-180" splits at the '=' into the key min_az and -180. Lines of another form,
            // unknown keys and values out of range are skipped, so a limit not told keeps its
            // default.
            if (eq > 0 && degrees(line.mid(eq + 1), &value)) {
                const QByteArray key = line.left(eq);
                if (key == "min_az")
                    m_limits.minAzimuthDeg = value;
                else if (key == "max_az")
                    m_limits.maxAzimuthDeg = value;
                else if (key == "min_el")
                    m_limits.minElevationDeg = value;
                else if (key == "max_el")
                    m_limits.maxElevationDeg = value;
            }
            return;
        }
        up = true;
        m_lostSaid = false;
        finish();
        emit ready(m_limits);
        return;
    case Request::Point:
    case Request::Park:
        // A line that is no report leaves the request at the head, still waiting for its RPRT.
        if (code != 1) {
            // Copied now, because finish() removes the entry that `pending` refers to.
            const QByteArray command = pending.line.trimmed();
            finish();
            if (code != 0)
                emit refused(QString::fromLatin1(command), code);
        }
        return;
    case Request::Position: {
        if (code < 0) {
            finish();
            emit refused(QStringLiteral("p"), code);
            return;
        }
        double value = 0;
        if (!degrees(line, &value)) {
            drop(tr("rotctld answered p with %1").arg(QString::fromLatin1(line.left(40))));
            return;
        }
        answer.append(line);
        // The answer is two lines, azimuth then elevation; the first is kept until the second
        // comes.
        if (answer.size() < 2)
            return;
        double az = 0;
        double el = 0;
        degrees(answer.at(0), &az);
        degrees(answer.at(1), &el);
        answer.clear();
        finish();
        emit position(az, el);
        return;
    }
    }
}

void RotctldClient::finish()
{
    silence.stop();
    if (!queue.empty())
        queue.pop_front();
    onLine = false;
    answer.clear();
    sendNext();
}

void RotctldClient::onSocketError()
{
    drop(socket.errorString());
}

void RotctldClient::onSilence()
{
    drop(tr("rotctld stopped answering"));
}

void RotctldClient::drop(const QString &why)
{
    // abort() below emits disconnected at once, which leads back here; the flag stops that inner
    // call.
    if (dropping)
        return;
    dropping = true;
    const bool wasUp = up;
    up = false;
    queue.clear();
    onLine = false;
    silence.stop();
    input.clear();
    answer.clear();
    socket.abort();
    dropping = false;
    // One message per outage: the retries that fail after it stay quiet until ready or a new
    // start() clears m_lostSaid.
    if (!why.isEmpty() && (wasUp || !m_lostSaid)) {
        m_lostSaid = true;
        emit lost(why);
    }
    // Checked after the signal, so a slot that calls stop() on hearing it prevents the retry.
    if (running && !reconnect.isActive())
        reconnect.start();
}
