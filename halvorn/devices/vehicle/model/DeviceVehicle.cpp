/*
 * Keeps a vehicle's settings, source choices and 3-D model list, and moves them between the
 * project, the disk and the connected device. Model files are read and written on a disk worker:
 * loadSettings, loadBinary and importModel each queue an entry in m_incoming, post the work, and
 * hand the result to attach, which removes the entry and extends the list. Until then saveSettings
 * and collectAuxiliaryFiles add the queued models to what they report, so a save in between loses
 * none. Source changes are stored in m_settings first and then sent by sendConfiguration, which
 * stays silent while the device is not alive.
 */
#include "devices/vehicle/model/DeviceVehicle.h"

#include "framework/base/DeviceStatus.h"
#include "devices/vehicle/model/VehicleModelFiles.h"
#include "devices/vehicle/step/StepConversionWindow.h"

#include "application/cmdline/RunModes.h"
#include "application/project/AppProjects.h"
#include "application/project/ProjectSettings.h"
#include "application/threading/DiskWork.h"
#include "devicesettings/ModelConfigFormat.h"

#include "logger/Log.h"

#include <boost/property_tree/ptree.hpp>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <map>
#include <fstream>
#include <sstream>
#include <ostream>

// Clears the whole slot and copies at most its size less one, so the name always ends in a zero
// and no bytes of an earlier, longer name remain. Longer text is cut without notice.
void Processor::setConfigName(char (&slot)[VLBVConfig::kNameBytes], const std::string& text)
{
    std::memset(slot, 0, sizeof slot);
    std::memcpy(slot, text.data(), std::min(text.size(), sizeof slot - 1));
}

