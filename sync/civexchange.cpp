// SPDX-License-Identifier: GPL-3.0-or-later
#include "civexchange.h"

#include "corvanelogging.h"
#include "iicomcomm.h"

#include <QEventLoop>
#include <QPointer>

#include <utility>

int CivExchange::Outcome::value(CivCodec::Kind kind) const
{
    for (const CivCodec::Message &answer : answers) {
        if (answer.kind == kind)
            return answer.value;
    }
    return -1;
}

CivExchange::CivExchange(IICOMcomm *link, const CivCodec &codec, QObject *parent)
    : QObject(parent)
    , link(link)
    , codec(codec)
{
    answerTimer.setSingleShot(true);
    connect(&answerTimer, &QTimer::timeout, this, &CivExchange::onSilence);
    connect(link, &IICOMcomm::dataReceived, this, &CivExchange::onFrames);
}

void CivExchange::ask(const QList<Question> &questions, Handler handler)
{
    // A value no frame can carry is refused here, whole: nothing of the group reaches the radio.
    for (const Question &question : questions) {
        if (codec.request(question.command, question.value).isEmpty()) {
            qCWarning(lcCiv) << "Not sent, a value the radio cannot take:" << question.value;
            QTimer::singleShot(0, this, [handler = std::move(handler)] {
                handler({Outcome::Status::Refused, {}});
            });
            return;
        }
    }
    groups.append({questions, std::move(handler), {}, false});
    // At once: what was decided is written before anything else can change it. The answer
    // comes from the event loop, as the radio's port delivers it.
    sendNext();
}

const QList<CivExchange::Question> &CivExchange::stateCheck()
{
    static const QList<Question> questions {{CivCodec::Command::ReadSplit},
                                            {CivCodec::Command::ReadTransmitState}};
    return questions;
}

void CivExchange::sendNow(const Question &question, std::chrono::milliseconds wait)
{
    const QByteArray frame = codec.request(question.command, question.value);
    if (frame.isEmpty())
        return;
    // Nothing asked before goes out after it.
    clear();
    // The event loop has ended: a loop of its own, only until the radio, asked whether it
    // transmits right after, says it receives: then it has taken the frame.
    QEventLoop loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    const auto answered = connect(
            link, &IICOMcomm::dataReceived, &loop, [&loop, this](const QByteArrayList &frames) {
                for (const QByteArray &received : frames) {
                    const CivCodec::Message message = codec.decode(received);
                    if (message.kind == CivCodec::Kind::TransmitState && message.value == 0)
                        loop.quit();
                }
            });
    link->writeFrames({frame, codec.request(CivCodec::Command::ReadTransmitState)});
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(answered);
}

void CivExchange::clear()
{
    groups.clear();
    sent = false;
    fenceOwed = false;
    awaitingFence = false;
    answerTimer.stop();
}

void CivExchange::sendNext()
{
    if (sent || groups.isEmpty())
        return;
    sent = true;
    startWaiting();
    QByteArrayList frames;
    if (fenceOwed) {
        fenceOwed = false;
        awaitingFence = true;
        frames.append(codec.request(CivCodec::Command::ReadIdentity));
    }
    for (const Question &question : groups.first().questions)
        frames.append(codec.request(question.command, question.value));
    // A group goes out at once, in one write where the link can: one trip through the line.
    link->writeFrames(frames);
}

void CivExchange::onFrames(const QByteArrayList &frames)
{
    for (const QByteArray &frame : frames)
        take(frame);
}

void CivExchange::take(const QByteArray &frame)
{
    using Kind = CivCodec::Kind;
    const CivCodec::Message message = codec.decode(frame);
    if (message.kind == Kind::Foreign)
        return;
    // The radio is talking: an answer owed may be queued behind what it says. The wait counts
    // from now; its timer is moved only when it ends (onSilence), not at every frame.
    if (answerTimer.isActive()) {
        graceGiven = false;
        waiting.start();
    }

    switch (message.kind) {
    case Kind::Foreign:
    case Kind::Echo:
        return;
    case Kind::Report:
        emit reported(message.value);
        return;
    case Kind::Unknown:
        qCDebug(lcCiv).nospace() << "Unknown data received (" << frame.size()
                                 << " Bytes): " << frame;
        return;
    default:
        break;
    }

    if (awaitingFence) {
        if (message.kind == Kind::Identity)
            awaitingFence = false;
        else
            qCDebug(lcCiv) << "Late answer dropped:" << frame.toHex(' ');
        return;
    }
    if (!sent) {
        if (message.kind != Kind::Ok)
            qCDebug(lcCiv) << "Answer to no question dropped:" << frame.toHex(' ');
        return;
    }
    Group &group = groups.first();
    const Question &question = group.questions.at(group.answers.size());
    if (message.kind != Kind::Nak && message.kind != CivCodec::answerTo(question.command)) {
        qCDebug(lcCiv) << "Answer to another question dropped:" << frame.toHex(' ');
        return;
    }
    group.refused = group.refused || message.kind == Kind::Nak;
    group.answers.append(message);
    if (group.answers.size() == group.questions.size())
        finish(group.refused ? Outcome::Status::Refused : Outcome::Status::Answered);
}

// The timer runs on if the handler asks again at once, as it mostly does: it is moved only when
// it ends.
void CivExchange::finish(Outcome::Status status)
{
    Group group = groups.takeFirst();
    sent = false;
    sendNext();
    const QPointer<CivExchange> alive(this);
    group.handler({status, group.answers});
    if (alive && !sent)
        answerTimer.stop();
}

void CivExchange::startWaiting()
{
    graceGiven = false;
    waiting.start();
    if (!answerTimer.isActive())
        answerTimer.start(wait);
}

void CivExchange::onSilence()
{
    if (!sent)
        return;
    // The radio spoke since the timer was set: the wait ends `wait` after its last word.
    if (const qint64 left = wait.count() - waiting.elapsed(); left > 0 && !graceGiven) {
        answerTimer.start(std::chrono::milliseconds(left));
        return;
    }
    // A wait that ends well after it was due means this thread stood still meanwhile (a
    // repaint, a busy machine): what the radio said then may be read but not yet handed on.
    // It gets one short turn of the event loop before the radio is called silent.
    constexpr std::chrono::milliseconds kLate {100};
    constexpr std::chrono::milliseconds kGrace {20};
    if (!graceGiven && waiting.elapsed() > (wait + kLate).count()) {
        qCDebug(lcCiv) << "The wait ended" << waiting.elapsed() - wait.count()
                       << "ms late: a short grace for what the radio said meanwhile";
        graceGiven = true;
        answerTimer.start(kGrace);
        return;
    }
    qCDebug(lcCiv) << "No answer from the radio within" << answerWait().count() << "ms";
    awaitingFence = false;
    fenceOwed = true;
    finish(Outcome::Status::NoAnswer);
}
