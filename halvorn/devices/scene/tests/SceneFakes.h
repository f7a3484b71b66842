/*
 * Lets tests check what the scene renderer calls, and in which order, without drawing anything.
 * The sub-renderer adds one word to a list for each GL hook called on it, and the camera counts
 * events and keeps the seconds of each update. Both report fixed values taken from the constructor
 * or written in the code.
 */
#pragma once
// A scene sub-renderer and a follow camera that record what the scene
// renderer asks of them.

#include "views/scene/DeviceSceneCamera.h"
#include "views/scene/DeviceSceneRendererBase.h"

#include <QStringList>

#include <vector>

namespace scenetest {

class RecordingSubRenderer : public views::DeviceSceneRendererBase {
public:
    RecordingSubRenderer(gui::DeviceBasePtr device, int layer) : DeviceSceneRendererBase(std::move(device)), m_layer(layer) {}
    void initialiseGL(opengl::GLContext&) override { calls << "init"; }
    void cleanup(opengl::GLContext&) override { calls << "cleanup"; }
    void prepare(opengl::GLContext&, const app::GeoPosition&) override { calls << "prepare"; }
    void draw(opengl::GLContext&, const app::GeoPosition&, const QMatrix4x4&, const QMatrix4x4&) override
    {
        calls << "draw";
    }
    void drawOverlay(opengl::GLContext&, const app::GeoPosition&, const QMatrix4x4&, const QMatrix4x4&, int) override
    {
        calls << "overlay";
    }
    void finish(opengl::GLContext&) override { calls << "finish"; }
    int sceneLayer() const override { return m_layer; }

    // One word per call, oldest first, over all frames; nothing here empties it, so a count covers
    // the object's whole life.
    QStringList calls;

private:
    int m_layer;
};

class RecordingCamera : public views::DeviceSceneCamera {
public:
    RecordingCamera(gui::DeviceBasePtr scene, app::CLatLong at) : DeviceSceneCamera(std::move(scene)), m_at(at) {}
    bool handleInputEvent(QEvent*) override
    {
        // Any event counts, whatever its type, and false is returned for each.
        ++inputs;
        return false;
    }
    app::CLatLong position() const override { return m_at; }
    float heading() const override { return 12.0f; }
    void matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize&) override
    {
        // The eye sits at the origin looking along -z, with a 70-degree vertical view and aspect 1
        // whatever size is passed.
        view.setToIdentity();
        projection.setToIdentity();
        projection.perspective(70.0f, 1.0f, 0.1f, 1000.0f);
    }
    CameraType cameraType() const override { return eFollowCamera; }
    void update(float seconds) override { updates.push_back(seconds); }
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    std::vector<float> updates;
    int inputs = 0;
    int loads = 0;

private:
    app::CLatLong m_at;
};

} // namespace scenetest
