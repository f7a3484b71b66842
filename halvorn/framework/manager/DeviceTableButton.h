#pragma once
// The large toggle button of one device type; a double-click adds the type at once.

#include <QToolButton>

namespace gui {

class DeviceTableButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace gui
