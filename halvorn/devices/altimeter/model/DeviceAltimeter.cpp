/*
 * Models an altimeter of either generation: it keeps the settings, takes in readings and
 * configuration reports, and passes them on through signals. Readings come from the node's slots
 * or from processGenericData() and end in takeReading() or takeReadingMk2(), which update the
 * status first. A second-generation unit is asked for its configuration, and m_configReceived
 * holds back whole records until onProcessAltimeterCfg() has laid the program's own fields over
 * the first report. Several values live both in m_settings and in m_settings.config;
 * configuration() and copyModelFieldsFrom() carry them across.
 */
#include "devices/altimeter/model/DeviceAltimeter.h"

#include "logger/Log.h"

#include "framework/base/DeviceStatus.h"
#include "framework/firmware/DeviceFirmware.h"

#include <boost/property_tree/ptree.hpp>

#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gui {

DeviceAltimeter::DeviceAltimeter(const DeviceType& type, QObject* parent)
    : DeviceGeneric(type, parent), m_firmware(std::make_unique<DeviceFirmware>())
{
    altimeter::registerAltimeterMetaTypes();
    m_firmware->deviceType = typeId();
    if (isMk2()) {
        m_settings.baudRate = 115200;
        m_settings.plotColour = QColor(255, 85, 255);
        getStatus().setTransmitStatusMode(true);
    } else {
        m_settings.displayAltitudeLine = true;
        m_settings.altitudeLineAsPoints = false;
    }
    m_dynamicRange.setEnabled(false);
    connect(&getStatus(), &DeviceStatus::statusChanged, this, &DeviceAltimeter::onDeviceStatus);
    connect(&getStatus(), &DeviceStatus::enabledChanged, this, &DeviceAltimeter::onDeviceEnabledStatus);
    connect(this, &DeviceGeneric::processAsciiString, this, &DeviceAltimeter::takeTextLine);
    // A change made while the altimeter was silent goes out when it answers again.
    connect(&getStatus(), &DeviceStatus::setAlive, this, [this](bool alive) {
        // sendConfiguration() works the pending flag out again from the status, so it is not
        // cleared here.
        if (alive && m_configurationPending)
            sendConfiguration();
    });
    connectDisplayChoices();
}

DeviceAltimeter::~DeviceAltimeter() = default;

// A listed device counts itself, hence more than one: an altimeter of type 28 and one of type 40
// make 2, so each has a sibling.
bool DeviceAltimeter::hasSiblings() const
{
    constexpr int kAuxTypeId = 40;
    return listedCountOfType(kTypeId) + listedCountOfType(kAuxTypeId) + listedCountOfType(kMk2TypeId) > 1;
}

// Keeps the settings in step with the display signals, so that saveSettings() writes what the
// views show. The lambdas refer to m_settings; with `this` as context they are disconnected when
// the object goes.
void DeviceAltimeter::connectDisplayChoices()
{
    auto& s = m_settings;
    connect(this, &DeviceAltimeter::setAltitudeColour, this, [&s](QColor c) { s.plotColour = c; });
    connect(this, &DeviceAltimeter::displayArea, this, [&s](bool on) { s.displayMk1Area = on; });
    connect(this, &DeviceAltimeter::displayUTC, this, [&s](bool on) { s.displayTimeUtc = on; });
    connect(this, &DeviceAltimeter::setAreaAboveCurve, this, [&s](bool on) { s.areaAboveCurve = on; });
    connect(this, &DeviceAltimeter::setPlotLineWidth, this, [&s](int i) { s.lineWidthIndex = i; });
    connect(this, &DeviceAltimeter::slantRangeCorrection, this, [&s](bool on) { s.slantRangeCorrected = on; });
    connect(this, &DeviceAltimeter::flipHorizontalRange, this, [&s](bool on) { s.flipHorizontalRange = on; });
    connect(this, &DeviceAltimeter::flipVerticalRange, this, [&s](bool on) { s.flipVerticalRange = on; });
    connect(this, &DeviceAltimeter::displayScanData, this, [&s](bool on) { s.displayScanData = on; });
    // Sent with every reading: connected by method index, which Qt calls
    // without the reference counting of a functor's connection.
    connect(this, SIGNAL(setOriginAltiInMm(int)), this, SLOT(onSetOriginAltiInMm(int)));
    connect(this, &DeviceAltimeter::setViewAltiLine, this, [&s](bool on) { s.displayAltitudeLine = on; });
    connect(this, &DeviceAltimeter::setViewAltiLineAsPoints, this, [&s](bool on) { s.altitudeLineAsPoints = on; });
    connect(this, &DeviceAltimeter::displayInclination, this, [&s](bool on) { s.displayInclination = on; });
}

