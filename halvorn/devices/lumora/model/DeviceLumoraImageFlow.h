#pragma once
// The components one imaging-sonar model owns for its frames and what it
// makes of them: the image path (validation, rates, display filters), the
// target tracking control, the acoustic zoom, the diver menu and exchanges
// and the data outputs. The model's image slots call them one line each;
// this object builds them and joins their signals to the model's.
// GUI thread, except the tracker's results (see LumoraTrackingControl).

#include "devices/lumora/diver/DiverExchange.h"
#include "devices/lumora/model/DiverRecorder.h"
#include "devices/lumora/diver/DiverMenu.h"
#include "devices/lumora/imagepath/ImagePath.h"
#include "devices/lumora/outputs/LumoraDataOutputs.h"
#include "devices/lumora/tracking/LumoraTrackingControl.h"
#include "devices/lumora/zoom/AcousticZoom.h"

#include <QDateTime>
#include <QTimer>

#include <chrono>

#include <functional>
#include <memory>

namespace gui {

class DeviceLumora;

// Keys the image flow announces through propertyChanged.
namespace lumoraimagekeys {
enum : int {
    ChirpMode = 11,
    ChirpActive = 12,
    AcousticZoomArea = 14,
    Aperture = 16,
    HighFrequencyActive = 47,
    ViewProperty50 = 50,
    ViewProperty51 = 51,
    ViewProperty52 = 52,
    ViewProperty53 = 53,
    Brightness = 81,
};
} // namespace lumoraimagekeys

// What each tracking result tells the views and renderers; emitted on the
// tracker's worker thread, so GUI-thread receivers get queued copies.
class LumoraTrackingEvents : public QObject {
    Q_OBJECT
signals:
    void setTargetTrackingStatus(gui::lumora::TargetTracking::TargetTrackingStatus status);
    void sendKorrantCount(gui::lumora::KorrantTargetCount counts);
};

class DeviceLumoraImageFlow {
public:
    using Recorder = LumoraDiverRecorder;

    explicit DeviceLumoraImageFlow(DeviceLumora& model);
    ~DeviceLumoraImageFlow();
    DeviceLumoraImageFlow(const DeviceLumoraImageFlow&) = delete;
    DeviceLumoraImageFlow& operator=(const DeviceLumoraImageFlow&) = delete;

    ::lumora::ImagePath& path() { return m_path; }
    const ::lumora::ImagePath& path() const { return m_path; }
    lumora::LumoraTrackingControl& tracking() { return *m_tracking; }
    ::lumora::AcousticZoom& zoom() { return m_zoom; }
    const ::lumora::AcousticZoom& zoom() const { return m_zoom; }
    ::lumora::DiverMenu& diverMenu() { return *m_diverMenu; }
    ::lumora::DiverExchange& diverExchange() { return m_exchange; }
    lumora::LumoraDataOutputs& outputs() { return *m_outputs; }
    QTimer& diverMenuTimer() { return m_diverMenuTimer; }
    LumoraTrackingEvents& trackingEvents() { return m_trackingEvents; }

    // Display options of the next frames.
    ::lumora::ImageOptions& options() { return m_options; }
    const ::lumora::ImageOptions& options() const { return m_options; }
    int mountingMode() const { return m_mountingMode; }
    void setMountingMode(int mode) { m_mountingMode = mode; }
    const QMatrix4x4& mountingTransform() const { return m_mounting; }
    // Also handed to the tracking: the pipe tracker tests its gate in the mounted frame.
    void setMountingTransform(const QMatrix4x4& transform);

    // The frame the views draw: with the filters on, the image of the first
    // non-zero level (averaging, movement, persistence: the only one
    // computed), else the current image; null before the first frame.
    const CTgtImg* imageToShow() const;

    // Trackers are made by the factory the program installs; none without it.
    void setTrackerFactory(lumora::TargetTrackingFactory factory) { m_trackerFactory = std::move(factory); }
    // The recording control every sonar's diver menu drives (DeviceLumora::setDiverRecorder).
    static Recorder& recorder();
    // The clocks of the tracked-target sentence: its local time and the age
    // of the last tracking result; the system's until set.
    void setOutputClocks(std::function<QDateTime()> localTime, std::function<std::chrono::steady_clock::time_point()> steady)
    {
        m_localTime = std::move(localTime);
        m_steadyClock = std::move(steady);
    }
    // Every imaging sonar's image flow, in the order the models were made.
    static std::vector<DeviceLumoraImageFlow*> all();

    // The live frame the node handed over last (its buffers are reused for the next).
    CTgtImg liveFrame;
    // Pings the window received but no view drew, told at most twice a second.
    std::uint64_t pingsNotDrawn = 0;
    std::uint64_t pingsReplacedBeforeTaken = 0;   // of pingsNotDrawn
    std::uint64_t pingsNotDrawnTold = 0;
    std::uint64_t notDrawnSerial = ~std::uint64_t(0);   // the image a view last told it did not paint
    QTimer pingsNotDrawnTell;

    // What the frame last announced.
    bool chirpActive = false;
    bool chirpModeChanged = false;
    bool highFrequencyActive = false;
    bool frequencyModeChanged = false;

    // The hand controller steers only the sonar of the selected view; the
    // view controller tells which device that is (none until it does).
    void setSelectedViewDevice(std::function<std::uint32_t()> selected) { m_selectedDevice = std::move(selected); }
    bool isSelectedDevice(std::uint32_t deviceId) const { return m_selectedDevice && m_selectedDevice() == deviceId; }

    // Current tracking-text inputs from the model (device id, transmitting, routing).
    void refreshTrackingTextSource();

private:
    class DiverHost;
    void announce(int key, const QVariant& value);
    // The diver menu writes the field itself: none of setSosMode's updates follow.
    void setSosModeField(int mode);

    DeviceLumora& m_model;
    ::lumora::ImagePath m_path;
    ::lumora::ImageOptions m_options;
    int m_mountingMode = 0;
    QMatrix4x4 m_mounting;
    lumora::TargetTrackingFactory m_trackerFactory;
    LumoraTrackingEvents m_trackingEvents;
    std::function<std::uint32_t()> m_selectedDevice;
    std::function<QDateTime()> m_localTime;
    std::function<std::chrono::steady_clock::time_point()> m_steadyClock;
    std::unique_ptr<lumora::LumoraTrackingControl> m_tracking;
    ::lumora::AcousticZoom m_zoom;
    std::unique_ptr<DiverHost> m_diverHost;
    std::unique_ptr<::lumora::DiverMenu> m_diverMenu;
    QTimer m_diverMenuTimer;
    ::lumora::DiverExchange m_exchange;
    std::unique_ptr<lumora::LumoraDataOutputs> m_outputs;
};

} // namespace gui
