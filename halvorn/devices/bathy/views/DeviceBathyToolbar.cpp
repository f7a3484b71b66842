#include "devices/bathy/views/DeviceBathyToolbar.h"

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/views/BathyProfileFile.h"
#include "framework/base/DeviceFactory.h"

#include "application/files/ReplaceFile.h"
#include "application/threading/DiskAnswer.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ShowIfChanged.h"

#include "logger/Log.h"

#include <boost/property_tree/ptree.hpp>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include "application/widgets/FileChooser.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <mutex>

namespace bathy {

namespace {

const QString kRed = QStringLiteral(
    "color: white;border-radius: %1;background-color: qlineargradient(spread:pad, x1:0.145, y1:0.16, x2:0.92, "
    "y2:0.988636, stop:0 rgba(255, 12, 12, 255), stop:0.869347 rgba(103, 0, 0, 255));").arg(10);
const QString kGreen = QStringLiteral(
    "color: white;border-radius: %1;background-color: qlineargradient(spread:pad, x1:0.145, y1:0.16, x2:1, y2:1, "
    "stop:0 rgba(20, 252, 7, 255), stop:1 rgba(25, 134, 5, 255));").arg(10);
const QString kOrange = QStringLiteral(
    "color: white;border-radius: %1;background-color: qlineargradient(spread:pad, x1:0.232, y1:0.272, x2:0.98, "
    "y2:0.959773, stop:0 rgba(255, 113, 4, 255), stop:1 rgba(91, 41, 7, 255))").arg(10);

std::mutex g_askMutex;
std::function<QString(const QString&)> g_openAsk;

QString valueText(int kind, double value, char format, int precision)
{
    return QStringLiteral("%1 %2")
        .arg(gui::AppUnits::toDisplay(kind, value), 0, format, precision)
        .arg(gui::AppUnits::unitSuffix(kind));
}

} // namespace

struct DeviceBathyToolbar::Form {
    QGroupBox* groupBox_depth = nullptr;
    QLabel* label_Depth = nullptr;
    QLineEdit* lineEdit_Depth = nullptr;
    QLabel* label_Altitude = nullptr;
    QLineEdit* lineEdit_Altitude = nullptr;
    QGroupBox* groupBox_CST = nullptr;
    QLineEdit* lineEdit_LocalSOS = nullptr;
    QLineEdit* lineEdit_MeanSOS = nullptr;
    QLineEdit* lineEdit_Density = nullptr;
    QLineEdit* lineEdit_MeanDensity = nullptr;
    QLineEdit* lineEdit_Salinity = nullptr;
    QLineEdit* lineEdit_Conductivity = nullptr;
    QLineEdit* lineEdit_Temperature = nullptr;
    QGroupBox* groupBox_Profiles = nullptr;
    QLabel* led = nullptr;
    QPushButton* pushButton_StartNew = nullptr;
    QPushButton* pushButton_Load = nullptr;
    QPushButton* pushButton_Save = nullptr;
};

void DeviceBathyToolbar::setOpenFileAsk(std::function<QString(const QString&)> ask)
{
    std::lock_guard<std::mutex> lock(g_askMutex);
    g_openAsk = std::move(ask);
}

DeviceBathyToolbar::DeviceBathyToolbar(QWidget* parent) : ViewWidget(parent), m_ui(new Form)
{
    buildForm();
    m_largeSize = maximumSize();
    m_smallSize = minimumSize();
}

DeviceBathyToolbar::~DeviceBathyToolbar() = default;

void DeviceBathyToolbar::buildForm()
{
    Form& ui = *m_ui;
    setObjectName(QStringLiteral("DeviceBathyToolbar"));
    setWindowTitle(tr("Form"));
    resize(215, 380);
    setMinimumSize(200, 340);
    setMaximumSize(220, 400);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(3);
    grid->setContentsMargins(3, 1, 3, 1);
    const auto row = [](QGroupBox* box, QGridLayout* layout, int r, const char* labelName, const QString& text,
                        const char* editName, QLabel** labelOut) {
        auto* label = new QLabel(text, box);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setMinimumWidth(95);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(label, r, 0);
        layout->addWidget(edit, r, 1);
        if (labelOut)
            *labelOut = label;
        return edit;
    };
    ui.groupBox_depth = new QGroupBox(tr("Bathy data"), this);
    ui.groupBox_depth->setObjectName(QStringLiteral("groupBox_depth"));
    ui.groupBox_depth->setMinimumSize(180, 85);
    ui.groupBox_depth->setMaximumHeight(95);
    auto* depthGrid = new QGridLayout(ui.groupBox_depth);
    depthGrid->setSpacing(3);
    depthGrid->setContentsMargins(3, 3, 3, 3);
    ui.lineEdit_Depth = row(ui.groupBox_depth, depthGrid, 0, "label_Depth", tr("Depth"), "lineEdit_Depth", &ui.label_Depth);
    ui.lineEdit_Altitude =
        row(ui.groupBox_depth, depthGrid, 1, "label_Altitude", tr("Altitude"), "lineEdit_Altitude", &ui.label_Altitude);
    grid->addWidget(ui.groupBox_depth, 0, 0);
    ui.groupBox_CST = new QGroupBox(tr("SOS / Density / CT data "), this);
    ui.groupBox_CST->setObjectName(QStringLiteral("groupBox_CST"));
    ui.groupBox_CST->setMinimumHeight(160);
    ui.groupBox_CST->setMaximumHeight(220);
    auto* cst = new QGridLayout(ui.groupBox_CST);
    cst->setHorizontalSpacing(3);
    cst->setVerticalSpacing(2);
    cst->setContentsMargins(3, 3, 3, 3);
    ui.lineEdit_LocalSOS = row(ui.groupBox_CST, cst, 0, "label_LocalSOS", tr("Local SOS"), "lineEdit_LocalSOS", nullptr);
    ui.lineEdit_MeanSOS = row(ui.groupBox_CST, cst, 1, "label_MeanSOS", tr("Mean SOS"), "lineEdit_MeanSOS", nullptr);
    ui.lineEdit_Density = row(ui.groupBox_CST, cst, 2, "label_Density", tr("Local Density"), "lineEdit_Density", nullptr);
    ui.lineEdit_MeanDensity =
        row(ui.groupBox_CST, cst, 3, "label_MeanDensity", tr("Mean Density"), "lineEdit_MeanDensity", nullptr);
    ui.lineEdit_Salinity = row(ui.groupBox_CST, cst, 4, "label_Salinity", tr("Salinity"), "lineEdit_Salinity", nullptr);
    ui.lineEdit_Conductivity =
        row(ui.groupBox_CST, cst, 5, "label_Conductivity", tr("Conductivity"), "lineEdit_Conductivity", nullptr);
    ui.lineEdit_Temperature =
        row(ui.groupBox_CST, cst, 6, "label_Temperature", tr("Temperature"), "lineEdit_Temperature", nullptr);
    grid->addWidget(ui.groupBox_CST, 1, 0);
    ui.groupBox_Profiles = new QGroupBox(tr("Bathy Profiles"), this);
    ui.groupBox_Profiles->setObjectName(QStringLiteral("groupBox_Profiles"));
    ui.groupBox_Profiles->setMinimumHeight(40);
    ui.groupBox_Profiles->setMaximumHeight(60);
    auto* profiles = new QHBoxLayout(ui.groupBox_Profiles);
    profiles->setSpacing(3);
    profiles->setContentsMargins(3, 2, 3, 3);
    ui.led = new QLabel(ui.groupBox_Profiles);
    ui.led->setObjectName(QStringLiteral("led"));
    ui.led->setFixedSize(20, 20);
    ui.pushButton_StartNew = new QPushButton(tr("Start New"), ui.groupBox_Profiles);
    ui.pushButton_StartNew->setObjectName(QStringLiteral("pushButton_StartNew"));
    ui.pushButton_StartNew->setMinimumWidth(60);
    ui.pushButton_StartNew->setMaximumWidth(75);
    auto* buttons = new QWidget(ui.groupBox_Profiles);
    buttons->setObjectName(QStringLiteral("widget_buttons"));
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setSpacing(4);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    ui.pushButton_Load = new QPushButton(tr("Load"), buttons);
    ui.pushButton_Load->setObjectName(QStringLiteral("pushButton_Load"));
    ui.pushButton_Save = new QPushButton(tr("Save"), buttons);
    ui.pushButton_Save->setObjectName(QStringLiteral("pushButton_Save"));
    for (QPushButton* b : {ui.pushButton_StartNew, ui.pushButton_Load, ui.pushButton_Save})
        b->setEnabled(false);
    for (QPushButton* b : {ui.pushButton_Load, ui.pushButton_Save}) {
        b->setMinimumWidth(30);
        b->setMaximumWidth(40);
        buttonRow->addWidget(b);
    }
    profiles->addWidget(ui.led);
    profiles->addWidget(ui.pushButton_StartNew);
    profiles->addWidget(buttons);
    grid->addWidget(ui.groupBox_Profiles, 2, 0);
    QMetaObject::connectSlotsByName(this);
}

bool DeviceBathyToolbar::acceptsDevice(const views::ViewDevicePtr& device)
{
    const gui::DeviceBasePtr model = gui::modelOf(device);
    return model && model->typeId() == gui::DeviceBathy::kTypeId;
}

void DeviceBathyToolbar::addDevice(const views::ViewDevicePtr& device)
{
    auto bathy = std::dynamic_pointer_cast<gui::DeviceBathy>(gui::modelOf(device));
    if (!bathy)
        return;
    // The toolbar shows one sensor, bound once: the one it showed before no longer reaches it.
    if (m_device)
        disconnect(m_device.get(), nullptr, this, nullptr);
    m_device = bathy;
    m_devices.clear();
    m_devices.append(device);
    applyDeviceSettings();
    gui::DeviceBathy* d = m_device.get();
    connect(d, &gui::DeviceBase::deviceRemoved, this, &QObject::deleteLater);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this,
            &DeviceBathyToolbar::onUnitSystemChanged, Qt::UniqueConnection);
    connect(d, &gui::DeviceBathy::processBathyDataRec, this, &DeviceBathyToolbar::onProcessBathyRec);
    connect(d, &gui::DeviceBathy::setSize4Display, this, &DeviceBathyToolbar::onAdjustSize4Display);
    connect(d, &gui::DeviceBathy::displayCTData, this, &DeviceBathyToolbar::onDisplayCTData);
    connect(d, &gui::DeviceBathy::setDepthColour, this, &DeviceBathyToolbar::onSetDepthColour);
    connect(d, &gui::DeviceBathy::setAltitudeColour, this, &DeviceBathyToolbar::onSetAltitudeColour);
    connect(d, &gui::DeviceBathy::bathyProfilePtr, this, &DeviceBathyToolbar::onBathyProfilePtr);
    if (!d->bathyProfile())
        emit d->queryBathyProfile();
}