// Starts from the last whole record, so that fields without a setting of their own, such as those
// in mk2, go out as they came. The separate settings are then written over it.
Processor::AltimeterConfig DeviceAltimeter::configuration() const
{
    Processor::AltimeterConfig config = m_settings.config;
    config.mode = static_cast<std::uint32_t>(m_settings.altimeterMode);
    config.autoInterrogate = m_settings.autoInterrogate;
    config.interrogateRate = m_settings.interrogateRate;
    config.useManualVos = m_settings.useManualVos;
    config.manualVos = m_settings.manualVos;
    config.messageType = static_cast<std::uint32_t>(m_settings.messageType);
    config.verifyChecksum = m_settings.verifyChecksum;
    // Clearing first leaves a terminating zero and no rest of a longer name. At most 23 bytes are
    // copied, and a two-byte character that would start at the 23rd is left out whole.
    std::memset(config.name, 0, sizeof config.name);
    std::memcpy(config.name, m_settings.name.data(), altimeter::wholeCharacters(m_settings.name, sizeof config.name - 1));
    return config;
}

// The way back from configuration(). An empty name in the record keeps the present one, and
// strnlen allows for a name that fills its array without a terminating zero.
void DeviceAltimeter::copyModelFieldsFrom(const Processor::AltimeterConfig& config)
{
    m_settings.altimeterMode = static_cast<std::int32_t>(config.mode);
    m_settings.autoInterrogate = config.autoInterrogate;
    m_settings.interrogateRate = config.interrogateRate;
    m_settings.useManualVos = config.useManualVos;
    m_settings.manualVos = config.manualVos;
    m_settings.messageType = static_cast<std::int32_t>(config.messageType);
    m_settings.verifyChecksum = config.verifyChecksum;
    const std::string name(config.name, strnlen(config.name, sizeof config.name));
    if (!name.empty())
        m_settings.name = name;
}

void DeviceAltimeter::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    m_settings.save(node);
    node.put(kPaletteKey, m_palette.toStdString());
    m_dynamicRange.save(node);
}

void DeviceAltimeter::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    m_settings.load(node);
    // Marks only what the project really stores. A setting that merely has the program's default
    // stays unmarked, so the unit's own value wins when it reports.
    m_ownFields.markStored(node);
    m_palette = QString::fromStdString(node.get<std::string>(kPaletteKey, m_palette.toStdString()));
    // A project without this key leaves the dynamic range as it is; the constructor has switched
    // it off.
    if (node.find("dynamic_range_enabled") != node.not_found())
        m_dynamicRange.load(node);
    // Set directly rather than through changeRange(), so loading a project announces nothing and
    // sends nothing to the unit.
    m_endRangeMm = m_settings.rangeMm;
}

void DeviceAltimeter::processGenericData(const void* record)
{
    if (!record)
        return;
    // The device controller routes second-generation records to type 61 only.
    if (isMk2()) {
        // The pointer is untyped and may not be aligned, hence the copy. It must lead to a full
        // record of this device's generation, as the whole size is read.
        VQF::AltimeterDataRecordMk2 copy;
        std::memcpy(&copy, record, sizeof copy);
        takeReadingMk2(copy);
        return;
    }
    VQF::AltimeterDataRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    takeReading(copy);
}