namespace gui {

namespace {

// Where a new vehicle is until a position source reports: the scene's own default place.
constexpr double kDefaultLatitude = 57.15;
constexpr double kDefaultLongitude = -2.08;

constexpr int kPropertyShowDepthAsText = 93;

// The model list's node in a vehicle's settings node, and its entries' keys.
const std::string kModelsPath = std::string(devset::DeviceVehicleSettings::kNodeName) + ".seabotix_gui_config.models";
constexpr const char* kModelPrefix = "model_";
constexpr const char* kModelCount = "model_count";

// The count's key begins with the same prefix as the entries, so it has to be excluded by name:
// "model_0" is an entry, "model_count" is not. Searching backwards from position 0 can only match
// at the start of the key.
bool isModelEntry(const std::string& key) { return key.rfind(kModelPrefix, 0) == 0 && key != kModelCount; }

} // namespace

// One batch of models under way. It is shared, as const, between m_incoming and the completion
// callback of its disk work, and attach finds it again by its address. The kind decides whether
// parents are shifted when the batch joins the list.
struct DeviceVehicle::IncomingModels {
    enum class Kind { stored, block, import };
    Kind kind = Kind::stored;
    // The project's model entries as it holds them (stored).
    boost::property_tree::ptree stored;
    // The block's or the imported models as they are saved meanwhile, never
    // handed to the worker (block, import).
    std::vector<devset::VellmoraModelPtr> models;
};

DeviceVehicle::DeviceVehicle(const DeviceType& type, VehicleSurroundings surroundings, QObject* parent)
    : DeviceGeneric(type, parent), m_surroundings(std::move(surroundings))
{
    // Qt needs these types registered by name before it can carry them through queued connections.
    // Registering them again for each further vehicle is harmless.
    qRegisterMetaType<rdx::UInt16>("rdx::UInt16");
    qRegisterMetaType<VQF::VLBVControlsRecord>("VQF::VLBVControlsRecord");
    qRegisterMetaType<Processor::VLBVConfig>("Processor::VLBVConfig");
    qRegisterMetaType<gui::VehicleSonarFields>("gui::VehicleSonarFields");
    qRegisterMetaType<gui::VehicleSonarStatus>("gui::VehicleSonarStatus");
    qRegisterMetaType<gui::VehicleNavFix>("gui::VehicleNavFix");
    qRegisterMetaType<VQF::CompassDataRecord>("VQF::CompassDataRecord");
    qRegisterMetaType<VQF::GpsDataRecord>("VQF::GpsDataRecord");
    qRegisterMetaType<VQF::AltimeterDataRecord>("VQF::AltimeterDataRecord");
    qRegisterMetaType<VQF::AltimeterDataRecordMk2>("VQF::AltimeterDataRecordMk2");
    qRegisterMetaType<VQF::DepthDataRecord>("VQF::DepthDataRecord");
    qRegisterMetaType<VQF::DuskfinBathyRec>("VQF::DuskfinBathyRec");
    qRegisterMetaType<devset::VehicleGuiConfig>("devset::VehicleGuiConfig");
    m_position.setLatLong(app::CLatLong(kDefaultLatitude, kDefaultLongitude, 0.0));
    connectListedDevices();
}

DeviceVehicle::~DeviceVehicle()
{
    // The window has no parent and does not delete itself on closing, so it is deleted here. The
    // guarded pointer is null if it was never created or has already gone, and deleting null does
    // nothing.
    delete m_conversionWindow.data();
}

StepConversionWindow* DeviceVehicle::conversionWindow() const { return m_conversionWindow.data(); }

QString DeviceVehicle::modelsFolder() const
{
    // The folder name is appended without a separator, so the data location has to end with one.
    // The program folder has no trailing slash, which is why its users add "/" themselves.
    return m_surroundings.modelsFolder ? m_surroundings.modelsFolder()
                                       : app::getDataLocation() + QStringLiteral("Models");
}

QString DeviceVehicle::programFolder() const
{
    return m_surroundings.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : m_surroundings.programFolder;
}

QString DeviceVehicle::shippedModelsFolder() const { return programFolder() + QStringLiteral("/models"); }

namespace {

// The program's main window, which announces its closing with closing().
QWidget* closingMainWindow()
{
    // The window is recognised by its base class and its signal through the meta-object, so this
    // code needs no knowledge of its concrete class. The first match wins; with none the result is
    // null and no closing connection is made.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QMainWindow") && top->metaObject()->indexOfSignal("closing()") >= 0)
            return top;
    return nullptr;
}

} // namespace

void DeviceVehicle::convertStepFile(const QString& path)
{
    // The converter path, time limit and folder opener are fixed when the window is first created;
    // later conversions reuse that window and its settings.
    if (!m_conversionWindow) {
        StepConversionWindow::Settings settings;
        settings.converter = m_surroundings.stepConverter.isEmpty()
                                 ? programFolder() + QStringLiteral("/Meshforge/Meshforge")
                                 : m_surroundings.stepConverter;
        if (m_surroundings.stepTimeLimitMs > 0)
            settings.timeLimitMs = m_surroundings.stepTimeLimitMs;
        settings.openFolder = m_surroundings.openFolder;
        m_conversionWindow = new StepConversionWindow(std::move(settings));
        // Closing must only hide the window, because later calls convert in the same one and the
        // destructor deletes it.
        m_conversionWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // The window has no parent: it goes when the main window does.
    if (QWidget* main = closingMainWindow())
        connect(main, SIGNAL(closing()), this, SLOT(onClosing()), Qt::UniqueConnection);
    m_conversionWindow->convert(path);
}

void DeviceVehicle::onClosing()
{
    // Only a top-level window is closed; one placed inside another widget is left to that widget.
    if (m_conversionWindow && m_conversionWindow->isWindow())
        m_conversionWindow->close();
}

Processor::VLBVConfig DeviceVehicle::configuration() const
{
    Processor::VLBVConfig config;
    // The loop runs over the settings' flags, so the configuration's array must have at least as
    // many places.
    for (std::size_t i = 0; i < m_settings.flags.size(); ++i)
        config.flags[i] = m_settings.flags[i];
    Processor::setConfigName(config.headingSource, m_settings.headingSource);
    Processor::setConfigName(config.pitchRollSource, m_settings.pitchRollSource);
    Processor::setConfigName(config.depthSource, m_settings.depthSource);
    Processor::setConfigName(config.altitudeSource, m_settings.altitudeSource);
    Processor::setConfigName(config.lumoraSource, m_settings.lumoraSource);
    Processor::setConfigName(config.gpsSource, m_settings.gpsSource);
    config.modemSource = static_cast<std::int32_t>(m_settings.modemSource);
    return config;
}

std::vector<VehicleSurroundings::ListedDevice> DeviceVehicle::listedDevices() const
{
    // Calling an empty std::function throws, so a vehicle without a device list gets an empty one
    // instead.
    return m_surroundings.listedDevices ? m_surroundings.listedDevices()
                                        : std::vector<VehicleSurroundings::ListedDevice>();
}

void DeviceVehicle::connectListedDevices()
{
    // The old connections are dropped before the present list is connected, so a device that left
    // the list no longer reports label changes, and one that stayed is connected once. The vehicle
    // itself is left out.
    for (const QMetaObject::Connection& connection : m_labelConnections)
        disconnect(connection);
    m_labelConnections.clear();
    for (const VehicleSurroundings::ListedDevice& listed : listedDevices())
        if (listed.device && listed.device.get() != this)
            m_labelConnections.push_back(connect(listed.device.get(), &DeviceBase::deviceLabelChanged, this,
                                                 &DeviceVehicle::onDeviceLabelChanged, Qt::UniqueConnection));
}

bool DeviceVehicle::outlandMode() const { return app::getOutlandMode(); }

const app::GeoPosition& DeviceVehicle::getScenePosition()
{
    // The height follows from depth and altitude at the time of the call, and the stored position
    // is rewritten only when it differs. Latitude and longitude stay as they are. Since this
    // changes m_position, position() also returns the new height afterwards.
    const double z = vehicle::sceneHeight(m_depth, m_altitude);
    const app::CLatLong& at = m_position.position();
    if (z != at.altitude())
        m_position.setLatLong(app::CLatLong(at.latitude(), at.longitude(), z));
    return m_position;
}

// ---- settings ------------------------------------------------------------------

void DeviceVehicle::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    // Has to come before saveIncoming, which looks up the model list in the node and throws if it
    // is not there.
    m_settings.save(node);
    saveIncoming(node);
    boost::property_tree::ptree state;
    state.put("lat", m_position.position().latitude());
    state.put("lng", m_position.position().longitude());
    state.put("xrot", m_pitch);
    state.put("yrot", m_heading);
    state.put("zrot", m_roll);
    state.put("depth", m_depth);
    state.put("alt", m_altitude);
    node.put_child("vehicle_state", state);
    node.put("alt_mk2_selected", m_altimeterMk2);
}

void DeviceVehicle::saveIncoming(boost::property_tree::ptree& node) const
{
    // A save before the disk worker is done keeps what is on its way: the
    // stored entries as the project held them, a block's or an import's
    // models as they will join the list.
    if (m_incoming.empty())
        return;
    // This reference stays valid while entries are added below it, and numbering continues from
    // the list's own count. With two models in the list and three stored entries under way, the
    // new keys are model_2 to model_4 and the final count is 5.
    boost::property_tree::ptree& list = node.get_child(kModelsPath);
    auto count = list.get<std::uint32_t>(kModelCount, 0);
    const auto append = [&](const std::vector<const boost::property_tree::ptree*>& entries) {
        for (const boost::property_tree::ptree* entry : entries)
            list.add_child(kModelPrefix + std::to_string(count++), *entry);
    };
    for (const IncomingPtr& incoming : m_incoming) {
        if (incoming->kind == IncomingModels::Kind::stored) {
            append(devset::storedModelEntries(incoming->stored));
            continue;
        }
        devset::VehicleGuiConfig config;
        // Taken anew for each batch, so a block's parents also count past the batches queued
        // before it.
        const auto first = static_cast<std::int32_t>(count);
        for (const devset::VellmoraModelPtr& model : incoming->models) {
            if (!model)
                continue;
            // The shift is made on a copy, because attach later shifts the original; changing that
            // here would move its parents twice. With two entries before the block, parent 0 is
            // saved as 2, while -1 stays -1.
            auto copy = std::make_shared<devset::VellmoraModel>(*model);
            if (incoming->kind == IncomingModels::Kind::block && copy->parent >= 0)
                copy->parent += first;
            config.models.push_back(std::move(copy));
        }
        boost::property_tree::ptree saved;
        config.save(saved);
        // The entries are pointers into the local tree, so they must be copied into the list
        // before that tree goes out of scope.
        append(devset::storedModelEntries(saved.get_child("seabotix_gui_config.models")));
    }
    // Written last, when all batches have been numbered; put replaces the count saved with the
    // list.
    list.put(kModelCount, count);
}

void DeviceVehicle::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    // The models' files are read on the disk worker; the rest of the settings here.
    boost::property_tree::ptree rest = node;
    // The model list is cut out of a copy of the node, so loading the other settings does not open
    // model files on the GUI thread. The erase cannot miss its parent node, as the list was just
    // found beneath it.
    auto incoming = std::make_shared<IncomingModels>();
    if (const auto list = rest.get_child_optional(kModelsPath)) {
        incoming->stored = *list;
        rest.get_child(std::string(devset::DeviceVehicleSettings::kNodeName) + ".seabotix_gui_config")
            .erase("models");
    }
    m_settings.load(rest);
    vehicle::refuseBadParents(models());
    if (const auto state = node.get_child_optional("vehicle_state")) {
        app::CLatLong at;
        // A latitude or longitude that set refuses gives the default place. A missing one counts
        // as 0.0, not as the default.
        if (!at.set(state->get("lat", 0.0), state->get("lng", 0.0), 0.0))
            at = app::CLatLong(kDefaultLatitude, kDefaultLongitude, 0.0);
        m_position.setLatLong(at);
        // A missing depth or altitude keeps the value the vehicle already has.
        m_depth = state->get("depth", m_depth);
        m_altitude = state->get("alt", m_altitude);
    }
    if (const auto mk2 = node.get_optional<bool>("alt_mk2_selected"))
        m_altimeterMk2 = *mk2;
    // Need not wait for the models, as the configuration carries only flags and sources.
    sendConfiguration();

