/*
 * Stands in for real devices so that a view can be driven without hardware or real drawing. Calls
 * from the view land in public vectors or a shared marker log, in call order, for a test to read
 * back. In the other direction a test emits a fake's signals itself, as nothing here emits them. A
 * RendererFamilies object has to exist before a view asks for a device's renderer.
 */
#pragma once
// Device models for the sonar view's tests: a sonar with the imaging sonar's
// view signals and capabilities that records what reaches it, a sonar group,
// and a device family that gives each sonar a recording renderer.

#include "devices/lumora/views/SonarViewDevice.h"

#include "opengl/render/tests/RecordingRenderer.h"
#include "opengl/sonar/tests/FakeGeoRef.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QVector3D>

#include <set>
#include <utility>
#include <vector>

namespace views {
namespace test {

class FakeSonar : public gui::DeviceBase, public SonarCapabilities {
    Q_OBJECT
public:
    explicit FakeSonar(int type, std::set<int> features = {})
        : gui::DeviceBase(gui::DeviceCatalogue().findType(type)), m_features(std::move(features))
    {
    }
    bool supportsFeature(int capability) const override { return m_features.count(capability) > 0; }

    void onSetProperty(gui::EPropertyType key, QVariant value) override { properties.emplace_back(key, value); }
    void onSetTargetsInView(bool inView, bool tracked) override { targetsInView.emplace_back(inView, tracked); }
    // Only the first of the three vectors is kept; a test cannot check the other two here.
    void onSetCursorCoordinateOutput(QVector3D rel1, QVector3D, QVector3D) override { cursorOutputs.push_back(rel1); }

    // The property key is stored as a plain int beside its value. Repeated sets of one key each
    // add an entry.
    std::vector<std::pair<int, QVariant>> properties;
    std::vector<std::pair<bool, bool>> targetsInView;
    std::vector<QVector3D> cursorOutputs;

signals:
    void showDepthGauge(bool show);
    void setMountingMode(int mode);
    void imageReceived(const CTgtImg& image);
    void newImageUpdate();
    void pipeGraphicToggled(bool enabled);
    void setFreezeDisplay(bool enabled);

private:
    std::set<int> m_features;
};

class FakeGroup : public gui::DeviceBase, public SonarGroupMembers {
    Q_OBJECT
public:
    FakeGroup() : gui::DeviceBase(gui::DeviceCatalogue().findType(47)) {}
    bool contains(const gui::DeviceBasePtr& device) const override
    {
        // Members match by pointer identity, so another device of the same type is not contained.
        // An empty group contains nothing.
        for (const auto& member : members)
            if (member == device)
                return true;
        return false;
    }
    std::vector<gui::DeviceBasePtr> members;
};

class FakeScanningSonar : public gui::DeviceBase, public opengl::GeoRefSource {
    Q_OBJECT
public:
    FakeScanningSonar(int type, int mode, opengl::test::MarkerLog& log)
        : gui::DeviceBase(gui::DeviceCatalogue().findType(type)), m_mode(mode), m_log(log)
    {
    }
    std::unique_ptr<opengl::GeoRefMarkers> createGeoRefMarkers() override
    {
        ++m_log.created;
        return std::make_unique<opengl::test::FakeMarkers>(m_log);
    }
    int positionReferenceMode() const override { return m_mode; }

signals:
    void enableGeoRefMarkers(bool enable);

private:
    int m_mode;
    // Held by reference: the log must outlive this device and the markers made from it.
    opengl::test::MarkerLog& m_log;
};

inline std::shared_ptr<FakeSonar> sonar(int type, std::set<int> features = {})
{
    return std::make_shared<FakeSonar>(type, std::move(features));
}

// Every sonar-view type and the group types get a recording renderer while
// the object lives; the registrations go with it.
class RendererFamilies {
public:
    RendererFamilies()
    {
        gui::DeviceFamily family;
        // One family serves every type, so the type is read from the device when its renderer is
        // made: a device of type 14 gets the string "14".
        family.makeRenderer = [](const gui::DeviceBasePtr& device) -> QObject* {
            auto* renderer = new opengl::test::RecordingRenderer(QString::number(device->typeId()), 0, nullptr);
            // Spans x from -50 to 50 and y from 0 to 100.
            renderer->box = QRectF(-50, 0, 100, 100);
            return renderer;
        };
        // Both ends count, giving 66 registrations.
        for (int type = 0; type <= 65; ++type)
            gui::registerDeviceFamily({type}, family);
    }
    // The clearing is not limited to this object's own registrations, so lifetimes of two such
    // objects must not overlap. Copying is deleted for the same reason: a destroyed copy would
    // clear the families still in use.
    ~RendererFamilies() { gui::clearDeviceFamilies(); }
    RendererFamilies(const RendererFamilies&) = delete;
    RendererFamilies& operator=(const RendererFamilies&) = delete;
};

} // namespace test
} // namespace views
