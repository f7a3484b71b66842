/*
 * Shows a camera's settings in tabs and sends the user's changes back to the camera. refresh reads
 * the settings and, through rebuildTabs, asks the capture control which property groups the
 * current input has, adding a page for each group that answers. Values loaded from the settings
 * are mostly set with signals blocked, while user actions and the defaults buttons let signals
 * through to reach the camera's slots. The heading and position lists are built from the device
 * list and both report a choice through chooseSource. A timer polls the decoder values while their
 * tab is in front.
 */
#include "devices/camera/panel/DeviceCameraProps.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/NoSignals.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

namespace gui {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// The signals are connected before any list is filled, so the fill methods have to block them
// themselves. The control is kept by reference and must outlive the panel; the device list may be
// null.
DeviceCameraProps::DeviceCameraProps(std::shared_ptr<DeviceCamera> device, CaptureDeviceControl& control,
                                     DeviceList* list, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_control(control), m_list(list), m_displayTimer(this)
{
    m_form.setupUi(this);
    // The backend choice stays hidden until refresh finds the engineering mode on.
    m_form.label_Backend->setVisible(false);
    m_form.comboBox_Backend->setVisible(false);

    // The order of this table is shared with the form's rows, the ranges in setupProcAmpPage and
    // settings.videoProperties. Moving one entry alone would tie a slider to another property.
    // pictureDefaults also relies on it, with gain at 7 and backlight compensation at 8.
    static const CameraSlot procSlots[9] = {
        &DeviceCamera::onSetBrightness, &DeviceCamera::onSetContrast,     &DeviceCamera::onSetHue,
        &DeviceCamera::onSetSaturation, &DeviceCamera::onSetSharpness,    &DeviceCamera::onSetGamma,
        &DeviceCamera::onSetWhiteBalance, &DeviceCamera::onSetGain, &DeviceCamera::onSetBacklightCompensation};
    // The same rule holds here for the form's rows, the ranges in setupCameraControlPage and
    // settings.controlProperties.
    static const CameraSlot controlSlots[7] = {&DeviceCamera::onSetZoom,     &DeviceCamera::onSetFocus,
                                               &DeviceCamera::onSetExposure, &DeviceCamera::onSetAperture,
                                               &DeviceCamera::onSetPan,      &DeviceCamera::onSetTilt,
                                               &DeviceCamera::onSetRoll};
    for (std::size_t i = 0; i < m_procAmpRows.size(); ++i) {
        m_procAmpRows[i].widgets = m_form.procAmpRows[i];
        // bindRow copies the slot into its lambdas, so it has to be set before the call.
        m_procAmpRows[i].slot = procSlots[i];
        bindRow(m_procAmpRows[i]);
    }
    for (std::size_t i = 0; i < m_cameraControlRows.size(); ++i) {
        m_cameraControlRows[i].widgets = m_form.cameraControlRows[i];
        m_cameraControlRows[i].slot = controlSlots[i];
        bindRow(m_cameraControlRows[i]);
    }

    DeviceCamera* camera = m_device.get();
    connect(&m_displayTimer, &QTimer::timeout, this, &DeviceCameraProps::displayTimerEvent);
    connect(camera, &DeviceCamera::deviceChangedState, this, &DeviceCameraProps::refresh);
    // A label change alters the entries' texts, so the selection is carried over by index: the
    // renamed entry could no longer be found by its old text.
    connect(camera, &DeviceBase::deviceLabelChanged, this, [this] {
        const int index = m_form.comboBox_UseHeading->currentIndex();
        fillHeadingSources();
        app::setCurrentIndexNoSignals(m_form.comboBox_UseHeading, index);
    });
    connect(m_form.widget_OverlayColour, &widgets::ColourButton::colourChanged, camera,
            &DeviceCamera::onSetOverlayColour);

    // The camera is told first because rebuildTabs takes the input's name from the camera's
    // settings, not from the combo box.
    connect(m_form.videoInputComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_device->onSetVideoInputDevice(m_form.videoInputComboBox->itemText(index));
        rebuildTabs();
    });
    connect(m_form.comboBox_Backend, qOverload<int>(&QComboBox::currentIndexChanged), camera,
            &DeviceCamera::onSetBackend);
    // A radio button is checked once it has been clicked, so this passes false. clicked is not
    // emitted by setChecked, so the state refresh sets does not come back to the camera.
    connect(m_form.radioButton_SD, &QRadioButton::clicked, this, [this](bool checked) { m_device->onUseMaxResolution(!checked); });
    connect(m_form.radioButton_Max, &QRadioButton::clicked, camera, &DeviceCamera::onUseMaxResolution);
    connect(m_form.checkBox_DisplayCompass, &QCheckBox::clicked, camera, &DeviceCamera::onCompassOverlayChange);
    connect(m_form.checkBox_CompassLarge, &QCheckBox::clicked, camera, &DeviceCamera::onCompassOverlaySize);
    connect(m_form.comboBox_UseHeading, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { chooseSource(m_form.comboBox_UseHeading->itemText(index), true); });
    connect(m_form.comboBox_UnitSelection, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { chooseSource(m_form.comboBox_UnitSelection->itemText(index), false); });
    connect(m_form.flipVerticalCheckBox, &QCheckBox::clicked, camera, &DeviceCamera::onSetFlipVertical);
    connect(m_form.flipHorizontalCheckBox, &QCheckBox::clicked, camera, &DeviceCamera::onSetFlipHorizontal);
    connect(m_form.colourEnabledCheckBox, &QCheckBox::clicked, camera, &DeviceCamera::onSetColourEnable);
    // The list has no entry for value 0: entry 0 stands for value 1 and entry 1 for value 2. Index
    // -1 means that nothing is selected and is not passed on.
    connect(m_form.powerLineFreqComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0)
            m_device->onSetPowerLineFrequency(static_cast<EPowerLineFrequency>(index + 1));
    });
    connect(m_form.defaultsButton, &QPushButton::clicked, this, &DeviceCameraProps::pictureDefaults);
    connect(m_form.lowLightCompensationCheckBox, &QCheckBox::clicked, camera, &DeviceCamera::onSetLowLightCompensation);
    connect(m_form.cameraControlDefaultsButton, &QPushButton::clicked, this, &DeviceCameraProps::cameraControlDefaults);
    connect(m_form.videoFormatComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_device->onSetTVFormat(m_form.videoFormatComboBox->itemText(index).toStdString());
    });
    connect(m_form.vcrInputCheckBox, &QCheckBox::clicked, camera, &DeviceCamera::onSetVCRInput);
    connect(m_form.tabWidget, &QTabWidget::currentChanged, this, &DeviceCameraProps::onTabChanged);

    // Without a device list the heading box offers only "None" and the position box stays empty.
    if (m_list) {
        for (const DeviceBasePtr& listed : m_list->devices())
            m_sourceDevices.append(listed);
        for (auto signal : {&DeviceList::DeviceAdded, &DeviceList::DeviceRemoved, &DeviceList::DisableDevice,
                            &DeviceList::RestoreDevice})
            connect(m_list, signal, this, [this](DeviceBasePtr listed) { onDeviceListChanged(listed); });
    }
    // This must come before refresh, whose restoreHeadingSelection searches the entries filled in
    // here.
    fillHeadingSources();
    // Opening the panel selects the stored position source and tells the camera
    // nothing: a source whose device is not listed yet is kept for when it is.
    fillPositionSources(fromUtf8(m_device->settings().gpsSource), false);
    refresh();
}

