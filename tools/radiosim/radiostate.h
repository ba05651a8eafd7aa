// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>

// What the simulated IC-705 knows and how it answers CI-V: VFOs A and B, which one is selected,
// split, the transmitter, and the commands Corvane and common rig-control programs use. Pure:
// frames in, frames out. The front-panel operations return the unsolicited frames the radio
// sends for them with CI-V Transceive on.
//
// How the radio behaves, and where that comes from:
// - The selected VFO is the one the radio receives on. With split on it transmits on the other
//   one. Which VFO 25 00 and 25 01 address while it transmits in split is not documented for
//   the IC-705, so the simulator has both behaviours (setSwapsWhenKeyed):
//   - swapping (the default): the transmit VFO becomes the one the radio operates on: 03 and
//     25 00 report it, 25 01 reads and sets the receive VFO, and the knob tunes the uplink.
//     This is what Hamlib found on the IC-7300 (Hamlib issue #1048) and does for every Icom
//     with selected/unselected VFOs: icom_get_vfo_number_x25x26 reverses 25 00 and 25 01 while
//     PTT is on in split.
//   - fixed: keying changes nothing; 25 00 stays the receive VFO and 25 01 the transmit VFO.
//     Hamlib addresses 25 00 and 25 01 so on the radios that name them Main and Sub (IC-7600,
//     IC-7610, IC-7800, IC-785x), with no reversal on PTT; ICOM's CI-V reference for the
//     IC-705 defines 25 00 and 25 01 as the selected and unselected VFO without a word about
//     transmitting.
// - 1C 03 reads the transmit frequency: the other VFO with split on, the operating frequency
//   with split off (IC-705 CI-V reference, command 1C 03).
// - 1C 00 reads and sets the transmit state; the radio never sends it on its own.
// - A/B and a band change send the new operating frequency (00) and then the mode (01).
// - A frequency outside the radio's coverage, or one with a digit that is not decimal, is
//   refused with FA; so is every set while refusing is switched on (a busy or locked radio).
// - CI-V Transceive (menu SET > Connectors > CI-V) is 1A 05 01 31, a boolean (Hamlib's IC-705
//   backend, ic705_extcmds). Off, the radio sends no report of its own: the knob, A/B and band
//   keys change the frequency silently.
// - The radio answers at its CI-V address (A4 unless the operator changed it), and also takes
//   requests sent to the broadcast address 00. Its identity answer carries its model byte, A4
//   for the IC-705, whatever its address (Hamlib's rig_probe reads the model from the data and
//   the address from the frame). Answering requests to 00 is ICOM's broadcast convention, not
//   verified on an IC-705.
// - 23 00 reads the GPS position: 27 BCD bytes, latitude DDMM.MMMM and 01 for north,
//   longitude 0DDDMM.MMMM and 01 for east, altitude in tenths of a metre and 01 below sea
//   level, course, speed, date and UTC (K7MDL's IC-705/IC-905 CI-V decoders; not in Hamlib).
//   Without a fix it is refused.
// - 1A 06 reads and sets the data mode with its filter (00 00 off, 01 01 USB-D on FIL1), 1A 03
//   the width of the filter in use as ICOM's index, which FM does not have (refused), on the
//   operating VFO (Hamlib's icom_get_mode_with_data, icom_get_dsp_flt).
// - Each VFO keeps its own mode, filter and tone settings: 06 sets the operating VFO's mode,
//   26 00 and 26 01 read and set the selected and the other VFO's (mode, data mode, filter);
//   1B 00 (the tone sent, three BCD bytes of tenths of a hertz), 16 42 (tone on) and 16 43
//   (tone squelch on) work on the operating VFO, as on ICOM's radios; 07 B0 makes the other
//   VFO the selected one, settings and all (Hamlib's icom_defs.h: C_SEND_SEL_MODE,
//   C_SET_TONE, S_FUNC_TONE, S_FUNC_TSQL, S_XCHNG).
class RadioState
{
public:
    enum class Vfo { A, B };

    // VFO A, selected, receives `receiveHz`; VFO B holds `transmitHz`.
    RadioState(int receiveHz, int transmitHz, bool split = true);

    // The radio's answers to one whole frame; none for frames not addressed to it.
    QByteArrayList handle(const QByteArray &frame);

