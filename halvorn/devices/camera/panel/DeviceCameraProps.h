#pragma once
// The settings panel of one camera. It holds no settings of its own: every
// change goes at once to the camera model, and the panel reads the settings
// back only to fill its controls, with their signals blocked so that filling
// sends nothing. Which pages it offers follows what the capture device named
// by the camera's video input reports through the capture-device control.
// GUI thread only.

#include "devices/camera/model/CaptureDeviceControl.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/panel/DeviceCameraPropsForm.h"

#include <QList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

namespace gui {

class DeviceList;

class DeviceCameraProps : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDecoderRefreshMs = 1000;

    // `list` may be null (no device list: empty source lists).
    DeviceCameraProps(std::shared_ptr<DeviceCamera> device, CaptureDeviceControl& control, DeviceList* list,
                      QWidget* parent = nullptr);
    ~DeviceCameraProps() override;

    const DeviceCameraPropsForm& form() const { return m_form; }
    bool decoderTimerRunning() const { return m_displayTimer.isActive(); }
    int decoderTimerInterval() const { return m_displayTimer.interval(); }

public slots:
    void refresh();
    void displayTimerEvent();

private:
    using CameraSlot = void (DeviceCamera::*)(int, bool);
    struct Row {
        CameraPropertyRowWidgets widgets;
        PropertyRange range;
        CameraSlot slot = nullptr;
    };

    void bindRow(Row& row);
    void rebuildTabs();
    void setupVideoDecoderPage(const DeviceCameraSettings& settings);
    void setupProcAmpPage(const DeviceCameraSettings& settings);
    void setupCameraControlPage(const DeviceCameraSettings& settings);
    static void applyPropertyRow(Row& row, const devset::CameraPropertySetting& setting);
    void pictureDefaults();
    void cameraControlDefaults();
    void fillHeadingSources();
    void restoreHeadingSelection(const std::string& headingSource);
    void chooseSource(const QString& text, bool heading);
    void fillPositionSources(const QString& keep, bool apply);
    void onDeviceListChanged(const DeviceBasePtr& device);
    void onTabChanged(int index);

    std::shared_ptr<DeviceCamera> m_device;
    CaptureDeviceControl& m_control;
    DeviceList* m_list;
    DeviceCameraPropsForm m_form;
    QTimer m_displayTimer;
    VideoProcAmpRanges m_procAmpRanges;
    CameraControlRanges m_cameraControlRanges;
    TVFormatList m_tvFormats;
    bool m_flipSupported = false;
    QList<DeviceBasePtr> m_sourceDevices;
    std::array<bool, 17> m_unitMask {};
    std::array<Row, 9> m_procAmpRows;
    std::array<Row, 7> m_cameraControlRows;
};

// Registers the panel for the camera's type, over `control` (the kernel's devices when null).
void registerCameraPanel(CaptureDeviceControl* control = nullptr);

} // namespace gui