void DeviceAltimeter::setDeviceConfig(const void* config)
{
    if (!config || !isMk2())
        return;
    Processor::AltimeterConfig copy;
    std::memcpy(&copy, config, sizeof copy);
    onProcessAltimeterCfg(copy);
}

// A silent unit gets nothing now: the flag is set, and the setAlive handler calls here again.
// Several changes made meanwhile go out as one record, since configuration() is built at the time
// of sending.
void DeviceAltimeter::sendConfiguration()
{
    if (isPassive())
        return;
    m_configurationPending = !getStatus().isAlive();
    if (!m_configurationPending)
        sendWholeConfiguration();
}

void DeviceAltimeter::sendWholeConfiguration()
{
    // A second-generation unit keeps its own setup: the record goes out only
    // over the one it reported, and the first report sends what waits.
    if (isMk2() && !m_configReceived)
        return;
    emit configureAltimeter(configuration(), displayName(false));
}

void DeviceAltimeter::setRange(double metres) { changeRange(metres, true); }

// Limits the range to the largest one, rounds it to whole millimetres and acts only on a change:
// 25.5 m becomes 25500 mm, and setting it again does nothing. `tellUnit` is false for ranges that
// came from the unit, which are shown but not sent back. Zero or less is not adopted. A passive
// device announces the value even when nothing changed.
void DeviceAltimeter::changeRange(double metres, bool tellUnit)
{
    const double clamped = std::min(metres, kLargestRangeMetres);
    const auto mm = static_cast<std::int32_t>(std::floor(clamped * 1000.0 + 0.5));
    if (mm != m_endRangeMm && clamped > 0.0) {
        m_endRangeMm = mm;
        if (!isMk2())
            m_settings.rangeMm = mm;
        else if (tellUnit)
            m_settings.config.mk2.endRange = static_cast<std::uint32_t>(mm);   // a later configuration keeps it
        emit propertyChanged(RangeMetres, clamped);
        if (tellUnit)
            emit setEndRange(static_cast<uint>(mm));
    } else if (isPassive()) {
        emit propertyChanged(RangeMetres, clamped);
    }
}

void DeviceAltimeter::onDisplayHeight(int pixels)
{
    const auto adopted = m_height.paint(m_displayHeight, pixels);
    if (!adopted)
        return;
    // The low 16 bits are kept: a height of 66136 would be held as 600.
    m_displayHeight = *adopted & 0xFFFF;
    if (!m_settings.screenLock)
        return;
    // Screen lock: the number of bins follows the waterfall, so the unit is told.
    const unsigned bins = altimeter::binCountForResolution(static_cast<unsigned>(m_displayHeight),
                                                           static_cast<unsigned>(m_settings.binResolution));
    m_settings.config.mk2.binCount = bins;
    m_ownFields.mark(AltimeterOwnFields::BinCount);
    // Goes past sendConfiguration(), so a change of height is not kept pending for a silent unit.
    // Before the first report the BinCount mark carries the number into takeFirstReport().
    if (isMk2() && !isPassive())
        sendWholeConfiguration();
}

void DeviceAltimeter::setPaletteName(const QString& name)
{
    if (name.isEmpty() || name == m_palette)
        return;
    m_palette = name;
    emit propertyChanged(PaletteName, m_palette);
    emit updated();
}

// While the flag is set, onProcessAltimeterRecordMk2() drops records and onDeviceStatus() does not
// report silence. The data is reset at the start of an update, not at its end.
void DeviceAltimeter::setFirmwareUpdating(bool updating)
{
    m_firmwareUpdating = updating;
    if (updating)
        emit resetData();
}

