/*
 * Drives any number of scanning sonars from one set of controls and mirrors their state in it.
 * Most commands go from a control's slot through sonars() to the setter of each sonar, while grid
 * and label choices leave by the propertyChanged signal that addDevice joins to the models. State
 * returns key by key through onPropertyChanged, or as a whole through updateFromDevices. A control
 * set under a QSignalBlocker only mirrors; one set without it runs its slot when its value
 * changes, and so commands the sonars.
 */
#include "devices/mechanical/views/MechanicalSonarToolBar.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/scan/ScanTiming.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

#include <boost/property_tree/ptree.hpp>

#include <cmath>
#include <mutex>

namespace views {

namespace {

// The value of Qt's QWIDGETSIZE_MAX, which setFixedSize takes as "no limit".
constexpr int kMaximumWidgetSize = 16777215;

// Guards g_snapshot, which is set at registration and read on a button click.
std::mutex g_snapshotMutex;
std::function<void(gui::DeviceMechanicalSonar&)> g_snapshot;

bool hasTwoChannels(int type) { return type == 7 || type == 26; }

// Used until a sonar has reported its own channel codes. A type without two channels gets an empty
// list.
QList<int> defaultFrequencies(int type)
{
    if (type == 7)
        return {675, 935};
    if (type == 26)
        return {325, 650};
    return {};
}

} // namespace

// Preset n is entry n - 1, and the numbers in the action slots and the order of the icons in
// updateFromDevices depend on this order. Start may exceed end: {315, 45} is the 90 degree sector
// across 0. The first entry only holds the place of the full circle, which is set as a continuous
// scan and not as an aperture.
const MechanicalSonarToolBar::Preset MechanicalSonarToolBar::kPresets[9] = {
    {0, 0}, {315, 45}, {45, 135}, {135, 225}, {225, 315}, {270, 90}, {0, 180}, {90, 270}, {180, 0}};

// Code 3 gives 675 and code 5 gives 935. A four-bit code can reach 15, so 13 to 15 fall outside
// the table and give -1.
int frequencyOfCode(int code)
{
    static const int kFrequencies[13] = {0, 325, 580, 675, 795, 935, 1210, 200, 1700, 2000, 500, 1500, 295};
    return code >= 0 && code <= 12 ? kFrequencies[code] : -1;
}

void setSnapshotTaker(std::function<void(gui::DeviceMechanicalSonar&)> take)
{
    std::lock_guard<std::mutex> lock(g_snapshotMutex);
    g_snapshot = std::move(take);
}

MechanicalSonarToolBar::MechanicalSonarToolBar(QWidget* parent) : ViewWidget(parent)
{
    m_ui.setupUi(this);
    {
        const QSignalBlocker block(m_ui.comboBox_Resolution);
        m_ui.comboBox_Resolution->clear();
        const char* names[4] = {"Low", "Medium", "High", "Ultra"};
        // The resolution number is kept as item data, which the slot sends to the sonars and
        // updateFromDevices searches for; the translated text plays no part.
        for (int r = 0; r < 4; ++r)
            m_ui.comboBox_Resolution->addItem(tr(names[r]), r);
        m_ui.comboBox_Resolution->setCurrentIndex(2);
    }
    // Comes after the combo box is filled, so that the filling does not reach the slot connected
    // here.
    QMetaObject::connectSlotsByName(this);
    fitToContents();
}

MechanicalSonarToolBar::~MechanicalSonarToolBar() = default;

// Collected anew on each call. The shared pointers keep every sonar alive while a caller loops
// over them, even if the device list changes meanwhile.
std::vector<std::shared_ptr<gui::DeviceMechanicalSonar>> MechanicalSonarToolBar::sonars() const
{
    std::vector<std::shared_ptr<gui::DeviceMechanicalSonar>> out;
    for (const ViewDevicePtr& device : m_devices)
        if (auto sonar = std::dynamic_pointer_cast<gui::DeviceMechanicalSonar>(device))
            out.push_back(std::move(sonar));
    return out;
}

bool MechanicalSonarToolBar::acceptsDevice(const ViewDevicePtr& device)
{
    const int type = device ? device->deviceType() : 0;
    return type == 7 || type == 8 || type == 10 || type == 26;
}

void MechanicalSonarToolBar::addDevice(const ViewDevicePtr& device)
{
    if (!m_devices.contains(device))
        m_devices.append(device);
    const gui::DeviceBasePtr model = gui::modelOf(device);
    if (!model)
        return;
    // These two connections join the tool bar and the model in both directions. Being unique, they
    // are not doubled when the same device is added again.
    connect(model.get(), &gui::DeviceBase::propertyChanged, this, &MechanicalSonarToolBar::onPropertyChanged,
            Qt::UniqueConnection);
    connect(this, &ViewWidget::propertyChanged, model.get(), &gui::DeviceBase::onSetProperty, Qt::UniqueConnection);
    auto* sonar = dynamic_cast<gui::DeviceMechanicalSonar*>(model.get());
    // North up and the snapshot button are brought out only for a type 7 sonar, and only such a
    // sonar receives setIsNorthUp.
    if (sonar && sonar->typeId() == 7) {
        connect(this, &MechanicalSonarToolBar::setIsNorthUp, sonar, &gui::DeviceMechanicalSonar::onSetIsNorthUp,
                Qt::UniqueConnection);
        m_ui.toolButton_Snapshot->show();
        m_ui.toolButton_NorthUp->show();
        m_ui.toolButton_NorthUp->setEnabled(true);
        // Without the block, setChecked would emit toggled and send this sonar's north-up state to
        // every sonar joined earlier. As the slot does not run, the tool tip is set by hand below.
        const QSignalBlocker block(m_ui.toolButton_NorthUp);
        m_ui.toolButton_NorthUp->setChecked(sonar->isNorthUp());
        m_ui.toolButton_NorthUp->setToolTip(sonar->isNorthUp() ? tr("North Up Enabled") : tr("North Up Disabled"));
    }
    if (model->isPassive()) {
        m_ui.comboBox_Resolution->setEnabled(false);
        m_ui.comboBox_Frequency->setEnabled(false);
        for (QToolButton* b : {m_ui.toolButton_Online, m_ui.toolButton_Sector, m_ui.toolButton_Clockwise,
                               m_ui.toolButton_ScreenLock})
            b->hide();
    } else if (m_devices.size() == 1 && model->getStatus().isTransmitting()) {
        // The button takes over the transmitting state only from the first device in the list.
        // Unblocked, it would call setTransmitting on the devices it is just reading.
        const QSignalBlocker block(m_ui.toolButton_Online);
        m_ui.toolButton_Online->setChecked(true);
    }
    updateFromDevices();
}

void MechanicalSonarToolBar::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void MechanicalSonarToolBar::loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void MechanicalSonarToolBar::fitToContents()
{
    // The order matters: the fixed size left by the previous call must be lifted before adjustSize
    // can follow the visible controls, and the result is then fixed again and announced.
    setFixedSize(kMaximumWidgetSize, kMaximumWidgetSize);
    adjustSize();
    setFixedSize(size());
    emit sizeChanged(size());
}

void MechanicalSonarToolBar::applySectorPreset(int preset)
{
    // Other numbers are ignored, which also keeps the index into kPresets in range. Preset 2 reads
    // entry 1 and sends 315 to 45.
    if (preset < 1 || preset > 9)
        return;
    for (const auto& sonar : sonars()) {
        if (preset == 1)
            sonar->onSetContinuousScan(true);
        else
            sonar->onSetAperture(kPresets[preset - 1].start, kPresets[preset - 1].end, false);
    }
}

void MechanicalSonarToolBar::chooseSector(QAction* action, int preset, bool continuous)
{
    // The aperture goes out before the button changes. Coming from a continuous scan, unchecking
    // the button then sends onSetContinuousScan(false) as well; if it was already unchecked, only
    // the aperture is sent.
    applySectorPreset(preset);
    m_ui.toolButton_Sector->setIcon(action->icon());
    // A real change of the checked state runs its slot, so every sonar also hears the new state.
    m_ui.toolButton_Sector->setChecked(continuous);
}

void MechanicalSonarToolBar::on_actionCircle_triggered() { chooseSector(m_ui.actionCircle, 1, true); }
void MechanicalSonarToolBar::on_actionUp_triggered() { chooseSector(m_ui.actionUp, 2, false); }
void MechanicalSonarToolBar::on_actionRight_triggered() { chooseSector(m_ui.actionRight, 3, false); }
void MechanicalSonarToolBar::on_actionDown_triggered() { chooseSector(m_ui.actionDown, 4, false); }
void MechanicalSonarToolBar::on_actionLeft_triggered() { chooseSector(m_ui.actionLeft, 5, false); }
void MechanicalSonarToolBar::on_actionUpHalf_triggered() { chooseSector(m_ui.actionUpHalf, 6, false); }
void MechanicalSonarToolBar::on_actionRightHalf_triggered() { chooseSector(m_ui.actionRightHalf, 7, false); }
void MechanicalSonarToolBar::on_actionDownHalf_triggered() { chooseSector(m_ui.actionDownHalf, 8, false); }
void MechanicalSonarToolBar::on_actionLeftHalf_triggered() { chooseSector(m_ui.actionLeftHalf, 9, false); }

void MechanicalSonarToolBar::on_toolButton_Sector_toggled(bool checked)
{
    for (const auto& sonar : sonars())
        sonar->onSetContinuousScan(checked);
    // Unchecking leaves the icon alone, so the sector icon set by chooseSector stays.
    if (checked)
        m_ui.toolButton_Sector->setIcon(m_ui.actionCircle->icon());
}

void MechanicalSonarToolBar::on_toolButton_Clockwise_toggled(bool checked)
{
    for (const auto& sonar : sonars())
        sonar->onSetClockwiseOn(checked);
}

void MechanicalSonarToolBar::on_toolButton_AcousticZoom_toggled(bool checked)
{
    for (const auto& sonar : sonars())
        sonar->onZoomOn(checked);
}

void MechanicalSonarToolBar::on_toolButton_ScreenLock_toggled(bool checked)
{
    for (const auto& sonar : sonars())
        sonar->onSetScreenLockOn(checked);
}

void MechanicalSonarToolBar::on_comboBox_Frequency_currentIndexChanged(int index)
{
    // Index 1 selects the second channel; any other index, including the -1 of an emptied box,
    // selects the first.
    for (const auto& sonar : sonars())
        sonar->onSetFrequency(index == 1);
}

void MechanicalSonarToolBar::on_comboBox_Resolution_currentIndexChanged(int index)
{
    const QVariant data = m_ui.comboBox_Resolution->itemData(index);
    // An index of -1 has no item data, so nothing is sent.
    if (!data.isValid())
        return;
    for (const auto& sonar : sonars())
        sonar->onSetResolution(data.toInt());
}

void MechanicalSonarToolBar::chooseGrid(QAction* action, bool grid, bool labels)
{
    m_ui.toolButton_Grid->setIcon(action->icon());
    // The action is checked before the signals go out, so a model that answers at once with one of
    // the two keys finds the new pair when onPropertyChanged reads the other half from the
    // actions. setChecked does not emit triggered, so this does not call itself.
    if (!action->isChecked())
        action->setChecked(true);
    emit propertyChanged(gui::DeviceMechanicalSonar::KeyDrawGrid, grid);
    emit propertyChanged(gui::DeviceMechanicalSonar::KeyDrawLabels, labels);
}

void MechanicalSonarToolBar::on_actionGridOnLabelsOn_triggered() { chooseGrid(m_ui.actionGridOnLabelsOn, true, true); }
void MechanicalSonarToolBar::on_actionGridOnLabelsOff_triggered()
{
    chooseGrid(m_ui.actionGridOnLabelsOff, true, false);
}
void MechanicalSonarToolBar::on_actionGridOffLabelsOn_triggered()
{
    chooseGrid(m_ui.actionGridOffLabelsOn, false, true);
}
void MechanicalSonarToolBar::on_actionGridOffLabelsOff_triggered()
{
    chooseGrid(m_ui.actionGridOffLabelsOff, false, false);
}

void MechanicalSonarToolBar::on_toolButton_Snapshot_clicked()
{
    std::function<void(gui::DeviceMechanicalSonar&)> take;
    {
        std::lock_guard<std::mutex> lock(g_snapshotMutex);
        // Copied under the lock and called after it is released, so a long-running taker does not
        // hold the mutex.
        take = g_snapshot;
    }
    if (!take)
        return;
    for (const auto& sonar : sonars())
        take(*sonar);
}

void MechanicalSonarToolBar::on_toolButton_NorthUp_toggled(bool checked)
{
    m_ui.toolButton_NorthUp->setToolTip(checked ? tr("North Up Enabled") : tr("North Up Disabled"));
    emit setIsNorthUp(checked);
}

void MechanicalSonarToolBar::on_toolButton_Online_toggled(bool checked)
{
    // Goes over the listed models and not sonars(), as transmitting is part of the general device
    // status.
    for (const ViewDevicePtr& device : m_devices)
        if (const gui::DeviceBasePtr model = gui::modelOf(device))
            model->getStatus().setTransmitting(checked);
}

// The four actions cover the four pairs of grid and labels: grid on with labels off picks
// actionGridOnLabelsOff.
void MechanicalSonarToolBar::showGridLabelsState(bool grid, bool labels)
{
    QAction* action = grid ? (labels ? m_ui.actionGridOnLabelsOn : m_ui.actionGridOnLabelsOff)
                           : (labels ? m_ui.actionGridOffLabelsOn : m_ui.actionGridOffLabelsOff);
    m_ui.toolButton_Grid->setIcon(action->icon());
    if (!action->isChecked()) {
        const QSignalBlocker block(action);
        action->setChecked(true);
    }
}

void MechanicalSonarToolBar::onPropertyChanged(int key, QVariant value)
{
    using Key = gui::DeviceMechanicalSonar;
    // An invalid value would read as false and look like a real "off", so these keys are dropped
    // without one. Keys that are plain commands, such as KeyReverseDirection, need no value.
    const bool needsValue = key == Key::KeyZoomOn || key == Key::KeyDrawGrid || key == Key::KeyDrawLabels ||
                            key == Key::KeyScreenLock || key == Key::KeyUserBlock;
    if (needsValue && !value.isValid())
        return;
    // Each key carries only half of the pair, so the other half is read from the checked action.
    // KeyDrawGrid with false while labels are shown leads to actionGridOffLabelsOn.
    const bool labelsShown = m_ui.actionGridOffLabelsOn->isChecked() || m_ui.actionGridOnLabelsOn->isChecked();
    const bool gridShown = m_ui.actionGridOnLabelsOn->isChecked() || m_ui.actionGridOnLabelsOff->isChecked();
    switch (key) {
    case Key::KeyZoomOn: {
        const QSignalBlocker block(m_ui.toolButton_AcousticZoom);
        m_ui.toolButton_AcousticZoom->setChecked(value.toBool());
        return;
    }
    case Key::KeyDrawGrid:
        showGridLabelsState(value.toBool(), labelsShown);
        return;
    case Key::KeyDrawLabels:
        showGridLabelsState(gridShown, value.toBool());
        return;
    case Key::KeyChannel2:
        // Not blocked: a new index runs the slot and goes to all the sonars, while an unchanged
        // index emits nothing and ends here.
        m_ui.comboBox_Frequency->setCurrentIndex(value.toInt());
        return;
    case Key::KeyScreenLock: {
        const QSignalBlocker block(m_ui.toolButton_ScreenLock);
        m_ui.toolButton_ScreenLock->setChecked(value.toBool());
        return;
    }
    case Key::KeyWidenSector:
    case Key::KeyTurnSector: {
        // Each sonar is moved from its own sector. With n = 5, 315 to 45 widens to 310 to 50, or
        // turns to 320 to 50; a negative n narrows or turns back. Sums below 0 or above 360 are
        // passed on as they are.
        const double n = value.toDouble();
        for (const auto& sonar : sonars()) {
            const double start = sonar->startBearing(), end = sonar->endBearing();
            if (key == Key::KeyWidenSector)
                sonar->onSetAperture(start - n, end + n, false);
            else
                sonar->onSetAperture(start + n, end + n, false);
        }
        return;
    }
    case Key::KeyNextFrequency:
    case Key::KeyNextResolution: {
        QComboBox* combo = key == Key::KeyNextFrequency ? m_ui.comboBox_Frequency : m_ui.comboBox_Resolution;
        // Steps round the list: from index 3 of 4 the next is 0. The count test avoids a remainder
        // by zero, and the unblocked change commands the sonars through the box's slot.
        if (combo->count() > 0)
            combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        return;
    }
    case Key::KeyReverseDirection:
        // click() acts like the user's own press, so the toggled slot sends the new direction; a
        // disabled button ignores it.
        m_ui.toolButton_Clockwise->click();
        return;
    case Key::KeyContinuous:
        // This and the half-sector keys reuse the menu slots, so the icon and the checked state
        // follow the command.
        on_actionCircle_triggered();
        return;
    case Key::KeyHalfUp:
        on_actionUpHalf_triggered();
        return;
    case Key::KeyHalfDown:
        on_actionDownHalf_triggered();
        return;
    case Key::KeyHalfLeft:
        on_actionLeftHalf_triggered();
        return;
    case Key::KeyHalfRight:
        on_actionRightHalf_triggered();
        return;
    case Key::KeyUserBlock:
        updateFromDevices();
        return;
    default:
        return;
    }
}

void MechanicalSonarToolBar::updateFromDevices()
{
    {
        // Clearing emits index -1, which the slot would turn into onSetFrequency(false) for every
        // sonar.
        const QSignalBlocker block(m_ui.comboBox_Frequency);
        m_ui.comboBox_Frequency->clear();
    }
    m_ui.toolButton_AcousticZoom->hide();
    // Sonars that differ are merged into one state: continuous, zoom, grid, labels and screen lock
    // show on if any sonar has them on, while direction, channel, resolution and sector come from
    // the last sonar. These starting values remain when the list holds no sonar.
    bool continuous = false, clockwise = true, zoom = false, grid = false, labels = false, screenLock = false;
    bool channel2 = false, twoChannels = false;
    int resolution = 0;
    double start = 0.0, end = 360.0;
    m_frequencies.clear();
    // Lasts to the end of the method and so covers both the refill and the choice of index further
    // down.
    const QSignalBlocker blockFrequency(m_ui.comboBox_Frequency);
    for (const auto& sonar : sonars()) {
        const int type = sonar->typeId();
        if (hasTwoChannels(type)) {
            twoChannels = true;
            QList<int> list;
            // The channel codes are read only once the version and one of the two user blocks have
            // arrived; until then the defaults of the type are offered.
            if (sonar->versionReceived() && (sonar->sonUserReceived() || sonar->digSonUserReceived())) {
                const int codes = sonar->versionBytes()[0];
                int previous = 0;
                for (int channel = 0; channel < 2; ++channel) {
                    // The byte holds one code per channel, the first in the low four bits. 0x53
                    // gives code 3, then code 5, hence 675 and 935. The first channel's frequency
                    // must come first, as index 0 of the box stands for that channel.
                    const int frequency = frequencyOfCode((codes >> (4 * channel)) & 0x0F);
                    // An unknown code repeats the channel before it: 0xF3 gives 675 twice, which
                    // the text search below reduces to one entry.
                    previous = frequency < 0 ? previous : frequency;
                    list << previous;
                }
            } else {
                list = defaultFrequencies(type);
            }
            for (int frequency : list) {
                const QString text = QStringLiteral("%1kHz").arg(frequency);
                // Several sonars with the same frequencies share one entry each.
                if (m_ui.comboBox_Frequency->findText(text) < 0) {
                    m_ui.comboBox_Frequency->addItem(text, frequency);
                    m_frequencies << frequency;
                }
            }
        }
        if (mechsonar::deviceSupportsFeature(type, 1)) {
            // Hidden at the start and shown again by any sonar that supports the feature, so one
            // such sonar in the list is enough.
            m_ui.toolButton_AcousticZoom->show();
            zoom = zoom || sonar->zoomIsOn();
        }
        continuous = continuous || sonar->isContinuous();
        grid = grid || sonar->drawGrid();
        labels = labels || sonar->drawLabels();
        screenLock = screenLock || sonar->settings().screenLock;
        clockwise = sonar->isClockwise();
        channel2 = sonar->usesChannel2();
        resolution = sonar->resolution();
        start = sonar->startBearing();
        end = sonar->endBearing();
    }
    m_ui.comboBox_Frequency->setCurrentIndex(channel2 ? 1 : 0);
    m_ui.comboBox_Frequency->setVisible(twoChannels);
    {
        // All five are blocked together, since each of them would otherwise send the merged state
        // to every sonar as a command.
        const QSignalBlocker a(m_ui.toolButton_Sector), b(m_ui.toolButton_Clockwise), c(m_ui.toolButton_AcousticZoom),
            d(m_ui.toolButton_ScreenLock), e(m_ui.comboBox_Resolution);
        m_ui.toolButton_Sector->setChecked(continuous);
        m_ui.toolButton_Clockwise->setChecked(clockwise);
        m_ui.toolButton_AcousticZoom->setChecked(zoom);
        m_ui.toolButton_ScreenLock->setChecked(screenLock);
        const int index = m_ui.comboBox_Resolution->findData(resolution);
        // A resolution that is not in the box falls back to the first entry, Low.
        m_ui.comboBox_Resolution->setCurrentIndex(index < 0 ? 0 : index);
    }
    // The circle icon stays for a continuous scan, and also for a sector that matches no preset.
    m_ui.toolButton_Sector->setIcon(m_ui.actionCircle->icon());
    if (!continuous) {
        QAction* actions[8] = {m_ui.actionUp,     m_ui.actionRight,     m_ui.actionDown,     m_ui.actionLeft,
                               m_ui.actionUpHalf, m_ui.actionRightHalf, m_ui.actionDownHalf, m_ui.actionLeftHalf};
        for (int i = 0; i < 8; ++i) {
            const Preset& p = kPresets[i + 1];
            // Bearings are doubles, so they are matched within a tiny tolerance. 270 to 90 matches
            // entry 5 at i = 4, which is actionUpHalf.
            if (std::fabs(p.start - start) < 1e-6 && std::fabs(p.end - end) < 1e-6) {
                m_ui.toolButton_Sector->setIcon(actions[i]->icon());
                break;
            }
        }
    }
    showGridLabelsState(grid, labels);
    // Comes last, because the controls shown or hidden above change the size needed.
    fitToContents();
}

} // namespace views