    if (devset::storedModelEntries(incoming->stored).empty())
        return;
    // Queued before the work is posted, so there is no moment at which a save would miss these
    // models.
    m_incoming.push_back(incoming);
    // Model files are looked for where this installation keeps them, so a
    // project from another machine or folder finds its models.
    boost::property_tree::ptree entries;
    // The list is put back under its full path, because the worker reads it with the same settings
    // loader that expects it there.
    entries.put_child(kModelsPath, incoming->stored);
    auto loaded = std::make_shared<std::vector<devset::VellmoraModelPtr>>();
    // The worker gets copies of the entries and folders and never touches the vehicle. The guarded
    // pointer turns the completion into nothing if the vehicle was deleted meanwhile.
    app::diskwork::post(
        [entries, loaded, folder = modelsFolder(), program = programFolder()]() mutable {
            vehicle::resolveStoredModelFiles(entries, folder, program);
            devset::DeviceVehicleSettings read;
            read.load(entries);
            *loaded = std::move(read.guiConfig.models);
        },
        [self = QPointer<DeviceVehicle>(this), incoming, loaded] {
            if (self)
                self->attach(*incoming, std::move(*loaded));
        });
}

void DeviceVehicle::attach(const IncomingModels& incoming, std::vector<devset::VellmoraModelPtr> arrived)
{
    // Removed even when nothing arrived, or a failed import would go on being saved. The caller's
    // own shared pointer keeps the batch alive after this.
    m_incoming.erase(std::remove_if(m_incoming.begin(), m_incoming.end(),
                                    [&](const IncomingPtr& waiting) { return waiting.get() == &incoming; }),
                     m_incoming.end());
    if (arrived.empty())
        return;
    // A block's parents count within the block; appended, they count from its first model.
    const auto first = static_cast<std::int32_t>(models().size());
    for (devset::VellmoraModelPtr& model : arrived) {
        if (incoming.kind == IncomingModels::Kind::block && model && model->parent >= 0)
            model->parent += first;
        models().push_back(std::move(model));
    }
    // Checked once the whole batch is in the list, because a parent may stand later in the batch
    // than its child.
    if (incoming.kind != IncomingModels::Kind::import)
        vehicle::refuseBadParents(models());
    if (incoming.kind == IncomingModels::Kind::block)
        SYS_LOG(debug) << "Legacy VLM data found";
    emit modelListUpdated();
}