// The order matters. The port is chosen before anything is asked, and m_configReceived is cleared
// before the query, so that an answer counts as a first report. For a second-generation unit
// sendConfiguration() then sends no record unless that answer is already in.
void DeviceAltimeter::onConnectedToNode()
{
    if (!isAttachedThroughHub())
        selectPort(m_settings.port, m_settings.baudRate);
    // "Altimeter - Keel" is named Keel. A name the project stored is kept: the
    // display name carries the id only while another altimeter is listed,
    // which a project's devices reach in no fixed order.
    if (!m_ownFields.marked(AltimeterOwnFields::Name)) {
        m_settings.name = labelSuffix(displayName(false)).toStdString();
        m_ownFields.mark(AltimeterOwnFields::Name);
    }
    if (isMk2()) {
        // Asked first: the unit on this line may not be the one reported before.
        m_configReceived = false;
        emit queryUserCfg();
    }
    sendConfiguration();
    if (!isMk2())
        return;
    emit resetMk2();
    emit propertyChanged(DynamicRangeOn, m_dynamicRange.enabled());
    if (m_dynamicRange.enabled())
        emit propertyChanged(DynamicRangeAuto, m_dynamicRange.automatic());
    emit propertyChanged(LargestRange, kLargestRangeMetres);
    emit propertyChanged(RangeMetres, static_cast<double>(m_endRangeMm / 1000));
    // A resolution is announced only while no fixed trace width is set, as in
    // onSetTraceWidthInPixels().
    if (m_settings.traceWidthPixels == 0)
        emit propertyChanged(Resolution, static_cast<uint>(m_settings.binResolution));
}

void DeviceAltimeter::onPortsUpdated(QStringList ports)
{
    takeOfferedPorts(ports, m_settings.port);
    if (!isAttachedThroughHub())
        selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceAltimeter::onSetConnectionPort(std::string port)
{
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    if (isMk2() && m_configReceived) {
        // Another port may hold another unit: the record the last one
        // reported is not this one's, and is neither offered nor sent until
        // the unit on the new port has told its own (its readings ask).
        m_configReceived = false;
        emit altimeterStatusChanged();
    }
    selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceAltimeter::onSetBaudRate(int rate)
{
    m_settings.baudRate = rate;
    emit setBaudRate(rate);
}

// This and the setters down to onSetAltimeterName() store the value, mark the field and then send.
// The mark is what saves a change made before a second-generation unit has reported: sending stops
// short then, and takeFirstReport() takes only marked fields from the settings.
void DeviceAltimeter::onSetMode(int mode)
{
    m_settings.altimeterMode = mode;
    m_ownFields.mark(AltimeterOwnFields::Mode);
    sendConfiguration();
}

void DeviceAltimeter::onSetInterrogateRate(int rate)
{
    m_settings.interrogateRate = rate;
    m_ownFields.mark(AltimeterOwnFields::InterrogateRate);
    sendConfiguration();
}

void DeviceAltimeter::onSetAutoInterrogate(bool enabled)
{
    m_settings.autoInterrogate = enabled;
    m_ownFields.mark(AltimeterOwnFields::AutoInterrogate);
    sendConfiguration();
}

void DeviceAltimeter::onSetVerifyCheckSum(bool verify)
{
    m_settings.verifyChecksum = verify;
    m_ownFields.mark(AltimeterOwnFields::VerifyChecksum);
    sendConfiguration();
}

void DeviceAltimeter::onSetUseManualVOS(bool useManual)
{
    m_settings.useManualVos = useManual;
    m_ownFields.mark(AltimeterOwnFields::UseManualVos);
    sendConfiguration();
}

void DeviceAltimeter::onSetManualVOS(double vos)
{
    m_settings.manualVos = vos;
    m_ownFields.mark(AltimeterOwnFields::ManualVos);
    sendConfiguration();
}

void DeviceAltimeter::onSetAltimeterName(QString altimeterName)
{
    // The unit keeps 23 bytes of its name: a longer one goes cut to whole characters, and is said so.
    std::string name = altimeterName.toStdString();
    const std::size_t kept = altimeter::wholeCharacters(name, sizeof(Processor::AltimeterConfig::name) - 1);
    if (kept < name.size()) {
        SYS_LOG(warning) << "Altimeter name '" << name << "' is longer than the unit keeps; it is sent as '"
                         << name.substr(0, kept) << "'";
        name.resize(kept);
    }
    m_settings.name = name;
    m_ownFields.mark(AltimeterOwnFields::Name);
    sendConfiguration();
}

// A passive device ignores records from the node; processGenericData() has no such test and is its
// way in.
void DeviceAltimeter::onProcessAltimeterRecord(VQF::AltimeterDataRecord altimeterRecord)
{
    if (isPassive())
        return;
    takeReading(altimeterRecord);
}

void DeviceAltimeter::onProcessAltimeterRecordMk2(const VQF::AltimeterDataRecordMk2& altimeterRecordMk2)
{
    if (isPassive() || m_firmwareUpdating)
        return;
    takeReadingMk2(altimeterRecordMk2);
    // Asks again with each reading until a report arrives, so a lost query or a unit changed on
    // the port is made good by the next reading.
    if (!m_configReceived)
        emit queryUserCfg();
}

namespace {

const QMetaMethod& diagnosticsSignal()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&DeviceAltimeter::displayDiagnosticsString);
    return signal;
}

} // namespace