void DeviceBathyToolbar::removeDevice(const views::ViewDevicePtr& device)
{
    // A sensor that left the view no longer reaches the toolbar.
    if (m_device && gui::modelOf(device) == m_device)
        disconnect(m_device.get(), nullptr, this, nullptr);
    ViewWidget::removeDevice(device);
}

void DeviceBathyToolbar::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void DeviceBathyToolbar::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void DeviceBathyToolbar::applyDeviceSettings()
{
    const devset::DeviceBathySettings& s = m_device->settings();
    onSetDepthColour(s.depthColour);
    onSetAltitudeColour(s.altitudeColour);
    setLamp(Lamp::Red);
    m_ui->groupBox_CST->setVisible(s.displayCt);
}

DeviceBathyToolbar::Lamp DeviceBathyToolbar::lamp() const
{
    const QString sheet = m_ui->led->styleSheet();
    return sheet == kRed ? Lamp::Red : sheet == kGreen ? Lamp::Green : sheet == kOrange ? Lamp::Orange : Lamp::None;
}

void DeviceBathyToolbar::setLamp(Lamp lamp)
{
    app::setStyleSheetIfChanged(m_ui->led, lamp == Lamp::Red      ? kRed
                                           : lamp == Lamp::Green  ? kGreen
                                           : lamp == Lamp::Orange ? kOrange
                                                                  : QString());
}