void DeviceVehicle::saveBinary(std::ostream& out) const
{
    // Written as single bytes, so the output does not depend on the machine's byte order.
    const char header[4] = {4, 0, 0, 0};
    out.write(header, sizeof header);
}

void DeviceVehicle::loadBinary(std::istream& in)
{
    // A stream that cannot be read, or one that holds no models, leaves the list and the queue
    // unchanged.
    std::vector<devset::VellmoraModelPtr> read;
    if (!devset::readModelConfig(in, read) || read.empty())
        return;
    auto incoming = std::make_shared<IncomingModels>();
    incoming->kind = IncomingModels::Kind::block;
    // Shares the models with this batch, while the worker receives separate copies. A save can
    // therefore read these originals while the files are being written.
    incoming->models = read;
    // The worker writes copies: first those of the list's models still
    // without their file, in list order, then the block's; their paths are
    // given to the originals here once written.
    std::vector<std::weak_ptr<devset::VellmoraModel>> waiting;
    auto copies = std::make_shared<std::vector<devset::VellmoraModelPtr>>();
    for (const devset::VellmoraModelPtr& model : models()) {
        // Picks models that have geometry, indices or vertices, but no file; one with neither has
        // nothing to write. The weak pointer lets such a model disappear if it is removed from the
        // list meanwhile.
        if (model && model->file.empty() && !(model->indices.empty() && model->vertices.empty())) {
            waiting.push_back(model);
            copies->push_back(std::make_shared<devset::VellmoraModel>(*model));
        }
    }
    // A null model keeps its place as a null, so positions in the copies still match those in the
    // block.
    for (const devset::VellmoraModelPtr& model : read)
        copies->push_back(model ? std::make_shared<devset::VellmoraModel>(*model) : nullptr);
    m_incoming.push_back(incoming);
    app::diskwork::post([copies, folder = modelsFolder()] { vehicle::writeEmbeddedModels(*copies, folder); },
                        [self = QPointer<DeviceVehicle>(this), incoming, waiting, copies] {
                            if (!self)
                                return;
                            // One index runs through both groups in the order they were copied.
                            // With two waiting models and a block of three, copies 0 and 1 belong
                            // to the list and 2 to 4 to the block. It must advance even for a
                            // model that has gone, or later files would go to the wrong models.
                            std::size_t at = 0;
                            for (const std::weak_ptr<devset::VellmoraModel>& listed : waiting) {
                                const devset::VellmoraModelPtr model = listed.lock();
                                const devset::VellmoraModelPtr& written = (*copies)[at++];
                                // Gone from the list, or given a file meanwhile: left as it is.
                                if (model && model->file.empty())
                                    model->file = written->file;
                            }
                            std::vector<devset::VellmoraModelPtr> arrived = incoming->models;
                            for (const devset::VellmoraModelPtr& model : arrived) {
                                const devset::VellmoraModelPtr& written = (*copies)[at++];
                                if (model && written)
                                    model->file = written->file;
                            }
                            self->attach(*incoming, std::move(arrived));
                        });
}

