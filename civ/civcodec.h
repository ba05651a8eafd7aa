// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The one place that knows the byte layout of ICOM's CI-V protocol as the IC-705 speaks it on
// its USB serial port: it builds every frame Corvane sends and recognises every frame it
// understands. A plain value: no I/O, nothing changes after construction.
class CivCodec
{
public:
    CivCodec(quint8 radio, quint8 controller);

    // Frames addressed radio <- controller, and the other way round.
    QByteArray request(const QByteArray &command, const QByteArray &data) const;
    QByteArray reply(const QByteArray &command, const QByteArray &data) const;

    // The fixed frames are built once, by the constructor.
    QByteArray readFrequencyRequest() const { return m_readFrequencyRequest; }
    QByteArray readTxFrequencyRequest() const { return m_readTxFrequencyRequest; }
    QByteArray readIdRequest() const { return m_readIdRequest; }
    QByteArray readTransmitStateRequest() const { return m_readTransmitStateRequest; }
    QByteArray readSplitRequest() const { return m_readSplitRequest; }
    QByteArray setVfoFrequencyRequest(int hz, quint8 vfo) const;
    // 05: sets the operating frequency (the selected VFO).
    QByteArray setOperatingFrequencyRequest(int hz) const;
    // 04: asks for the operating mode and its filter.
    QByteArray readModeRequest() const { return request(QByteArray(1, 0x04), {}); }
    QByteArray idReply() const { return m_idReply; }
    const QByteArray &okReply() const { return m_okReply; }
    const QByteArray &nakReply() const { return m_nakReply; }

    bool matches(const QByteArray &frame, const QByteArray &command, quint8 dataLength) const;

    // Each returns the frequency in Hz the frame carries, or -1 when it is not such a frame or
    // its digits are no valid frequency.
    int frequencyReply(const QByteArray &frame) const;
    int transceiveFrequency(const QByteArray &frame) const;
    int txFrequencyReply(const QByteArray &frame) const;

    // 1 or 0 for the radio's answer to readTransmitStateRequest() (transmitting or not) and to
    // readSplitRequest() (split on or not); -1 when the frame is no such answer.
    int transmitStateReply(const QByteArray &frame) const;
    int splitReply(const QByteArray &frame) const;
    // The answer to readModeRequest(): the mode byte times 256 plus the filter (1 to 3), or -1.
    int modeReply(const QByteArray &frame) const;

    // Whether the frame goes from this controller to the radio: with the radio's CI-V echo-back
    // on, each request comes back once as it was sent.
    bool isRequest(const QByteArray &frame) const;

    int frameOverhead() const { return m_frameOverhead; }

    static QByteArray encodeFrequency(int hz);
    static int decodeFrequency(const QByteArray &data);

private:
    QByteArray frame(char destination, char source, const QByteArray &command,
                     const QByteArray &data) const;
    int frequencyOf(const QByteArray &frame, const QByteArray &command) const;

    QByteArray m_radioAddress;
    QByteArray m_controllerAddress;
    int m_frameOverhead = 0;
    QByteArray m_okReply;
    QByteArray m_readFrequencyRequest;
    QByteArray m_readTxFrequencyRequest;
    QByteArray m_readIdRequest;
    QByteArray m_readTransmitStateRequest;
    QByteArray m_readSplitRequest;
    QByteArray m_nakReply;
    QByteArray m_idReply;
};
