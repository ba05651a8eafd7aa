#pragma once

class QSerialPort;

// Whether an open serial port's line has hung up for good (the device unplugged, the radio
// switched off, the far end of a pseudo-terminal closed), as opposed to a read that failed
// once because another program took the bytes first. Unix asks the port's descriptor; where
// that cannot be asked, every failed read counts as a hang-up.
class LineState
{
public:
    static bool hungUp(QSerialPort &port);
};