QString DeviceBathyToolbar::profilesTitle() const { return m_ui->groupBox_Profiles->title(); }

QString DeviceBathyToolbar::readout(const char* lineEdit) const
{
    const auto* edit = findChild<QLineEdit*>(QString::fromLatin1(lineEdit));
    return edit ? edit->text() : QString();
}

void DeviceBathyToolbar::onProcessBathyRec(VQF::DuskfinBathyRec r)
{
    if (!m_device)
        return;
    Form& ui = *m_ui;
    if (lamp() == Lamp::Red) {
        emit m_device->queryBathyProfile();
    } else {
        const double progress = r.profileProgressPsi;
        setLamp(progress > 0.0 && progress > static_cast<double>(m_lastLoadedRow) ? Lamp::Green : Lamp::Orange);
    }
    const devset::DeviceBathySettings& s = m_device->settings();
    const QString notValid = QStringLiteral("NOT VALID");
    const double depth = r.depthM - s.depthVerticalOffset / 1000.0 + s.depthZeroOffset / 1000.0;
    const double altitude = r.altitudeM + static_cast<std::int32_t>(s.altimeterVerticalOffset) / 1000.0;
    app::setTextIfChanged(ui.lineEdit_Depth, r.depthValid ? valueText(1, depth, 'f', 2) : notValid);
    app::setTextIfChanged(ui.lineEdit_Altitude, r.altitudeValid ? valueText(1, altitude, 'f', 3) : notValid);
    app::setTextIfChanged(ui.lineEdit_LocalSOS, r.sosValid ? valueText(3, r.localSosMs, 'f', 2) : notValid);
    app::setTextIfChanged(ui.lineEdit_MeanSOS, valueText(3, r.meanSosMs, 'f', 2));
    app::setTextIfChanged(ui.lineEdit_Density, r.densityValid ? valueText(10, r.densityGcm3, 'g', 5) : notValid);
    app::setTextIfChanged(ui.lineEdit_MeanDensity, valueText(10, r.meanDensityGcm3, 'g', 5));
    app::setTextIfChanged(ui.lineEdit_Salinity,
                          r.salinityValid ? QStringLiteral("%1 ppt").arg(r.salinityPpt, 0, 'f', 2) : notValid);
    app::setTextIfChanged(ui.lineEdit_Conductivity,
                          r.conductivityValid ? valueText(12, r.conductivityMsCm, 'f', 2) : notValid);
    app::setTextIfChanged(ui.lineEdit_Temperature, QStringLiteral("%1 °C").arg(r.temperatureC, 0, 'f', 1));
}