// Qt may call these with its connection lock held (a receiver being
// destroyed), where asking about connections would wait on that lock: they
// only note that the answer is to be asked again, at the next reading.
void DeviceAltimeter::connectNotify(const QMetaMethod& signal)
{
    DeviceGeneric::connectNotify(signal);
    m_diagnosticsUnknown.store(true, std::memory_order_relaxed);
}

void DeviceAltimeter::disconnectNotify(const QMetaMethod& signal)
{
    DeviceGeneric::disconnectNotify(signal);
    m_diagnosticsUnknown.store(true, std::memory_order_relaxed);
}

// The flag is cleared before the question is asked. A page that connects in between sets it again
// and is found at the next reading; clearing it afterwards would wipe out that notice.
void DeviceAltimeter::emitDiagnostics()
{
    // Made for the panel's diagnostics page only: no text to make per record while no page listens.
    if (m_diagnosticsUnknown.exchange(false, std::memory_order_relaxed))
        m_diagnosticsHeard = isSignalConnected(diagnosticsSignal());
    if (!m_diagnosticsHeard)
        return;
    emit displayDiagnosticsString(QStringLiteral("<< Data Reply, Altitude value = ") +
                                  QString::number(m_lastRecord.altitudeM, 'g', 6));
}

// A disabled device drops the reading altogether. An invalid one still updates the status and goes
// to the record's receivers, but its altitude is not broadcast.
void DeviceAltimeter::takeReading(const VQF::AltimeterDataRecord& record)
{
    if (!getStatus().isEnabled())
        return;
    const bool valid = record.valid != 0;
    getStatus().onDataReceived(true, valid);
    m_lastRecord = record;
    emit processAltimeterRecord(m_lastRecord);
    emitDiagnostics();
    if (valid)
        emit broadcastAltimeterValue(m_lastRecord.altitudeM);
}

void DeviceAltimeter::onSetOriginAltiInMm(int mm) { m_settings.originMm = mm; }

// `pair` must already hold a QVariantList of at least two entries, since the type is not checked
// and the list is not grown.
void DeviceAltimeter::announcePair(Property key, QVariant& pair, unsigned first, unsigned second)
{
    // Filled in place and passed by reference: a receiver that keeps the
    // value holds its own share of the list, and the write below copies the
    // list only while one does, so a reading allocates nothing and counts no
    // references.
    auto& list = *static_cast<QVariantList*>(pair.data());
    list[0] = first;
    list[1] = second;
    emit propertyChanged(key, pair);
}