DeviceCameraProps::~DeviceCameraProps() = default;

// The row is captured by reference, so it must stay at the same address as long as the connections
// exist; the rows passed in are elements of the panel's own arrays. Each property goes to the
// camera as a pair, value and automatic flag, whichever of the two widgets changed.
void DeviceCameraProps::bindRow(Row& row)
{
    QSlider* slider = row.widgets.slider;
    QCheckBox* automatic = row.widgets.automatic;
    const CameraSlot slot = row.slot;
    // This also fires when code calls setValue, which the defaults buttons use to reach the camera
    // and which applyPropertyRow has to block.
    connect(slider, &QSlider::valueChanged, this, [this, &row, slot](int value) {
        row.widgets.value->setText(QString::number(value));
        (m_device.get()->*slot)(value, row.widgets.automatic->isChecked());
    });
    // Switching the flag sends the slider's present value along with it.
    connect(automatic, &QCheckBox::clicked, this, [this, &row, slot](bool checked) {
        (m_device.get()->*slot)(row.widgets.slider->value(), checked);
    });
}

// ---- refresh and pages ------------------------------------------------------

void DeviceCameraProps::refresh()
{
    // Brings the widgets in line with the camera's settings; it runs at the end of construction
    // and again whenever the camera changes state.
    const DeviceCameraSettings settings = m_device->settings();
    std::vector<std::string> names;
    if (m_device->isPassive() || !m_control.listVideoInputDevices(names)) {
        // clear takes the pages out without deleting them, so they can be added again when the
        // inputs can be listed.
        m_form.tabWidget->clear();
        m_form.tabWidget->addTab(m_form.tabDisplay, QStringLiteral("Display"));
    } else {
        // An empty combo box selects the first item added to it. Unblocked, that would set the
        // first listed device as the camera's input.
        const QSignalBlocker blocker(m_form.videoInputComboBox);
        m_form.videoInputComboBox->clear();
        // Stays -1 when the stored input is not among the names, so the box shows no selection
        // instead of a different device. With names A and B and B stored, count() is 1 just before
        // B is added, so current becomes 1.
        int current = -1;
        for (const std::string& name : names) {
            if (name == settings.videoInput)
                current = m_form.videoInputComboBox->count();
            m_form.videoInputComboBox->addItem(fromUtf8(name));
        }
        m_form.videoInputComboBox->setCurrentIndex(current);
        rebuildTabs();
    }
    restoreHeadingSelection(settings.headingSource);
    app::setCheckedNoSignals(m_form.checkBox_DisplayCompass, settings.compassOverlayEnabled);
    app::setCheckedNoSignals(m_form.checkBox_CompassLarge, settings.overlayLarge);
    {
        // The colour comes from the settings, so it must not go back to the camera as a new
        // choice.
        const QSignalBlocker blocker(m_form.widget_OverlayColour);
        m_form.widget_OverlayColour->setColour(settings.overlayColour);
    }
    (settings.maxResolution ? m_form.radioButton_Max : m_form.radioButton_SD)->setChecked(true);
    const bool engineering = app::getEngineeringMode();
    m_form.label_Backend->setVisible(engineering);
    m_form.comboBox_Backend->setVisible(engineering);
    app::setCurrentIndexNoSignals(m_form.comboBox_Backend, settings.backendIndex);
}