void DeviceBathyToolbar::onUnitSystemChanged()
{
    if (m_device)
        applyDeviceSettings();
    writeTitle();
}

void DeviceBathyToolbar::writeTitle()
{
    if (m_loadedDepth > 0.0)
        m_ui->groupBox_Profiles->setTitle(QStringLiteral("%1 (loaded depth = %2%3)")
                                              .arg(tr("Bathy Profiles"))
                                              .arg(gui::AppUnits::toDisplay(1, m_loadedDepth), 0, 'f', 1)
                                              .arg(gui::AppUnits::unitSuffix(1)));
    else
        m_ui->groupBox_Profiles->setTitle(tr("Bathy Profiles"));
}

void DeviceBathyToolbar::onBathyProfilePtr()
{
    Form& ui = *m_ui;
    for (QPushButton* b : {ui.pushButton_Load, ui.pushButton_StartNew, ui.pushButton_Save})
        b->setEnabled(true);
    setLamp(Lamp::Green);
    if (!m_saveRequested)
        return;
    m_saveRequested = false;
    if (m_device && m_device->bathyProfile())
        writeProfileFile();
}

void DeviceBathyToolbar::writeProfileFile()
{
    const BathyProfilePtr profile = m_device->bathyProfile();
    const QString folder = QString::fromStdString(m_device->settings().profileFolder);
    const QString path =
        QDir(folder).filePath(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd_hhmm")) +
                              QStringLiteral("_UTC.bp3"));
    if (profile->rowsInUse() == 0)
        return;
    // The text is made here from the profile and written on the disk worker,
    // whole or not at all; a file already there (a save in the same minute) is kept.
    QByteArray text;
    {
        QBuffer buffer(&text);
        buffer.open(QIODevice::WriteOnly | QIODevice::Text);
        writeProfile(buffer, *profile);
    }
    app::diskwork::ask<bool>(
        this,
        [folder, path, text] {
            if (QFile::exists(path))
                return false;
            QDir().mkpath(folder);
            return replaceFile(path, text);
        },
        [this, path](bool written) {
            if (!written)
                return;
            m_lastSaved = path;
            QMessageBox::information(nullptr, tr("Bathy profile created"),
                                     tr("The bathy profile bp3 file was created at \n<%1>.").arg(path),
                                     QMessageBox::Ok);
        });
}