void DeviceAltimeter::takeReadingMk2(const VQF::AltimeterDataRecordMk2& record)
{
    DeviceStatus& status = getStatus();
    if (!status.isEnabled())
        return;
    const bool valid = record.reading.valid != 0;
    status.onDataReceived(true, valid);
    // Never more than the record holds, whatever its length field says.
    const std::uint32_t n = record.scanBytes();
    // Resized only when the length changes, so a steady scan length reuses the buffer. A record
    // without scan bytes empties it, and scanData() does not go on showing the last scan.
    if (n != m_scanData.size())
        m_scanData.resize(n);
    // Samples are added before the limits are read, so the announced limits take this scan into
    // account. Without statistics the last announced pairs stand, and the rest of the reading is
    // still handled.
    if (const auto stats = altimeter::copyScan(m_scanData.data(), record.scan, n)) {
        m_dynamicRange.addSamples(static_cast<int>(stats->mean), static_cast<int>(stats->peak), true);
        announcePair(ScanMeanPeak, m_meanPeak, stats->mean, stats->peak);
        if (m_dynamicRange.automatic())
            announcePair(DynamicLimits, m_limits, static_cast<uint>(m_dynamicRange.minimum()),
                         static_cast<uint>(m_dynamicRange.maximum()));
    }
    m_inclination = record.inclinationDeg;
    // The record's value is unsigned: 3000000000 would turn negative in 32 signed bits, so it is
    // held at 2147483647.
    m_originMm = static_cast<std::int32_t>(std::min<std::uint32_t>(record.startMm, INT32_MAX));
    // The unit's own window is shown, not sent back: a reading still on its way
    // must not undo a range the user has just chosen.
    if (static_cast<std::int64_t>(record.endMm) != m_endRangeMm)
        changeRange(static_cast<double>(record.endMm / 1000), false);
    emit setOriginAltiInMm(m_originMm);
    m_lastRecord = record.reading;
    // Only a range of exactly 100.0 replaces the altitude. The change is made in m_lastRecord, so
    // the broadcast and the diagnostics carry it, while processAltimeterRecordMk2 passes on the
    // record as it came.
    if (m_lastRecord.rangeM == 100.0)
        m_lastRecord.altitudeM = 100.0;
    // The status has the reading already; told again only when a receiver
    // of the range or the origin changed it meanwhile.
    if (!status.isReceiving() || status.isValid() != valid || !status.isAlive())
        status.onDataReceived(true, valid);
    emit processAltimeterInclination(m_inclination);
    emit processAltimeterRecordMk2(record);
    emitDiagnostics();
    if (valid)
        emit broadcastAltimeterValue(m_lastRecord.altitudeM);
}

// Takes in a configuration the unit reported. The first report after a connection or a change of
// port is merged with the program's own fields; later ones are adopted as they are.
void DeviceAltimeter::onProcessAltimeterCfg(Processor::AltimeterConfig altimeterConfig)
{
    getStatus().setBusy(false);
    if (getStatus().isTransmitting())
        emit setOnline(true);
    // Must run before the settings are overwritten below, because takeFirstReport() reads the
    // program's values from them through configuration().
    if (isMk2() && !m_configReceived)
        altimeterConfig = takeFirstReport(altimeterConfig);
    // Set before the signal, so that a receiver asking about the configuration finds it received.
    m_configReceived = true;
    emit altimeterStatusChanged();
    // Record and separate settings are replaced together. Were one left old, configuration() would
    // write stale settings over the new record.
    m_settings.config = altimeterConfig;
    copyModelFieldsFrom(altimeterConfig);
    m_settings.binCount = static_cast<std::int32_t>(std::min<std::uint32_t>(altimeterConfig.mk2.binCount, INT32_MAX));
    // The view gets whole metres, while m_settings.config keeps the exact figure: a reported 30400
    // mm is shown as 30 m and goes out again as 30400.
    changeRange(static_cast<double>(altimeterConfig.mk2.endRange / 1000), false);
    // Index 0 stands for peak detection, as in onSetMK2Detect().
    emit propertyChanged(Detection, altimeterConfig.mk2.peakDetect ? 0u : 1u);
    emit processAltimeterConfig(altimeterConfig);
    // Peak detection is offered from a first version number of 8 upwards.
    emit enablePeakDetect(altimeterConfig.mk2.firmwareVersion[0] > 7);
    const auto& mk2 = altimeterConfig.mk2;
    m_firmware->setVersion(4, FirmwareVersion(static_cast<std::uint16_t>(mk2.firmwareVersion[0]),
                                              mk2.firmwareVersion[1], mk2.firmwareVersion[2]));
    // This version comes in two parts, so the middle one is given as 0.
    m_firmware->setVersion(5, FirmwareVersion(static_cast<std::uint16_t>(mk2.secondVersion[0]), 0, mk2.secondVersion[1]));
    if (!isPassive())
        getStatus().checkFirmware([this] { return m_firmware->isUpdateNeeded(); });
}

