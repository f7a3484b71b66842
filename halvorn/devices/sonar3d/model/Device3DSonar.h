#pragma once
// The model of a 3-D sonar (type 62): the display settings of its point view
// (camera kind, point display kind, aggregation cell size, sprite size and
// transparency, shadows, survey mode), the palette its points are coloured
// with and the fixed geographic origin of the view. It owns no data stream;
// the panel, the renderer, the view and its cameras meet through its signals.
// GUI thread only.

#include "framework/base/DeviceBase.h"

#include "application/geodesy/ChartTypes.h"
#include "application/geodesy/GeoPosition.h"
#include "devicesettings/SceneSettings.h"

#include <QString>

#include <array>

namespace gui {

class Device3DSonar : public DeviceBase {
    Q_OBJECT
public:
    static constexpr int kTypeId = 62;
    static constexpr const char* kDefaultPalette = "Spectrum";
    static constexpr const char* kPaletteKey = "palette";
    // Property ids this device answers.
    static constexpr int kPropertyTransmitting = 1;
    static constexpr int kPropertyPalette = 28;
    static constexpr int kPropertyToolType = 30;
    static constexpr int kPropertyRelayed = 34;
    // The limits the panel offers; a loaded project is held to them.
    static constexpr float kMinVoxelSize = 0.01f;
    static constexpr float kMaxVoxelSize = 5.0f;
    static constexpr float kMinSpriteSize = 0.01f;
    static constexpr float kMaxSpriteSize = 0.5f;

    explicit Device3DSonar(const DeviceType& type, QObject* parent = nullptr);
    ~Device3DSonar() override;

    devset::Device3DSonarSettings& settings() { return m_settings; }
    const devset::Device3DSonarSettings& settings() const { return m_settings; }
    const app::GeoPosition& origin() const { return m_origin; }
    // Heading, pitch and roll in degrees; the sonar is not turned.
    const std::array<double, 3>& attitude() const { return m_attitude; }
    const QString& paletteName() const { return m_palette; }

    bool hasStatus() const override { return false; }
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

public slots:
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    QVariant onGetProperty(gui::EPropertyType key) override;
    void onDeviceRemoved(gui::DeviceBasePtr) {}

signals:
    void voxelSizeUpdated(float size);
    void configureSettings(devset::Device3DSonarSettings settings);
    void resetCamera();
    void cameraTypeUpdated(devset::Device3DSonarSettings::ECameraType cameraType);
    void cameraLocationUpdated(app::CLatLong location, double heading);

private:
    void keepSettingsInRange();

    devset::Device3DSonarSettings m_settings;
    app::GeoPosition m_origin;
    std::array<double, 3> m_attitude{{0.0, 0.0, 0.0}};
    QString m_palette = QString::fromLatin1(kDefaultPalette);
};

} // namespace gui