// Reads the settings afresh, as the video input may just have changed. Pages return in a fixed
// order: decoder, processor amplifier, camera control, video image, display. The display page is
// added whatever the input supports, so there is a page to select.
void DeviceCameraProps::rebuildTabs()
{
    const DeviceCameraSettings settings = m_device->settings();
    QTabWidget* tabs = m_form.tabWidget;
    {
        // The pages leave the tab bar without a page change reaching the timer half-way.
        const QSignalBlocker blocker(tabs);
        // Removing a tab moves the others down, so index 0 is the next one until none is left.
        // removeTab does not delete the page; the spare widget becomes its parent until addTab
        // takes it back.
        while (tabs->count() > 0) {
            QWidget* page = tabs->widget(0);
            tabs->removeTab(0);
            page->setParent(m_form.spare);
        }
        setupVideoDecoderPage(settings);
        setupProcAmpPage(settings);
        setupCameraControlPage(settings);
        m_flipSupported = m_control.getFlipSupported(settings.videoInput);
        if (m_flipSupported) {
            tabs->addTab(m_form.tabVideoImage, QStringLiteral("Video Image"));
            app::setCheckedNoSignals(m_form.flipVerticalCheckBox, settings.flipVertical);
            app::setCheckedNoSignals(m_form.flipHorizontalCheckBox, settings.flipHorizontal);
        }
        tabs->addTab(m_form.tabDisplay, QStringLiteral("Display"));
        tabs->setCurrentIndex(0);
    }
    // The blocked signals hid the page change, so the timer is started or stopped by an explicit
    // call, after the blocker is gone.
    onTabChanged(tabs->currentIndex());
    tabs->setFocus();
}

