#pragma once
// The strip of device tiles: one per enabled, visible device, the first
// listed device rightmost, scrolled with arrow buttons when they do not fit.

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceType.h"

#include <QWidget>

class QHBoxLayout;
#include <QMenu>
class QScrollArea;
class QToolButton;

namespace gui {

class DeviceController;

class CarouselWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumStripWidth = 384;

    explicit CarouselWidget(DeviceController* controller, QWidget* parent = nullptr);

    void rebuild();
    void updateArrows();
    QHBoxLayout* tileRow() const { return m_row; }

signals:
    void addViewsToMenu(gui::DeviceBasePtr devicePtr, QMenu* pMenu);
    void addDeviceAsView(gui::DeviceBasePtr devicePtr, bool isOverlay);
    // Relayed from the tiles.
    void openProperties(gui::DeviceBasePtr devicePtr);
    void addNewDeviceView(gui::DeviceBasePtr devicePtr);
    void removeDeviceView(gui::DeviceBasePtr devicePtr);

public slots:
    void onDeviceListChanged(gui::DeviceBasePtr device);
    void onAddDevice(gui::DeviceType type);
    void onAddViewsToMenu(gui::DeviceBasePtr devicePtr, QMenu* pMenu);
    void onAddDeviceAsView(gui::DeviceBasePtr devicePtr, bool isOverlay);
    void onDeviceEnableChanged(bool enabled);
    void on_navigatePrevious_clicked();
    void on_navigateNext_clicked();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();

    DeviceController* m_controller;
    QWidget* m_contents = nullptr;
    QHBoxLayout* m_row = nullptr;
    QScrollArea* m_scroll = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
};

} // namespace gui
