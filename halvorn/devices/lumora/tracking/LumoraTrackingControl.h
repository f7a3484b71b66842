#pragma once
// The imaging-sonar model's target tracking: which tracker runs, its
// parameters and options, the frames it is fed (one in flight, one
// waiting, the oldest waiting frame dropped), and what the model derives
// from each result: Korrant category counts, the tracking text of the data
// output and the too-close alert.
//
// Slots run on the GUI thread; results arrive on the tracker's worker.
// Locks: m_handoff (frames in flight) and m_textMutex (what the tracking
// text is built from) are never held together and never across a call out.

#include "devices/lumora/tracking/TargetTracking.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QColor>
#include <QMatrix4x4>
#include <QString>

#include <deque>
#include <mutex>
#include <optional>
#include <set>

namespace gui {
class DeviceAlerts;
}

namespace gui::lumora {

struct AreaDefinition {
    std::vector<app::Vec3> points;
    bool enabled = false;
    bool active = false;
    QColor colour = Qt::red;
};

class LumoraTrackingControl {
public:
    static constexpr int kTooCloseAlert = 13;
    static constexpr std::size_t kInFlightBound = 1;

    struct Hooks {
        TargetTrackingFactory factory;
        // GUI thread.
        std::function<void()> applyAreaDefinitionTool;
        std::function<void(bool)> setTargetTrackingState;
        std::function<void(const QColor&)> setDetectedTargetsColour;
        std::function<void(bool)> setPipeDetectionTrackingActive;
        std::function<void(bool)> pipeDetectionChanged;   // propertyChanged(ePropertyPipeDetection)
        std::function<void(bool)> pipeGraphicChanged;     // propertyChanged(ePropertyPipeGraphic)
        std::function<void(const QString&)> postNotification;
        std::function<void(unsigned)> trackingSensitivityChanged;
        std::function<void(const TemplateImage&)> setTemplateImage;
        // setPipeDetectionSettings with the gate just changed.
        std::function<void(const AreaDefinition&)> setPipeDetectionGate;
        gui::DeviceAlerts* alerts = nullptr;
        // Tracker's worker thread: the model forwards these as queued signals.
        std::function<void(const TargetTracking::TargetTrackingStatus&)> setTargetTrackingStatus;
        std::function<void(const KorrantTargetCount&)> sendKorrantCount;
        std::function<void(const QString&)> trackingText;
    };

    // What the tracking text is built from; set by the model on the GUI thread.
    struct TextSource {
        unsigned deviceId = 0;
        bool transmitting = false;
        bool serialOutput = false;   // hasSerialRemV4Output
        unsigned frame = 0;          // PKRVTR frame: non-zero maps through the mounting transform
        QMatrix4x4 mounting;
    };

    explicit LumoraTrackingControl(Hooks hooks);
    ~LumoraTrackingControl();
    LumoraTrackingControl(const LumoraTrackingControl&) = delete;
    LumoraTrackingControl& operator=(const LumoraTrackingControl&) = delete;

    // The sonar's mounting transform; a running pipe tracker takes it at once.
    void setMountingTransform(const QMatrix4x4& transform);

    bool trackingEnabled() const { return m_enabled; }
    int trackingType() const { return m_type; }
    bool hasTracker() const { return m_tracker != nullptr; }
    const TrackerParameters& pipeDetectionParameters() const { return m_pipe; }
    const TrackerParameters& clickAndTrackParameters() const { return m_click; }
    const TrackerParameters& korrantParameters() const { return m_korrant; }
    const QColor& clickAndTrackColour() const { return m_clickColour; }
    const QColor& pipeDetectionColour() const { return m_pipeColour; }
    bool showDetectedTargets() const { return m_showDetected; }
    unsigned trackingMode() const { return m_mode; }
    unsigned matchTemplateMethod() const { return m_matchMethod; }
    bool selectingTemplate() const { return m_selectTemplate; }
    bool pipeGraphic() const { return m_pipeGraphic; }
    const AreaDefinition& trackingArea() const { return m_trackingArea; }
    const AreaDefinition& pipeDetectionGate() const { return m_gate; }
    const TemplateImage& templateImage() const { return m_template; }
    void setTextSource(const TextSource& source);

    void onSetTargetTrackingState(bool enabled);
    void onSetTargetTrackingType(int type);
    void onSetClickAndTrackParameters(const TrackerParameters& parameters);
    void onSetKorrantParameters(const TrackerParameters& parameters);
    void onSetPipeDetectionParameters(const TrackerParameters& parameters);
    void onSetTargetTrackingMode(unsigned index);
    void onSetShowDetectedTargets(bool show);
    void onSetMatchTemplateMethod(unsigned index);
    void onSetSelectTemplate(bool selectTemplate, const CTgtImg* currentImage,
                             const std::function<bool(const app::Vec3&, int&, int&)>& toPixel);
    void onSetSelectTarget(const CTgtImg& currentImage, const QPointF& trackerPoint);
    void onChangeActiveTrackingState();
    void onSetDetectedTargetsColour(const QColor& colour);
    void onSetTargetsColour(const QColor& colour);
    void onSetKorrantAlertDistance(bool tooClose);
    void onSetAreaDefinitionPoints(const std::vector<app::Vec3>& points);
    // The tracking area while a template is being selected, else the pipe-detection gate.
    AreaDefinition& editedArea() { return m_selectTemplate ? m_trackingArea : m_gate; }
    void setPipeGraphic(bool on) { m_pipeGraphic = on; }
    void setPipeDetectionColour(const QColor& colour) { m_pipeColour = colour; }
    void adjustTrackingSensitivity(int delta);

    // A displayed frame: posted when the tracker has room, else it waits.
    void onHandleImage(const CTgtImg& image);
    // A tracker's result (its worker thread).
    void onTargetTrackingStatus(TargetTracking::TargetTrackingStatus& status);

    // The template from the two-corner tracking area over the current
    // image; `toPixel` maps a world point to (range line, beam) or fails
    // when the point lies outside the image.
    bool selectTemplateFromArea(const CTgtImg& image, const std::function<bool(const app::Vec3&, int&, int&)>& toPixel);

private:
    void discardTracker();
    TrackerParameters* blockFor(int type);
    QString buildTrackingText(const TargetTracking::TargetTrackingStatus& status);

    Hooks m_hooks;
    std::unique_ptr<TargetTracking> m_tracker;
    int m_trackerType = -1;
    bool m_enabled = false;
    int m_type = ClickAndTrack;
    TrackerParameters m_click;
    TrackerParameters m_pipe;
    TrackerParameters m_korrant;
    QColor m_clickColour = Qt::green;
    QColor m_pipeColour = Qt::red;
    bool m_showDetected = false;
    unsigned m_mode = 0;
    unsigned m_matchMethod = 0;
    bool m_selectTemplate = false;
    bool m_resumeAfterTemplate = false;
    bool m_pipeGraphic = false;
    TemplateImage m_template;
    AreaDefinition m_trackingArea;
    AreaDefinition m_gate;
    QMatrix4x4 m_mounting;

    std::mutex m_handoff;
    TargetTracking* m_current = nullptr;   // the tracker the ids belong to
    std::set<std::uint32_t> m_inFlight;
    std::deque<CTgtImg> m_waiting;
    std::uint32_t m_nextId = 0;

    std::mutex m_textMutex;
    TextSource m_text;
};

} // namespace gui::lumora