// The page is added only when the control reports the formats as queried; otherwise it stays with
// the spare widget. The two setup methods below follow the same rule.
void DeviceCameraProps::setupVideoDecoderPage(const DeviceCameraSettings& settings)
{
    m_control.getAvailableTVFormats(settings.videoInput, m_tvFormats);
    if (!m_tvFormats.queried)
        return;
    m_form.tabWidget->addTab(m_form.tabVideoDecoder, QStringLiteral("Video Decoder"));
    {
        const QSignalBlocker blocker(m_form.videoFormatComboBox);
        m_form.videoFormatComboBox->clear();
        // Starts at 0, unlike the input list's -1: a stored format that is not offered shows the
        // first entry.
        int current = 0;
        for (const std::string& name : m_tvFormats.formats) {
            if (name == settings.tvFormat)
                current = m_form.videoFormatComboBox->count();
            m_form.videoFormatComboBox->addItem(fromUtf8(name));
        }
        if (!m_tvFormats.formats.empty())
            m_form.videoFormatComboBox->setCurrentIndex(current);
    }
    app::setCheckedNoSignals(m_form.vcrInputCheckBox, settings.vcrInput);
}

void DeviceCameraProps::setupProcAmpPage(const DeviceCameraSettings& settings)
{
    m_control.getVideoProcAmpRanges(settings.videoInput, m_procAmpRanges);
    if (!m_procAmpRanges.queried)
        return;
    m_form.tabWidget->addTab(m_form.tabProcAmp, QStringLiteral("Processor Amplifier"));
    const VideoProcAmpRanges& r = m_procAmpRanges;
    // Must keep the order of procSlots in the constructor.
    const PropertyRange* ranges[9] = {&r.brightness, &r.contrast, &r.hue,          &r.saturation,
                                      &r.sharpness,  &r.gamma,    &r.whiteBalance, &r.gain,
                                      &r.backlightCompensation};
    for (std::size_t i = 0; i < m_procAmpRows.size(); ++i) {
        // The range is copied into the row first because applyPropertyRow reads it from there, and
        // pictureDefaults uses it again later.
        m_procAmpRows[i].range = *ranges[i];
        applyPropertyRow(m_procAmpRows[i], settings.videoProperties[i]);
    }
    m_form.colourEnabledCheckBox->setEnabled(r.colourEnable.supported);
    if (r.colourEnable.supported)
        app::setCheckedNoSignals(m_form.colourEnabledCheckBox, settings.colourEnabled);
    m_form.powerLineFreqComboBox->setEnabled(r.powerLineFrequency.supported);
    // The inverse of the handler's index + 1: stored value 2 selects entry 1. An unsupported
    // property shows no selection.
    app::setCurrentIndexNoSignals(m_form.powerLineFreqComboBox,
                                  r.powerLineFrequency.supported ? settings.powerLineFrequency - 1 : -1);
}

void DeviceCameraProps::setupCameraControlPage(const DeviceCameraSettings& settings)
{
    m_control.getCameraControlRanges(settings.videoInput, m_cameraControlRanges);
    if (!m_cameraControlRanges.queried)
        return;
    m_form.tabWidget->addTab(m_form.tabCameraControl, QStringLiteral("Camera Control"));
    const CameraControlRanges& r = m_cameraControlRanges;
    // Must keep the order of controlSlots in the constructor.
    const PropertyRange* ranges[7] = {&r.zoom, &r.focus, &r.exposure, &r.aperture, &r.pan, &r.tilt, &r.roll};
    for (std::size_t i = 0; i < m_cameraControlRows.size(); ++i) {
        m_cameraControlRows[i].range = *ranges[i];
        applyPropertyRow(m_cameraControlRows[i], settings.controlProperties[i]);
    }
    app::setCheckedNoSignals(m_form.lowLightCompensationCheckBox, settings.lowLightCompensation);
}