    // The tuning knob: moves the frequency the radio operates on.
    QByteArrayList tune(int hz);
    QByteArrayList swapVfos();
    // A band key: the operating VFO jumps to the band's last frequency.
    QByteArrayList changeBand(int hz);
    QByteArrayList setTransmitting(bool on);
    void setSplit(bool on) { split = on; }
    // Whether the transmit VFO becomes the operated one while keyed in split (see above).
    void setSwapsWhenKeyed(bool on) { swapsWhenKeyed = on; }
    void setRefusingSets(bool on) { refusingSets = on; }
    // Whether keying and unkeying send the newly operated frequency (unverified on the IC-705).
    void setAnnouncingPtt(bool on) { announcingPtt = on; }
    void setTransceive(bool on) { transceive = on; }
    // The DATA key: the operating VFO's data mode (D1) on or off.
    void setDataMode(bool on) { operating().data = on ? 0x01 : 0x00; }
    // Where its GPS puts it, or no fix (23 00 is then refused). The answer's layout: see
    // handle().
    void setPosition(double latitudeDeg, double longitudeDeg, double altitudeM)
    {
        position = {latitudeDeg, longitudeDeg, altitudeM};
        hasFix = true;
    }
    // How far the GPS's clock is ahead of this computer's, in ms: its UTC in the answer to
    // 23 00 is this computer's plus that, cut to the whole second as a GPS receiver gives it.
    void setGpsClockAhead(qint64 ms) { gpsAheadMs = ms; }
    // The CI-V address the radio answers at and sends from.
    void setAddress(char civAddress) { address = civAddress; }

    int frequency(Vfo vfo) const { return vfo == Vfo::A ? vfoA : vfoB; }
    struct Settings
    {
        char mode = 0x01; // USB
        char filter = 0x01; // FIL1
        bool toneOn = false;
        bool toneSquelch = false;
        int toneDecihertz = 885;
        char data = 0x00; // the data mode: 00 off, 01 to 03 D1 to D3
        int widthIndex = 34; // ICOM's filter width index: 34 is 3.0 kHz in SSB
    };
    const Settings &settings(Vfo vfo) const { return vfo == Vfo::A ? settingsA : settingsB; }
    Vfo selectedVfo() const { return selected; }
    // The VFO the radio operates on: the selected one, or, on a swapping radio, the transmit VFO
    // while transmitting in split.
    Vfo operatingVfo() const;
    int operatingFrequency() const { return frequency(operatingVfo()); }
    int receiveFrequency() const { return frequency(selected); }
    int transmitFrequency() const
    {
        return split ? frequency(other(selected)) : receiveFrequency();
    }
    bool isSplit() const { return split; }
    bool isTransmitting() const { return transmitting; }

    // The frequencies the IC-705 tunes: 30 kHz to 199.999999 MHz and 400 to 470 MHz.
    static bool inCoverage(qint64 hz);

private:
    static Vfo other(Vfo vfo) { return vfo == Vfo::A ? Vfo::B : Vfo::A; }
    void setFrequency(Vfo vfo, int hz) { (vfo == Vfo::A ? vfoA : vfoB) = hz; }
    QByteArrayList announceOperating(bool withMode) const;
    QByteArray reply(const QByteArray &body) const;
    QByteArray report(const QByteArray &body) const;
    QByteArray ack() const { return reply(QByteArray(1, char(0xFB))); }
    QByteArray refuse() const { return reply(QByteArray(1, char(0xFA))); }
    QByteArrayList set(Vfo vfo, const QByteArray &bcd);

    int vfoA;
    int vfoB;
    Vfo selected = Vfo::A;
    bool split;
    bool transmitting = false;
    bool swapsWhenKeyed = true;
    bool refusingSets = false;
    bool announcingPtt = false;
    bool transceive = true;
    char address = char(0xA4);
    Settings &settingsOf(Vfo vfo) { return vfo == Vfo::A ? settingsA : settingsB; }
    Settings &operating() { return settingsOf(operatingVfo()); }
    QByteArrayList setTone(char sub, const QByteArray &data);

    struct
    {
        double latitude, longitude, altitude;
    } position {0, 0, 0};
    qint64 gpsAheadMs = 0;
    bool hasFix = false;
    QByteArray positionAnswer() const;
    Settings settingsA;
    Settings settingsB;
};
