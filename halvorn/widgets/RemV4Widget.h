#pragma once
// The table in which the user routes a device's data outputs: one row per
// output slot, each with port (a serial port, "UDP" or "<None>"), baud rate,
// output mode, output format and Off/On. The widget keeps its own copy of the
// routing, keeps each row consistent, refuses what an output cannot carry and
// emits the whole routing after every change.

#include "devicesettings/OutputRouting.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QTableWidget;

namespace widgets {

class RemV4Widget : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxRows = 4;
    enum Kind : int { kindPositioning = 0, kindPositioningShort = 1, kindAltimeter = 2, kindBarometer = 3, kindImagingSonar = 4 };
    enum Column : int { columnPort, columnBaud, columnMode, columnFormat, columnEnable, columnCount };

    explicit RemV4Widget(QWidget* parent = nullptr);

    // The serial port names (the device controller's, "<None>" first) and the
    // ports other devices already use; call refreshRows after a change.
    void setPortNames(const QStringList& comPorts, const QStringList& portsInUse);
    // Rebuilds every row. The shared port is the serial port on which another
    // imaging sonar already sends its PKRVTR sentence; a PKRVTR output on it
    // must use its baud rate. Returns true when it changed a baud rate in
    // `routing`.
    bool setRouting(int kind, int rowCount, devset::OutputRouting& routing, bool pkrvtrAllowed,
                    const QString& sharedPort, int sharedBaud);
    void refreshRows();

    const devset::OutputRouting& routing() const { return m_routing; }
    int rowCount() const { return m_rowCount; }
    QComboBox* box(int row, Column column) const;

signals:
    void setRemV4Output(devset::OutputRouting remv4Cfg);
    void displayPKRVTR(bool display);
    void displayUDPPort(bool display);
    void setUDPEnabled(bool isEnabled);

public slots:
    void TableWidgetItemChanged(int idx);

protected:
    // A critical message box titled "Unsupported Selection".
    virtual void showRefusal(const QString& text);

private:
    void fillPortBox(int row, bool forceUdp);
    void fillBaudBox(int row, bool withRates);
    void showRouting();
    void emitState();
    void onEnableChanged(int row, int idx);
    // False when the choice was refused.
    bool onPortChanged(int row, int idx);
    void onFormatChanged(int row, int idx);
    void refuse(int row, const QString& text);
    static QString serialRefusal();
    static QString udpRefusal();
    QString currentText(int row, Column column) const;

    QTableWidget* m_table = nullptr;
    devset::OutputRouting m_routing;
    int m_rowCount = 2;
    int m_kind = kindImagingSonar;
    QStringList m_modeNames;
    QStringList m_formatNames;
    QStringList m_comPorts;
    QStringList m_portsInUse;
    QString m_sharedPort;
    bool m_sharedPortSet = true;
    int m_sharedBaud = 0;
    bool m_pkrvtrAllowed = true;
};

// The output format names a device kind offers; empty for an unknown kind.
QStringList outputFormatNames(int kind, bool pkrvtrAllowed);

} // namespace widgets

Q_DECLARE_METATYPE(devset::OutputRouting)
