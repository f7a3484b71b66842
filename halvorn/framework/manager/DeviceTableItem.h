#pragma once
// One device type's cell in the add-device table.

#include "framework/base/DeviceType.h"

#include <QColor>
#include <QWidget>

namespace gui {

class DeviceTableButton;

class DeviceTableItem : public QWidget {
    Q_OBJECT
public:
    explicit DeviceTableItem(const DeviceType& type, QWidget* parent = nullptr);

    const DeviceType& deviceType() const { return m_type; }
    bool isChecked() const;
    void setChecked(bool checked);
    DeviceTableButton* button() const { return m_button; }

    // The palette's background turned by -15 degrees of hue, lightened by 125.
    static QColor baseColour(const QPalette& palette);

signals:
    void addDevice(gui::DeviceType deviceType);
    void selectChanged();

public slots:
    void on_toolButton_toggled(bool checked);
    void sendAddDevice();

private:
    void applyStyle(bool checked);

    DeviceType m_type;
    QWidget* m_border;
    DeviceTableButton* m_button;
};

} // namespace gui
