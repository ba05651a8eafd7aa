// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>

// The simulator's own reading and writing of CI-V frames. Written apart from Corvane's codec on
// purpose: a simulator that shared the program's codec would agree with any fault in it.
namespace RadioFrame {

constexpr char kPreamble = char(0xFE);
constexpr char kEnd = char(0xFD);
constexpr char kRadio = char(0xA4);
constexpr char kController = char(0xE0);
constexpr char kBroadcast = char(0x00);
constexpr char kOk = char(0xFB);
constexpr char kNak = char(0xFA);

// FE FE <to> <from> <body> FD, where the body is the command, any sub-command and the data.
QByteArray make(char to, char from, const QByteArray &body);
// From the radio to the controller, and from the radio to everybody (unsolicited).
QByteArray answer(const QByteArray &body);
QByteArray broadcast(const QByteArray &body);
QByteArray ok();
QByteArray nak();

// A frequency in Hz as five packed-BCD bytes, least significant digit pair first:
// 435,300,000 Hz is 00 00 30 35 04.
QByteArray bcd(qint64 hz);
// The inverse; -1 when a nibble is no decimal digit or there are not five bytes.
qint64 fromBcd(const QByteArray &bytes);

// Takes the whole frames (FE FE ... FD) off the front of `buffer`, keeping an unfinished one.
// Bytes outside frames are dropped; so is a frame that grows past any CI-V frame's size.
QByteArrayList takeFrames(QByteArray &buffer);

} // namespace RadioFrame
