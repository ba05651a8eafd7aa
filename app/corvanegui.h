#pragma once

#include <QMainWindow>
#include <QString>

class Corvane;
class IICOMcomm;
namespace Ui {
class CorvaneGui;
}

// Corvane's only window: the receive and transmit panels with the nominal frequencies the
// operator sets and the actual ones the radio reports, "Get" and the sync button between them.
// Owns its form and the sync controller.
class CorvaneGui : public QMainWindow
{
    Q_OBJECT

public:
    // `link` is handed to the controller, which owns it; without one the controller looks for
    // an IC-705 on the serial ports. Start-up, including that search, runs in here.
    explicit CorvaneGui(QWidget *parent = nullptr, IICOMcomm *link = nullptr);
    ~CorvaneGui() override;

    // 145,800,000 Hz reads 145.800.00: megahertz, kilohertz and tens of hertz, ten characters
    // for the display's ten digits.
    static QString formatFrequency(int hz);

private slots:
    void on_syncButton_toggled(bool checked);
    void onInitDone(bool success, QString message);
    void onActualRxFrequencyChanged();
    void onActualTxFrequencyChanged();
    void onNominalRxFrequencyChanged();
    void onNominalTxFrequencyChanged();
    void on_readNominalButton_clicked();
    void onConnectionLost(QString message);

private:
    void fitFontToForm();
    bool formTextsFit() const;

    Ui::CorvaneGui *form = nullptr;
    Corvane *controller = nullptr;
};