// Shows one property without sending anything to the camera. The slider needs manual support and
// the check box automatic support, so a property may have just one of them enabled.
void DeviceCameraProps::applyPropertyRow(Row& row, const devset::CameraPropertySetting& setting)
{
    const PropertyRange& range = row.range;
    CameraPropertyRowWidgets& w = row.widgets;
    w.label->setEnabled(range.supported);
    w.value->setEnabled(range.supported);
    w.slider->setEnabled(range.supported && range.canManual);
    w.automatic->setEnabled(range.supported && range.canAuto);
    // Covers setRange as well as setValue: a new range can clamp the old value, and the resulting
    // valueChanged would write it to the camera.
    const QSignalBlocker sliderBlocker(w.slider);
    if (range.supported) {
        w.slider->setRange(range.min, range.max);
        // With a range of 0 to 100 and a stored 120, the slider stops at 100 while the label below
        // shows 120.
        w.slider->setValue(setting.value);
        // The stored value, even where the slider had to clamp it.
        w.value->setText(QString::number(setting.value));
        app::setCheckedNoSignals(w.automatic, setting.automatic);
    } else {
        // Clears what the previous input may have left in the row.
        w.slider->setValue(w.slider->minimum());
        app::setCheckedNoSignals(w.automatic, false);
        w.value->clear();
    }
}

// The sliders are moved with their signals live, so each changed value reaches the camera through
// bindRow's lambda together with the row's present automatic flag. A slider already at its default
// emits nothing and sends nothing.
void DeviceCameraProps::pictureDefaults()
{
    // Brightness .. gamma, white balance, backlight compensation, then gain.
    static const std::size_t order[9] = {0, 1, 2, 3, 4, 5, 6, 8, 7};
    for (std::size_t i : order)
        if (m_procAmpRows[i].range.supported)
            m_procAmpRows[i].widgets.slider->setValue(m_procAmpRows[i].range.defaultValue);
    // setChecked does not emit clicked, the signal the camera is connected to, so the camera is
    // told directly.
    if (m_procAmpRanges.colourEnable.supported) {
        const bool on = m_procAmpRanges.colourEnable.defaultValue != 0;
        m_form.colourEnabledCheckBox->setChecked(on);
        m_device->onSetColourEnable(on);
    }
    // V4L2's default may be 0 (filter off), which the list does not offer.
    const PropertyRange& powerLine = m_procAmpRanges.powerLineFrequency;
    // The index change reaches the camera through the combo box's handler: a default of 2 selects
    // entry 1, and the handler sends 2.
    if (powerLine.supported && powerLine.defaultValue >= PowerLine50Hz && powerLine.defaultValue <= PowerLine60Hz)
        m_form.powerLineFreqComboBox->setCurrentIndex(powerLine.defaultValue - 1);
}

// Works through the slider signals as pictureDefaults does, leaving the automatic flags as they
// are. The ranges are those last copied by setupCameraControlPage.
void DeviceCameraProps::cameraControlDefaults()
{
    for (Row& row : m_cameraControlRows)
        if (row.range.supported)
            row.widgets.slider->setValue(row.range.defaultValue);
}

// ---- heading and position sources -----------------------------------------

void DeviceCameraProps::fillHeadingSources()
{
    QComboBox* box = m_form.comboBox_UseHeading;
    // Clearing and refilling moves the current index, which would otherwise replace the camera's
    // heading source.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(QStringLiteral("None"));
    const std::vector<DeviceBasePtr> devices = m_list ? m_list->devices() : std::vector<DeviceBasePtr>();
    for (const DeviceBasePtr& device : devices) {
        if (!device)
            continue;
        const QString name = device->displayName(true);
        // Sources are recognised by words in their display name. In Outland mode a device shown as
        // "Vehicle" is listed as "Vehicle Data Port", the name compassFromVehicle puts into its
        // records.
        if (name.contains(QLatin1String("Compass")) || name.contains(QLatin1String("SeaBotix")))
            box->addItem(name);
        else if (name.contains(QLatin1String("Vehicle")) && app::getOutlandMode())
            box->addItem(name + QStringLiteral(" Data Port"));
    }
    // A second pass puts the GPS entries after all compass and vehicle entries, whatever their
    // order in the device list.
    for (const DeviceBasePtr& device : devices)
        if (device && device->displayName(true).contains(QLatin1String("GPS")))
            box->addItem(device->displayName(true));
    // Selects "None" for the moment; the callers then put the real selection back, by name through
    // refresh or by index after a label change.
    box->setCurrentIndex(0);
}

