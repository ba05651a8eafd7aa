// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "corvane.h"
#include "corvanegui.h"
#include "ic705serial.h"
#include "messagecapture.h"
#include "radioframes.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

// The Doppler rule in exact integers (C++ division truncates toward zero), not the program's
// floating-point formula.
inline int doppler(int nominalRx, int nominalTx, int rx)
{
    return int(nominalTx - qint64(nominalTx) * (qint64(rx) - nominalRx) / nominalRx);
}

// FE FE A4 E0 25 01 <frequency> FD, spelled out here rather than by the codec.
inline QByteArray setUplink(int hz)
{
    return QByteArray::fromHex("fefea4e02501") + RadioFrames::bcd(hz) + QByteArray::fromHex("fd");
}

// Corvane's window, controller and link (serial, or network) in this process, composed as main() composes
// them, on one named port or on the ports a lister gives, as an operator sees and works it.
struct Operator
{
    explicit Operator(const QString &port, quint8 civAddress = 0xA4)
        : Operator(onlyPort(port, civAddress), civAddress)
    { }
    // Takes `link`.
    explicit Operator(IICOMcomm *link, quint8 civAddress = 0xA4)
        : link(link)
        , controller(std::make_unique<Corvane>(link, civAddress))
        , window(std::make_unique<CorvaneGui>(controller.get()))
    {
        controller->setTiming(quickTiming());
        controller->init();
        window->show();
        // The window comes first; the search for the radio runs from the event loop.
        QTRY_VERIFY(!status().isEmpty());
        if (find<QPushButton>("syncButton")->isEnabled())
            QTRY_VERIFY(spin("nominalTxFrequency") > 0);
    }
    // The program's waits, but for those that only cost the suite time: the key-up is looked
    // for and the uplink read back sooner. A radio is still given a whole second to answer.
    static Corvane::Timing quickTiming()
    {
        Corvane::Timing timing;
        timing.keyUpWatch = std::chrono::milliseconds(20);
        timing.readBackRest = std::chrono::milliseconds(20);
        return timing;
    }
    static IC705Serial *onlyPort(const QString &port, quint8 civAddress = 0xA4)
    {
        auto *link = new IC705Serial;
        link->useOnlyPort(port);
        link->useRadioAddress(civAddress);
        return link;
    }
    void pressSync()
    {
        click("syncButton");
        QTRY_VERIFY(!find<QPushButton>("readNominalButton")->isEnabled()
                    || !find<QPushButton>("syncButton")->isChecked());
    }
    bool tracking() const { return find<QPushButton>("syncButton")->isChecked(); }
    bool buttonsEnabled() const
    {
        return find<QPushButton>("syncButton")->isEnabled()
                && find<QPushButton>("readNominalButton")->isEnabled();
    }
    template<typename T> T *find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QString status() const { return window->statusBar()->currentMessage(); }
    double spin(const char *name) const { return find<QDoubleSpinBox>(name)->value(); }
    void click(const char *name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }

    MessageCapture log;
    std::unique_ptr<IICOMcomm> link;
    std::unique_ptr<Corvane> controller;
    std::unique_ptr<CorvaneGui> window;
};