void DeviceVehicle::collectAuxiliaryFiles(std::map<std::string, std::string>& files, const std::string& prefix) const
{
    // With nothing under way the settings answer directly. Otherwise a scratch save is made and
    // read back, so the keys carry the same numbers as in a real save, for instance one ending in
    // ".model_2.file".
    if (m_incoming.empty()) {
        m_settings.guiConfig.collectModelFiles(files, prefix);
        return;
    }
    // With the models on their way, under the keys a save gives them now.
    boost::property_tree::ptree saved;
    m_settings.save(saved);
    saveIncoming(saved);
    for (const auto& entry : saved.get_child(kModelsPath)) {
        const auto file = entry.second.get_optional<std::string>("file");
        if (isModelEntry(entry.first) && file && !file->empty())
            files[prefix + "." + kModelsPath + "." + entry.first + ".file"] = *file;
    }
}

bool DeviceVehicle::importModel(const QString& path)
{
    // Only the extension is looked at, in any case, so "Hull.VLM" passes. A true result means that
    // reading was started; whether it worked is known only in the completion below.
    if (QFileInfo(path).suffix().toLower() != QLatin1String("vlm"))
        return false;
    auto incoming = std::make_shared<IncomingModels>();
    incoming->kind = IncomingModels::Kind::import;
    // Saved meanwhile under the name the file will give it.
    auto shown = std::make_shared<devset::VellmoraModel>();
    shown->file = path.toStdString();
    // The name ends at the first dot: "rov.v2.vlm" becomes "rov".
    shown->name = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0).toStdString();
    incoming->models.push_back(std::move(shown));
    m_incoming.push_back(incoming);
    // Stays null unless the worker loads the file; the completion tells success from failure by
    // that.
    auto read = std::make_shared<devset::VellmoraModelPtr>();
    app::diskwork::post(
        [read, file = path.toStdString()] {
            auto model = std::make_shared<devset::VellmoraModel>();
            if (model->loadFile(file))
                *read = std::move(model);
        },
        [self = QPointer<DeviceVehicle>(this), incoming, read, path] {
            if (!self)
                return;
            if (!*read)
                SYS_LOG(warning) << "The model file " << path.toStdString() << " could not be read";
            else
                (*read)->file = path.toStdString();
            // A failed read hands over an empty list, which still takes the batch out of the queue
            // but adds no model and emits no signal.
            self->attach(*incoming, *read ? std::vector<devset::VellmoraModelPtr>{*read}
                                          : std::vector<devset::VellmoraModelPtr>());
        });
    return true;
}

