#pragma once
// STAND-INS for the imaging-sonar family until it is built: a head model that
// counts the status records and frames its node hands it and keeps the
// display settings its overlays drive (range and gain, sent on to the sonar
// through its node), its client node, and the group of heads with its member
// set. They carry the family's type
// ids in the catalogue and the factories; the family replaces them when it
// registers its own classes.

#include "devices/base/DeviceBase.h"
#include "devices/base/DeviceStatusHolder.h"
#include "devices/lumora/navigation/TP3S.h"

#include "gui/ClientNode.h"

#include "vqf/SensorDataRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class CTgtImg;

namespace gui {

class LumoraHeadStandIn : public DeviceBase {
    Q_OBJECT
public:
    explicit LumoraHeadStandIn(const DeviceType& type, QObject* parent = nullptr);

    int statusCount() const { return m_statusCount; }
    int frameCount() const { return m_frameCount; }
    int replayedFrameCount() const { return m_replayedFrames; }
    const QByteArray& lastStatus() const { return m_lastStatus; }
    int groupPosition() const { return m_groupPosition; }
    void changeGroupPosition(int head);
    // One replayed frame, kept (copied) as the frame the views show.
    void onSetImage(const CTgtImg& frame);
    const CTgtImg* lastFrame() const { return m_lastFrame.get(); }
    // Changes with every frame kept.
    std::uint64_t frameSerial() const { return m_frameSerial; }
    double rendererValue() const { return m_rendererValue; }

    double range() const { return m_range; }
    int gain() const { return m_gain; }
    const QString& palette() const { return m_palette; }
    // Setting changes: each stores its value and announces it to the node and the views.
    // The range is limited to the model's maximum; ranges of 0 or below change nothing.
    void changeRange(double metres);
    // Stored as whole percent.
    void changeGain(double percent);
    void changePalette(const QString& name);

    // The devices whose position and heading the head takes ("Default" takes
    // the first GPS that reports; the heading source is matched by name).
    void setPositionSources(const QString& gpsSource, const QString& headingSource);
    void setGpsOffsets(const TP3S& offsets) { m_gpsOffsets = offsets; }
    int gpsRecordCount() const { return m_gpsRecords; }
    int compassRecordCount() const { return m_compassRecords; }

    QVariant onGetProperty(gui::EPropertyType key) override;
    // Depth and temperature from the raw words of a sonar's pressure sensor.
    void applyPressureAndTemperature(double rawPressure, double rawTemperature);

public slots:
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    // The sonar status record (message 0 from offset 23), copied. A sonar
    // with a pressure sensor shows its depth gauge and reports depth and
    // temperature.
    void onSetLumoraStatus(QByteArray record);
    // One sonar frame message (type 32), copied.
    void onSetImage(QByteArray frame);
    // Position and heading from other sensors, republished when they come
    // from the chosen sources.
    void onSetGPSRecord(VQF::GpsDataRecord gpsRecord);
    void onSetCompassRecord(VQF::CompassDataRecord compassRecord);

signals:
    void processGPSRec(VQF::GpsDataRecord record, TP3S offsets);
    void processCompassRec(VQF::CompassDataRecord record);
    void recalculateGroupPositions();
    // To the node, which sends them on to the sonar.
    void rangeChanged(double range);
    void gainChanged(ushort gain);
    void showDepthGauge(bool show);

private:
    int m_statusCount = 0;
    int m_frameCount = 0;
    int m_replayedFrames = 0;
    int m_groupPosition = 0;
    QByteArray m_lastStatus;
    std::shared_ptr<const CTgtImg> m_lastFrame;
    std::uint64_t m_frameSerial = 0;
    double m_range = 20.0;
    ushort m_gain;
    int m_frequencyMode = 0;
    double m_rendererValue = 0.0;
    QString m_palette;
    QString m_gpsSource = QStringLiteral("Default");
    QString m_headingSource = QStringLiteral("Compass");
    TP3S m_gpsOffsets;
    int m_gpsRecords = 0;
    int m_compassRecords = 0;
};

class LumoraNodeStandIn : public ClientNode {
    Q_OBJECT
public:
    LumoraNodeStandIn(const DeviceBasePtr& device, rdx::UInt16 nodeID);
    void attach() override;
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

public slots:
    // Sent as the sonar's range (property 1, metres as a 64-bit float).
    void onSetRange(double range);
    // Sent as the sonar's gain (property 2, whole percent as 16 bits).
    void onSetGain(double gain);

signals:
    void setLumoraStatus(QByteArray record);
    void setImage(QByteArray frame);

private:
    DeviceBasePtr m_device;
};

class LumoraGroupStandIn : public DeviceBase {
    Q_OBJECT
public:
    explicit LumoraGroupStandIn(const DeviceType& type, QObject* parent = nullptr);

    DeviceStatus& getStatus() override { return m_holder.status(); }
    void addGroupMember(const DeviceBasePtr& device) override;
    void removeGroupMember(const DeviceBasePtr& device) override;
    const DeviceStatusHolder& holder() const { return m_holder; }

public slots:
    void onSlaveAliveChanged(bool alive) { m_holder.updateAlive(alive); }
    void onSlaveTransmitChanged(bool transmitting) { m_holder.updateTransmitting(transmitting); }
    void onAlertsChanged(const gui::DeviceAlerts& alerts) { m_holder.setAlerts(alerts); }

private:
    DeviceStatusHolder m_holder;
};

// Registers the stand-ins for the imaging-sonar type ids.
void registerLumoraStandIns();

} // namespace gui