void DeviceBathyToolbar::on_pushButton_StartNew_clicked()
{
    if (!m_device || !m_device->bathyProfile())
        return;
    emit m_device->clearBathyProfile();
    m_lastLoadedRow = 0;
    m_loadedDepth = 0.0;
    writeTitle();
    setLamp(Lamp::Green);
}

void DeviceBathyToolbar::on_pushButton_Save_clicked()
{
    if (!m_device)
        return;
    m_saveRequested = true;
    emit m_device->queryBathyProfile();
}

void DeviceBathyToolbar::on_pushButton_Load_clicked()
{
    if (!m_device)
        return;
    const QString folder = QString::fromStdString(m_device->settings().profileFolder);
    std::function<QString(const QString&)> ask;
    {
        std::lock_guard<std::mutex> lock(g_askMutex);
        ask = g_openAsk;
    }
    const QString name = ask ? ask(folder)
                             : filechooser::openFileName(this, tr("Select bathy profile"), folder,
                                                            tr("Select Bathy Profile (*.bp3)"));
    if (name.isEmpty())
        return;
    struct Loaded {
        bool opened = false;
        std::shared_ptr<BathyProfile> table;
        ProfileRead read;
    };
    // Read on the disk worker into a table of its own, handed to the
    // processing here once it is back.
    app::diskwork::ask<Loaded>(
        this,
        [name] {
            Loaded loaded;
            QFile file(name);
            loaded.opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
            if (loaded.opened) {
                loaded.table = std::make_shared<BathyProfile>();
                loaded.read = readProfile(file, *loaded.table);
            }
            return loaded;
        },
        [this, name](const Loaded& loaded) {
            if (!loaded.opened || !m_device)
                return;
            // A file the reader refused leaves the processing's profile as it was.
            if (!loaded.read.failure.isEmpty()) {
                SYS_LOG(warning) << "Bathy profile " << name.toStdString()
                                 << " not loaded: " << loaded.read.failure.toStdString();
                return;
            }
            for (const QString& refused : loaded.read.refused)
                SYS_LOG(warning) << refused.toStdString() << " in " << name.toStdString();
            m_lastLoadedRow = loaded.read.lastRow;
            // A profile whose last row lies at the surface has loaded depth 0: no depth in the title.
            if (loaded.read.depthStored)
                m_loadedDepth = loaded.read.loadedDepth;
            emit m_device->loadBathyProfile(loaded.table);
            setLamp(Lamp::Orange);
            writeTitle();
        });
}

void DeviceBathyToolbar::fitSize(bool showCt)
{
    QSize target = m_small ? m_smallSize : m_largeSize;
    if (!showCt)
        target.setHeight(target.height() -
                         (m_small ? m_ui->groupBox_CST->minimumHeight() : m_ui->groupBox_CST->maximumHeight()));
    setFixedSize(target);
    emit sizeChanged(target);
}

void DeviceBathyToolbar::onAdjustSize4Display(bool small)
{
    m_small = small;
    QFont f = m_ui->label_Depth->font();
    f.setPointSize(small ? 8 : 10);
    fitSize(m_ui->groupBox_CST->isVisibleTo(this));
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(f);
}

void DeviceBathyToolbar::onDisplayCTData(bool show)
{
    m_ui->groupBox_CST->setVisible(show);
    fitSize(show);
}

void DeviceBathyToolbar::onSetDepthColour(QColor colour)
{
    app::setStyleSheetIfChanged(m_ui->label_Depth, QStringLiteral("QLabel { color : %1; }").arg(colour.name()));
}

void DeviceBathyToolbar::onSetAltitudeColour(QColor colour)
{
    app::setStyleSheetIfChanged(m_ui->label_Altitude, QStringLiteral("QLabel { color : %1; }").arg(colour.name()));
}

void registerDeviceBathyToolbar()
{
    gui::registerViewWidget(QString::fromLatin1(DeviceBathyToolbar::kLayoutType),
                            [](QWidget* parent) -> QWidget* { return new DeviceBathyToolbar(parent); });
}

} // namespace bathy
