// Any bytes as the XML of a saved scene device and its view's layout: the
// scene's settings node into the scene device, the layout's camera node into
// the free camera. Whatever loads must save again and load to the same tree,
// the seafloor depth must lie in the panel's range, and the camera must stay
// where it can be flown (finite, height, pitch and heading in their ranges).

#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/render/FreeCamera.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr size_t kMaxBytes = 64 * 1024;

std::shared_ptr<gui::DeviceScene> makeScene()
{
    auto scene = std::make_shared<gui::DeviceScene>(
        gui::DeviceType(gui::DeviceScene::kTypeId, QStringLiteral("3D Scene"), QStringLiteral("Scene"), QString(), 1, 1, 8));
    scene->setDeviceID(1);
    return scene;
}

std::string saved(const gui::DeviceScene& scene)
{
    boost::property_tree::ptree node;
    scene.saveSettings(node);
    std::ostringstream out;
    boost::property_tree::write_xml(out, node);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "scene_settings_nodes";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxBytes)
        return 0;
    boost::property_tree::ptree tree;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        boost::property_tree::read_xml(in, tree);
    } catch (const boost::property_tree::xml_parser_error&) {
        return 0;
    }
    const boost::property_tree::ptree& root = tree.get_child("scene", tree);
    const boost::property_tree::ptree& device = root.get_child("device", root);

    const auto scene = makeScene();
    scene->loadSettings(device);
    const std::string first = saved(*scene);
    boost::property_tree::ptree again;
    scene->saveSettings(again);
    const auto reloaded = makeScene();
    reloaded->loadSettings(again);
    if (saved(*reloaded) != first)
        std::abort();
    const double depth = scene->settings().seafloorDepth;
    if (!(depth >= devset::DeviceSceneSettings::kMinSeafloorDepth && depth <= devset::DeviceSceneSettings::kMaxSeafloorDepth))
        std::abort();

    opengl::FreeCamera camera(scene);
    camera.loadSettings(root.get_child("layout", root));
    const app::CLatLong at = camera.position();
    if (!std::isfinite(at.latitude()) || !std::isfinite(at.longitude()) || !std::isfinite(at.altitude()))
        std::abort();
    if (at.altitude() < -300.0 || at.altitude() > 30.0)
        std::abort();
    if (!(std::fabs(camera.pitch()) <= 89.99f + 1e-3f) || !(camera.heading() >= 0.0f && camera.heading() <= 360.0f))
        std::abort();
    return 0;
}
