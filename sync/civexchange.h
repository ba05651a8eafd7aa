// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "civcodec.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class IICOMcomm;

// The one conversation with the radio. Questions are asked in order, a group at a time (a
// group goes out at once: the radio answers in order); each answer is matched to its question
// by what it answers, a NAK answers the question it follows, and the echo of our own requests
// and the radio's own reports are set aside on the way. Owns the only answer timer.
//
// "No answer" means the radio has been silent for the whole wait while an answer was owed: a
// busy line delays answers, it does not lose them. After a wait without an answer the next
// group is fenced: the radio is first asked for its identity, and every answer before that
// one is a late answer to a question given up on, which is dropped rather than taken for a
// newer question's. Owned by the controller; the link is not.
class CivExchange : public QObject
{
    Q_OBJECT

public:
    struct Question
    {
        CivCodec::Command command;
        int value = -1; // for the sets: a frequency in Hz, a mode, a tone, on or off
    };

    struct Outcome
    {
        enum class Status {
            Answered,
            Refused, // the radio answered one of the questions with its NAK
            NoAnswer,
        };
        Status status = Status::NoAnswer;
        QList<CivCodec::Message> answers; // in the order asked, as far as they came
        // The value of the answer of this kind, or -1.
        int value(CivCodec::Kind kind) const;
    };
    using Handler = std::function<void(const Outcome &)>;

    static constexpr std::chrono::milliseconds kDefaultAnswerWait {1000};

    CivExchange(IICOMcomm *link, const CivCodec &codec, QObject *parent = nullptr);

    void setAnswerWait(std::chrono::milliseconds wait) { this->wait = wait; }
    std::chrono::milliseconds answerWait() const { return wait; }

    // Asks `questions` now, or once the groups asked before are answered; `handler` is called
    // once with the outcome (Refused, with nothing sent, for a value the codec cannot build). The link must deliver the radio's frames from the event loop (a
    // serial port does), so that no handler runs inside the call that asked.
    void ask(const QList<Question> &questions, Handler handler);
    // The last word before quitting, which must have reached the radio before its port is
    // closed: forgets everything asked, writes `question` (a key-up), and waits up to `wait`
    // for the radio to say it receives. Nothing else is asked after it.
    void sendNow(const Question &question, std::chrono::milliseconds wait);
    // The state check: split and the transmit state, asked together (the radio answers in
    // order). Nothing that depends on which VFO is selected goes out but right after one.
    static const QList<Question> &stateCheck();
    // Whether anything is asked and not yet answered, or waits to be asked.
    bool busy() const { return !groups.isEmpty(); }
    // The link went down or came up again: nothing asked before is answered any more, and no
    // handler is called for it.
    void clear();

signals:
    // The radio's own report of its operating frequency (the knob, with CI-V Transceive on).
    void reported(int hz);

private:
    struct Group
    {
        QList<Question> questions;
        Handler handler;
        QList<CivCodec::Message> answers;
        bool refused = false;
    };

    void onFrames(const QByteArrayList &frames);
    void take(const QByteArray &frame);
    void sendNext();
    void finish(Outcome::Status status);
    void onSilence();
    // (Re)starts the wait for the radio's next byte.
    void startWaiting();

    IICOMcomm *link;
    CivCodec codec;
    QList<Group> groups; // the first is on the line once `sent`
    bool sent = false;
    bool fenceOwed = false; // a wait went unanswered: fence the next group
    bool awaitingFence = false; // asked for the identity: what comes before it is late
    QTimer answerTimer;
    std::chrono::milliseconds wait = kDefaultAnswerWait;
    QElapsedTimer waiting; // since the wait last started
    bool graceGiven = false;
};