// Finds the entry for a stored source, which may be only the short form of the entry's text. A
// stored "Bow" is looked up as "Compass - Bow" first and, if the box is still on "None", as "GPS -
// Bow". When neither is listed, the stored source is left alone.
void DeviceCameraProps::restoreHeadingSelection(const std::string& headingSource)
{
    QComboBox* box = m_form.comboBox_UseHeading;
    const QString h = fromUtf8(headingSource);
    // These names are listed in full, so they are searched for without a prefix.
    const bool plain = h == QLatin1String("None") || h == QLatin1String("SeaBotix vLBV") ||
                       h == QLatin1String("Vehicle Data Port") || h == QLatin1String("Compass") ||
                       h.startsWith(QLatin1String("Compass ("));
    const QString prefix = plain ? QString() : QStringLiteral("Compass - ");
    const int compass = box->findText(prefix + h, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (compass >= 0)
        app::setCurrentIndexNoSignals(box, compass);
    // The GPS names are tried only while no real source is selected, so a compass wins over a GPS
    // with the same short name.
    if (box->currentIndex() <= 0 && h != QLatin1String("None")) {
        const QString gpsPrefix = h == QLatin1String("GPS") ? QString() : QStringLiteral("GPS - ");
        const int gps = box->findText(gpsPrefix + h, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (gps >= 0)
            app::setCurrentIndexNoSignals(box, gps);
    }
}

// Stores the short form of the entry's text, or the whole text where labelSuffix gives none. The
// heading flag picks which of the two sources is set.
void DeviceCameraProps::chooseSource(const QString& text, bool heading)
{
    QString source = m_device->labelSuffix(text);
    if (source.isEmpty())
        source = text;
    if (heading)
        m_device->onSetHeadingSource(source.toStdString());
    else
        m_device->onSetGpsSource(source.toStdString());
    // Called after the source is set, so that the camera handles it with the new choice.
    m_device->onNodeAdded();
}

// Rebuilds the position list and tries to keep the entry named by keep. With apply false only the
// box changes, and an unknown name leaves it without a selection; with apply true the resulting
// selection also becomes the camera's source.
void DeviceCameraProps::fillPositionSources(const QString& keep, bool apply)
{
    QComboBox* box = m_form.comboBox_UnitSelection;
    int select = -1;
    {
        const QSignalBlocker blocker(box);
        box->clear();
        // An entry is kept when its text or its short form (the stored source) matches.
        auto add = [&](const QString& name) {
            const QString suffix = m_device->labelSuffix(name);
            // The index is taken before the item is added, so it is the one the item is about to
            // get.
            if (name == keep || (!suffix.isEmpty() && suffix == keep))
                select = box->count();
            box->addItem(name);
        };
        for (const DeviceBasePtr& device : m_sourceDevices) {
            auto nav = std::dynamic_pointer_cast<DeviceZephalNav>(device);
            if (!nav)
                continue;
            // The mask is shared by all the navigation devices and cleared for each one. It merges
            // repeated ids and sorts them: ids 5, 2, 5 list unit 2 and then unit 5. An id past the
            // end of the mask is skipped.
            m_unitMask.fill(false);
            for (const auto unit : nav->settings().unitIds)
                if (unit < m_unitMask.size())
                    m_unitMask[unit] = true;
            for (std::size_t unit = 0; unit < m_unitMask.size(); ++unit)
                if (m_unitMask[unit])
                    add(fromUtf8(nav->guiConfig().unitNames[unit]));
        }
        // GPS devices follow the navigation units, so the first-entry fallback below prefers a
        // unit when there is one.
        for (const DeviceBasePtr& device : m_sourceDevices)
            if (std::dynamic_pointer_cast<DeviceGps>(device))
                add(device->displayName(true));
        if (!apply) {
            box->setCurrentIndex(select);
            return;
        }
    }
    // A refilled list is the camera's source list: what it now selects (the
    // first entry when the previous one is gone, nothing when it is empty) is
    // the camera's source, so a source that left the list is not kept.
    if (select < 0)
        select = box->count() > 0 ? 0 : -1;
    {
        const QSignalBlocker blocker(box);
        // Blocked because the call below reports the source itself. Relying on the signal would
        // miss the case where the index does not change.
        box->setCurrentIndex(select);
    }
    // With an empty box the text is empty, and so is the source that gets stored.
    chooseSource(box->currentText(), false);
}

// Takes in navigation and GPS devices that are not known yet and refills the position list. Other
// device types are ignored.
void DeviceCameraProps::onDeviceListChanged(const DeviceBasePtr& device)
{
    // The test for a known device also keeps the update signals from being connected a second
    // time.
    if (!device || m_sourceDevices.contains(device))
        return;
    // Read before the refill, which clears the box.
    const QString current = m_form.comboBox_UnitSelection->currentText();
    // Reads the selection when the signal arrives, so a later configuration change keeps what is
    // selected then, not what was selected at connection time.
    auto refill = [this] { fillPositionSources(m_form.comboBox_UnitSelection->currentText(), true); };
    if (auto nav = std::dynamic_pointer_cast<DeviceZephalNav>(device)) {
        m_sourceDevices.append(device);
        connect(nav.get(), &DeviceZephalNav::setNavConfig, this, refill);
        connect(nav.get(), &DeviceZephalNav::guiConfigUpdated, this, refill);
    } else if (auto gps = std::dynamic_pointer_cast<DeviceGps>(device)) {
        m_sourceDevices.append(device);
        connect(gps.get(), &DeviceGps::configureGps, this, refill);
    } else {
        return;
    }
    // With nothing selected in the box, the stored source is looked for instead, so a device that
    // is listed late can still be matched to it.
    fillPositionSources(current.isEmpty() ? fromUtf8(m_device->settings().gpsSource) : current, true);
}

// ---- decoder values ---------------------------------------------------------

void DeviceCameraProps::onTabChanged(int index)
{
    // The page is compared, not the index, since the decoder page is absent for some inputs. An
    // index of -1, for no page, stops the timer.
    if (index >= 0 && m_form.tabWidget->widget(index) == m_form.tabVideoDecoder)
        m_displayTimer.start(kDecoderRefreshMs);
    else
        m_displayTimer.stop();
}

void DeviceCameraProps::displayTimerEvent()
{
    // Reads the input's name on each tick, so the values follow a change of input.
    const std::string device = m_device->settings().videoInput;
    // Both start at 0, which is what the labels show if the control writes no value.
    std::int32_t locked = 0, lines = 0;
    m_control.getHorizontalLocked(device, locked);
    m_control.getNumberOfLines(device, lines);
    m_form.signalDetectedValueLabel->setText(QString::number(locked));
    m_form.linesDetectedValueLabel->setText(QString::number(lines));
}

// ---- registration -----------------------------------------------------------

void registerCameraPanel(CaptureDeviceControl* control)
{
    // The control pointer is kept in the factory, so a control passed in must outlive the
    // registration and the panels made from it. Null selects the system's control when a panel is
    // created.
    registerPropertiesPanel({DeviceCamera::kTypeId}, [control](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto camera = std::dynamic_pointer_cast<DeviceCamera>(device);
        if (!camera)
            return nullptr;
        // Looked up for each new panel; without a controller the panel gets a null list and works
        // without sources.
        DeviceController* controller = DeviceController::instance();
        return new DeviceCameraProps(camera, control ? *control : CaptureDeviceControl::system(),
                                     controller ? &controller->deviceList() : nullptr, parent);
    });
}

} // namespace gui