QByteArray DeviceVehicle::modelConfigFileBytes() const
{
    std::ostringstream out(std::ios::binary);
    if (!devset::writeModelConfig(out, m_settings.guiConfig.models))
        return {};
    const std::string bytes = out.str();
    // Built from pointer and size, because the binary data may contain zero bytes.
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

// ---- connection ------------------------------------------------------------------

void DeviceVehicle::selectVehiclePort()
{
    // Outside outland mode the stored port is used as it is. In outland mode a stored "<None>" is
    // followed by a selection of "N/A", while the setting itself keeps "<None>".
    selectPort(m_settings.port, m_settings.baudRate);
    if (outlandMode() && m_settings.port == "<None>")
        selectPort("N/A", m_settings.baudRate);
}

void DeviceVehicle::onConnectedToNode()
{
    emit propertyChanged(kPropertyShowDepthAsText, m_settings.guiConfig.showDepthAsText);
    if (typeId() == kTypeVlbv) {
        selectPort(m_settings.port, m_settings.baudRate);
    } else {
        // The data manager is dropped as depth source for types other than kTypeVlbv. The setting
        // is written directly, so this neither counts as a choice by the user nor sends a
        // configuration.
        if (m_settings.depthSource == kDataManager)
            m_settings.depthSource = "None";
        if (outlandMode())
            selectVehiclePort();
        else
            selectPort("N/A", m_settings.baudRate);
    }
    onNodeAdded();
}

void DeviceVehicle::onSetConnectionPort(std::string connectionPort)
{
    if (connectionPort == m_settings.port)
        return;
    // Stored before any selection, because selectVehiclePort reads the port from the settings. A
    // kTypeVehicle device outside outland mode remembers the port but selects "N/A".
    m_settings.port = connectionPort;
    if (outlandMode())
        selectVehiclePort();
    else if (typeId() == kTypeVehicle)
        selectPort("N/A", m_settings.baudRate);
    else
        selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceVehicle::onPortsUpdated(QStringList ports)
{
    // Other types outside outland mode stay on "N/A", so a changed port list does not concern
    // them.
    if (typeId() != kTypeVlbv && !outlandMode())
        return;
    takeOfferedPorts(ports, m_settings.port);
    emit portsUpdated(ports);
    selectVehiclePort();
}

void DeviceVehicle::onSetBaudRate(int baudRate)
{
    m_settings.baudRate = baudRate;
    emit setBaudRate(baudRate);
}

void DeviceVehicle::sendConfiguration()
{
    // While the device is not alive the change is not queued; it stays in m_settings and goes out
    // whole with the next configuration sent.
    if (getStatus().isAlive())
        emit configureSeabotixVLBV(configuration());
}

void DeviceVehicle::onConfigureVehicleGui(devset::VehicleGuiConfig vehicleGuiConfig)
{
    // Replaces the complete view configuration, including the model list, so references into the
    // old list become invalid. Batches under way are not touched and join the new list. The signal
    // carries the member, as the parameter has been moved from.
    m_settings.guiConfig = std::move(vehicleGuiConfig);
    emit configureVehicleGui(m_settings.guiConfig);
}

// ---- sources ------------------------------------------------------------------

void DeviceVehicle::setSource(std::string& slot, bool& chosen, const std::string& source)
{
    // Common path of the source setters. The slot must be one of m_settings' names and be written
    // first, since sendConfiguration builds its message from there. The chosen mark is set even
    // when the same source is picked again.
    slot = source;
    chosen = true;
    sendConfiguration();
}

void DeviceVehicle::onSetHeadingSource(std::string source) { setSource(m_settings.headingSource, m_headingChosen, source); }

void DeviceVehicle::onSetPitchRollSource(std::string source)
{
    setSource(m_settings.pitchRollSource, m_pitchRollChosen, source);
}

void DeviceVehicle::onSetDepthSource(std::string source) { setSource(m_settings.depthSource, m_depthChosen, source); }

void DeviceVehicle::onSetAltitudeSource(std::string source)
{
    setSource(m_settings.altitudeSource, m_altitudeChosen, source);
}

void DeviceVehicle::onSetGPSSource(std::string source) { setSource(m_settings.gpsSource, m_gpsChosen, source); }

void DeviceVehicle::onSetLumoraSource(std::string lumoraSource)
{
    setSource(m_settings.lumoraSource, m_lumoraChosen, lumoraSource);
}

// An index of -1 is stored as 4294967295 and becomes -1 again when configuration() casts it back.
void DeviceVehicle::onSetModemSource(int index) { m_settings.modemSource = static_cast<std::uint32_t>(index); }

void DeviceVehicle::onSetShowDepthTextOnly(bool enabled)
{
    m_settings.guiConfig.showDepthAsText = enabled;
    emit propertyChanged(kPropertyShowDepthAsText, enabled);
}

QVariant DeviceVehicle::onGetProperty(gui::EPropertyType key)
{
    if (key == kPropertyShowDepthAsText)
        return m_settings.guiConfig.showDepthAsText;
    return DeviceGeneric::onGetProperty(key);
}

void DeviceVehicle::onSetAttachToNode(rdx::UInt16 nodeID) { emit attachToNode(nodeID); }

void DeviceVehicle::onDeviceAdded()
{
    // Connected before the signal, so label changes of the new device are already followed when
    // listeners react.
    connectListedDevices();
    emit deviceListChanged();
}

void DeviceVehicle::onDeviceLabelChanged(QString label, QString oldLabel)
{
    // An empty old label names no device and would otherwise match sources that are empty.
    if (oldLabel.isEmpty())
        return;
    const std::string oldSuffix = labelSuffix(oldLabel).toStdString();
    const std::string oldWhole = oldLabel.toStdString();
    const QString newSuffix = labelSuffix(label);
    // A source may hold the old suffix or the whole old label; both are replaced by the new
    // suffix, or by the whole label if it has none.
    const std::string renamed = (newSuffix.isEmpty() ? label : newSuffix).toStdString();
    for (std::string* source : {&m_settings.headingSource, &m_settings.pitchRollSource, &m_settings.depthSource,
                                &m_settings.altitudeSource, &m_settings.lumoraSource, &m_settings.gpsSource}) {
        if (*source != oldSuffix && *source != oldWhole)
            continue;
        *source = renamed;
        // Sent once per matching source, so a device that gives both heading and depth causes two
        // configurations, and the last one carries both new names.
        sendConfiguration();
    }
}

void DeviceVehicle::onNodeAdded()
{
    static const char* const kCandidates[] = {"GPS",   "Compass", "ZephalNav", "Bathy",
                                              "Depth", "Lumora",  "Altimeter", "KA200/500 + AHRS"};
    // Asks for attachment to the nodes of devices whose display name contains one of the words,
    // case-sensitively. The vehicle itself and devices without a bound node (255) are passed over.
    for (const VehicleSurroundings::ListedDevice& listed : listedDevices()) {
        if (!listed.device || listed.device.get() == this || listed.nodeId == 255)
            continue;
        const QString name = listed.device->displayName(false);
        for (const char* candidate : kCandidates) {
            if (name.contains(QLatin1String(candidate))) {
                emit attachToNode(listed.nodeId);
                // One match is enough: a name containing both "GPS" and "Compass" is attached
                // once.
                break;
            }
        }
    }
}

void DeviceVehicle::onGenericNodeAdded(ushort nodeID)
{
    // Here the name is not checked; any node with a real number is attached.
    if (nodeID != 255)
        emit attachToNode(nodeID);
}

bool DeviceVehicle::sourceNamesDevice(const std::string& source, const DeviceBasePtr& device) const
{
    // The device must not be null. Its present name is compared, so this relies on
    // onDeviceLabelChanged having carried renames over into the sources.
    const QString name = device->displayName(false);
    return source == name.toStdString() || source == device->labelSuffix(name).toStdString();
}

} // namespace gui