// Gives the reported record with the marked fields laid over it, and sends it back only if that
// changed something. If the unit reports mode 1 and rate 5 and the user had set rate 10, mode 1
// and rate 10 go out; if it already has rate 10, nothing does.
Processor::AltimeterConfig DeviceAltimeter::takeFirstReport(const Processor::AltimeterConfig& reported)
{
    const Processor::AltimeterConfig own = m_ownFields.laidOver(reported, configuration());
    // The name as the node sends it: an empty one goes out as the label.
    bool renamed = false;
    if (m_ownFields.marked(AltimeterOwnFields::Name)) {
        // Names are compared up to their terminating zero, since bytes behind it may differ
        // without the name being another.
        std::string name(own.name, strnlen(own.name, sizeof own.name));
        if (name.empty())
            name = displayName(false).toStdString();
        name.resize(std::min(name.size(), sizeof own.name - 1));
        renamed = name != std::string(reported.name, strnlen(reported.name, sizeof reported.name));
    }
    // Lists the fields laidOver() can replace, the name being handled above. A field added there
    // must be added here too, or its change alone would not be sent.
    const bool differs = renamed || own.mode != reported.mode || own.autoInterrogate != reported.autoInterrogate ||
                         own.interrogateRate != reported.interrogateRate ||
                         own.useManualVos != reported.useManualVos || own.manualVos != reported.manualVos ||
                         own.messageType != reported.messageType || own.verifyChecksum != reported.verifyChecksum ||
                         own.mk2.binCount != reported.mk2.binCount;
    // A passive device still takes over the merged record but sends nothing.
    if (differs && !isPassive())
        emit configureAltimeter(own, displayName(false));
    return own;
}

void DeviceAltimeter::onAltimeterCfgUpdated(Processor::AltimeterConfig altimeterConfig)
{
    // An edit of a record the unit has not reported yet would replace the
    // unit's own setup with the program's defaults: it waits for the report.
    if (isMk2() && !m_configReceived)
        return;
    m_settings.config = altimeterConfig;
    copyModelFieldsFrom(altimeterConfig);
    // Sends the rebuilt record rather than the one passed in: if the edit left the name empty, the
    // name kept by copyModelFieldsFrom() goes out.
    emit configureAltimeter(configuration(), displayName(false));
}

void DeviceAltimeter::onProcessAltMk2ProgStatusMsg(gui::altimeter::FirmwareUpgradeStatus progStatus)
{
    getStatus().setReceiving(true);
    // The pointer leads to this call's own parameter and is good only while the signal is being
    // delivered; a receiver that needs the status later must copy it.
    emit processAltMk2ProgStatusMsg(&progStatus);
}

void DeviceAltimeter::takeTextLine(const QString& line)
{
    emit diagAsciiString(line);
    if (line.contains(QLatin1String("ALIVE")))
        emit altimeterStatusChanged();
}

