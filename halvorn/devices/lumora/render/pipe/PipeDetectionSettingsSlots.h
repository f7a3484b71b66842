#pragma once
// The sonar model's pipe-detection setting changes: each stores the value,
// announces it (the display relays its layout on setPipeDetectionSettings)
// and re-applies the tracker parameters to a running pipe tracker. The model
// owns one and forwards its slots here; GUI thread only.

#include "devices/lumora/render/pipe/PipeDetectionTypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace opengl {

// The running pipe tracker, when there is one.
class PipeTrackerLink {
public:
    virtual ~PipeTrackerLink() = default;
    // Parameters with their region pointed at the gate, and the mounting transform.
    virtual void setParameters(const PipeDisplaySettings& parameters) = 0;
};

class PipeDetectionSettingsSlots : public QObject {
    Q_OBJECT
public:
    static constexpr int ePropertyPipeGraphic = 67;
    static const char* const kWarningTitle;
    static const char* const kWarningText;

    // warn shows the modal "Not enough points!" box (the model passes one
    // that opens it; tests count the calls).
    explicit PipeDetectionSettingsSlots(std::function<void()> warn, QObject* parent = nullptr);

    PipeDisplaySettings& settings() { return m_settings; }
    const QColor& targetColour() const { return m_targetColour; }
    void setTracker(PipeTrackerLink* tracker) { m_tracker = tracker; }

    // The pipe template image's path in the template folder; false when the
    // folder or the file is missing.
    static bool writeTemplateImage(const QString& templateFolder, QString& path);

public slots:
    void onSetPipeDetectionDisplay(bool displayPipeGraphic);
    void onSetPipeDetectionDisplayUTC(bool displayUTC);
    void onSetPipeDetectionHistogram(uint histogramSize);
    void onSetPipeDetectionMethod(int method);
    void onSetPipeDetectionParameters(double pipeOD, int method);
    void onSetPipeDetectionTargetColour(QColor newColor);

signals:
    void propertyChanged(int key, QVariant value);
    void pipeGraphicToggled(bool enabled);
    void updated();
    void setPipeDetectionSettings(opengl::PipeDisplaySettings settings);
    void setDetectedTargetsColour(QColor colour);

private:
    std::function<void()> m_warn;
    PipeDisplaySettings m_settings;
    QColor m_targetColour = Qt::red;
    PipeTrackerLink* m_tracker = nullptr;
};

} // namespace opengl
