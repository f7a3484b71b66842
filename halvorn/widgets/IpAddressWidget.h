#pragma once
// Shows an IPv4 address and edits it in four octet boxes, refusing addresses
// that cannot belong to a device. An address travels as one number whose low
// byte is the first octet.

#include <QMap>
#include <QString>
#include <QWidget>

class QLineEdit;
class QSpinBox;
class QToolButton;

namespace widgets {

class IpAddressWidget : public QWidget {
    Q_OBJECT
public:
    explicit IpAddressWidget(QWidget* parent = nullptr);

    quint32 address() const { return m_address; }
    // The message holds %1, replaced by the dotted address when it is refused.
    void addReservedAddress(quint32 address, const QString& message);
    void setBroadcastAllowed(bool allowed);
    void setSubnetMode(bool subnet);

    static QString dottedText(quint32 address);

public slots:
    void onSetAddress(uint address);
    void onSetEnabled(bool enabled);

signals:
    void ipAddressChanged(uint address);

private slots:
    void on_toolButtonEdit_clicked();
    void on_toolButtonOk_clicked();
    void on_toolButtonCancel_clicked();
    void on_spinBoxIP1_valueChanged(int value);
    void on_spinBoxIP2_valueChanged(int value);
    void on_spinBoxIP3_valueChanged(int value);
    void on_spinBoxIP4_valueChanged(int value);

private:
    bool checkAddress();
    quint32 boxesAddress() const;
    void showDisplay(bool display);

    quint32 m_address = 0;
    bool m_subnet = false;
    bool m_broadcast = false;
    QMap<quint32, QString> m_reserved;

    QWidget* m_display = nullptr;
    QWidget* m_edit = nullptr;
    QLineEdit* m_text = nullptr;
    QToolButton* m_editButton = nullptr;
    QToolButton* m_ok = nullptr;
    QSpinBox* m_boxes[4] = {};
};

} // namespace widgets