// Silence during a firmware update is not passed on as a change of status.
void DeviceAltimeter::onDeviceStatus()
{
    if (!getStatus().isAlive() && !m_firmwareUpdating)
        emit altimeterStatusChanged();
}

// Sends a last record with altitude 0 so that receivers do not keep showing the old one. It is
// emitted directly, because takeReading() drops everything once the device is disabled. The other
// fields stay as last read.
void DeviceAltimeter::onDeviceEnabledStatus(bool enabled)
{
    if (enabled)
        return;
    m_lastRecord.altitudeM = 0.0;
    emit processAltimeterRecord(m_lastRecord);
}

void DeviceAltimeter::onMk2Reboot()
{
    emit rebootMk2();
    // The next configuration report ends the busy state, in onProcessAltimeterCfg().
    getStatus().setBusy(true);
}

void DeviceAltimeter::onMk2RestoreFactoryDef() { emit restoreMk2(); }

// An index above 3 is held at 3, and the held value is what gets announced: 7 comes back as 3. The
// number of bins follows from the resolution and the present display height, so it is worked out
// anew here and, under screen lock, in onDisplayHeight().
void DeviceAltimeter::onSetMK2Resolution(uint index)
{
    m_settings.binResolution = static_cast<std::int32_t>(std::min<uint>(index, 3));
    const unsigned bins = altimeter::binCountForResolution(static_cast<unsigned>(m_displayHeight),
                                                           static_cast<unsigned>(m_settings.binResolution));
    m_settings.binCount = static_cast<std::int32_t>(bins);
    m_settings.config.mk2.binCount = bins;
    m_ownFields.mark(AltimeterOwnFields::BinCount);
    sendWholeConfiguration();
    emit propertyChanged(Resolution, static_cast<uint>(m_settings.binResolution));
}

void DeviceAltimeter::onSetMK2Detect(uint index)
{
    const bool peak = index == 0;
    // Also kept in the record, so that a whole configuration sent later does not undo the choice.
    m_settings.config.mk2.peakDetect = peak;
    emit setPeakDetect(peak);
    emit propertyChanged(Detection, index);
}

void DeviceAltimeter::onSetOnline(bool en) { emit setOnline(en); }

void DeviceAltimeter::onSetDynamicRangeOn(bool en)
{
    m_dynamicRange.setEnabled(en);
    emit propertyChanged(DynamicRangeOn, en);
    if (en)
        emit propertyChanged(DynamicRangeAuto, m_dynamicRange.automatic());
}

void DeviceAltimeter::onSetDynamicRangeAuto(bool)
{
    emit propertyChanged(DynamicRangeAuto, m_dynamicRange.automatic());
}

// A width of 0 means no fixed trace width: the resolution applies again and is announced in its
// place.
void DeviceAltimeter::onSetTraceWidthInPixels(int pixels)
{
    m_settings.traceWidthPixels = pixels;
    if (pixels != 0)
        emit setTraceWidthInPixels(pixels);
    else
        emit propertyChanged(Resolution, static_cast<uint>(m_settings.binResolution));
}

void DeviceAltimeter::onSetProperty(gui::EPropertyType key, QVariant value)
{
    switch (key) {
    case RangeMetres: setRange(value.toDouble()); return;
    case PaletteName: setPaletteName(value.toString()); return;
    default: return;   // the gain of the shared controls among them: the altimeter has none
    }
}

// The range is given in whole metres, so 25500 mm reads as 25.0. An unknown key gives an invalid
// QVariant, which a caller can tell from a real 0.
QVariant DeviceAltimeter::onGetProperty(gui::EPropertyType key)
{
    switch (key) {
    case Transmitting: return getStatus().isTransmitting();
    case RangeMetres: return static_cast<double>(m_endRangeMm / 1000);
    case LargestRange: return kLargestRangeMetres;
    case SmallestRange: return kSmallestRangeMetres;
    default: return QVariant();
    }
}

} // namespace gui
