/*
 * Keeps two tables of makers, one by device type id and one by view name, and answers each create
 * call by looking up the maker and running it. The register calls must come first, because a type,
 * name or maker that is not in the tables gives null. Creating a device also draws its record from
 * a catalogue built for that call, while the calls that take a device read the type id from it.
 * The predicates at the end use fixed id lists and ignore the tables.
 */
#include "framework/base/DeviceFactory.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/ReleasedAtHome.h"

#include "application/cmdline/RunModes.h"
#include "logger/Log.h"

#include <map>

namespace gui {

namespace {

std::map<int, DeviceFamily>& families()
{
    // Built on first use, so a registration that runs during static initialisation still finds a
    // constructed table.
    static std::map<int, DeviceFamily> table;
    return table;
}

std::map<QString, std::function<QWidget*(QWidget*)>>& views()
{
    static std::map<QString, std::function<QWidget*(QWidget*)>> table;
    return table;
}

// The pointer stays valid while other types are registered, since map nodes do not move, but
// clearDeviceFamilies leaves it dangling. Use it at once and do not keep it.
const DeviceFamily* familyOf(int typeId)
{
    const auto found = families().find(typeId);
    return found == families().end() ? nullptr : &found->second;
}

bool in(int typeId, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (id == typeId)
            return true;
    return false;
}

// Shared by the scene, chart and sonar view predicates below, so an id added here changes all
// three answers.
bool isImagingHead(int t) { return (t >= 11 && t <= 18) || in(t, {38, 41, 50, 56, 60, 64, 65}); }

} // namespace

void registerDeviceFamily(std::initializer_list<int> typeIds, const DeviceFamily& family)
{
    // The whole entry is overwritten, including a panel, camera, renderer or view set on its own
    // before. Register the family first and its separate parts afterwards.
    for (int id : typeIds)
        families()[id] = family;
}

void registerFollowCamera(std::initializer_list<int> typeIds, decltype(DeviceFamily::makeFollowCamera) make)
{
    // An id without an entry gets one here that holds just this maker, so finding a family does
    // not mean that its other makers are set.
    for (int id : typeIds)
        families()[id].makeFollowCamera = make;
}

void registerSceneRenderer(std::initializer_list<int> typeIds, decltype(DeviceFamily::makeSceneRenderer) make)
{
    for (int id : typeIds)
        families()[id].makeSceneRenderer = make;
}

void registerPropertiesPanel(std::initializer_list<int> typeIds, decltype(DeviceFamily::makePanel) make)
{
    for (int id : typeIds)
        families()[id].makePanel = make;
}

void registerDefaultView(std::initializer_list<int> typeIds, decltype(DeviceFamily::makeDefaultView) make)
{
    for (int id : typeIds)
        families()[id].makeDefaultView = make;
}

void registerViewWidget(const QString& name, std::function<QWidget*(QWidget*)> make)
{
    views()[name] = std::move(make);
}

void clearDeviceFamilies()
{
    families().clear();
    views().clear();
}

DeviceBasePtr createDevice(int typeId)
{
    const DeviceFamily* family = familyOf(typeId);
    // The second test catches entries made by the single-part registrations, which have no device
    // maker.
    if (!family || !family->makeDevice) {
        SYS_LOG(warning) << "No device class is known for device type " << typeId << "; no device created";
        return {};
    }
    // The catalogue is built anew for each call, so the record follows the run mode and sonar
    // availability of this moment.
    return releasedAtHome(family->makeDevice(DeviceCatalogue().findType(typeId)));
}

ClientNode* createClientNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
{
    if (!device)
        return nullptr;
    const DeviceFamily* family = familyOf(device->typeId());
    // Calling an empty std::function throws, so the maker is tested before it is run; the other
    // create calls for devices do the same.
    return family && family->makeNode ? family->makeNode(device, nodeID) : nullptr;
}

QWidget* createPropertiesPanel(const DeviceBasePtr& device, QWidget* parent)
{
    if (!device)
        return nullptr;
    const DeviceFamily* family = familyOf(device->typeId());
    return family && family->makePanel ? family->makePanel(device, parent) : nullptr;
}

QObject* createDeviceRenderer(const DeviceBasePtr& device)
{
    if (!device)
        return nullptr;
    const DeviceFamily* family = familyOf(device->typeId());
    return family && family->makeRenderer ? family->makeRenderer(device) : nullptr;
}

std::shared_ptr<views::DeviceSceneRendererBase> createSceneRenderer(const DeviceBasePtr& device)
{
    if (!device)
        return {};
    const DeviceFamily* family = familyOf(device->typeId());
    return family && family->makeSceneRenderer ? family->makeSceneRenderer(device) : nullptr;
}

std::shared_ptr<views::DeviceSceneCamera> createFollowCamera(const DeviceBasePtr& device, const DeviceBasePtr& scene)
{
    if (!device)
        return {};
    const DeviceFamily* family = familyOf(device->typeId());
    // Just the device is checked; an empty scene pointer is passed on to the maker.
    return family && family->makeFollowCamera ? family->makeFollowCamera(device, scene) : nullptr;
}

QWidget* createViewWidget(const QString& name, QWidget* parent)
{
    const auto found = views().find(name);
    // View makers are run without a test for emptiness, so the one registered under the name must
    // be callable.
    return found == views().end() ? nullptr : found->second(parent);
}

QWidget* createDeviceWidget(int typeId, QWidget* parent)
{
    const DeviceFamily* family = familyOf(typeId);
    return family && family->makeDefaultView ? family->makeDefaultView(parent) : nullptr;
}

QString deviceDisplayName(const DeviceBasePtr& device)
{
    if (!device)
        return QString();
    // A device named Sonar with ID 3 gives "Sonar (3)", and with the suffix Bow it gives "Sonar
    // (3) - Bow".
    QString name = device->getDeviceType().name() + QStringLiteral(" (") + QString::number(device->getDeviceID()) +
                   QStringLiteral(")");
    const DeviceFamily* family = familyOf(device->typeId());
    if (family && family->pickerSuffix) {
        const QString suffix = family->pickerSuffix(device);
        if (!suffix.isEmpty())
            name += QStringLiteral(" - ") + suffix;
    }
    return name;
}

bool identifiedAsAhrs(const DeviceBasePtr& device)
{
    const DeviceFamily* family = device ? familyOf(device->typeId()) : nullptr;
    return family && family->identifiedAsAhrs && family->identifiedAsAhrs(device);
}

bool canShowInScene(int t) { return isImagingHead(t) || in(t, {48, 52}); }

bool canShowOnChart(int t) { return isImagingHead(t) || in(t, {7, 24, 34}); }

bool isSonarViewType(int t) { return isImagingHead(t) || in(t, {7, 8, 10, 26}); }

// Ids from 7 to 65 have views unless they are listed: 47 is refused, 48 passes, and 66 fails the
// range test.
bool hasDeviceViews(int t)
{
    if (t < 7 || t > 65)
        return false;
    return !in(t, {9, 19, 20, 21, 22, 23, 27, 29, 30, 35, 37, 42, 44, 45, 46, 47, 53, 54, 55, 59, 63});
}

// Order does not matter and two equal ids also match, so 47 with 47 is a pair as much as 47 with
// 50.
bool isLumora360Pair(int a, int b) { return (a == 47 || a == 50) && (b == 47 || b == 50); }

// The three outputs are written only when the result is true; otherwise the caller's values stay.
// Type 28 gives 0, 3, 5. Type 39 gives 2, 3, 3 in surface mode and 2, 5, 3 without it.
bool defaultOverlayPlacement(int typeId, int& horizontal, int& vertical, int& edge)
{
    constexpr int left = 0, right = 2, top = 3, bottom = 5;
    if (in(typeId, {28, 33, 34, 58})) {
        horizontal = left;
        vertical = top;
        edge = bottom;
        return true;
    }
    if (in(typeId, {39, 40, 51})) {
        horizontal = right;
        vertical = app::getSurfaceMode() ? top : bottom;
        edge = top;
        return true;
    }
    return false;
}

} // namespace gui
