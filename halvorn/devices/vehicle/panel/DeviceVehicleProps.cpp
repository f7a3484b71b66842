/*
 * Builds the settings panel of a vehicle and keeps it in step with the device. User input reaches
 * the device through slots that Qt finds by object name, and the device's signals come back to
 * refresh readouts, port list and model tree. Code that fills a control from stored settings
 * blocks that control's signals, as the same slots would otherwise write to the device. Tree items
 * carry their model's index in the device's list, so the tree has to be rebuilt whenever that list
 * changes. The constructor's order matters: widgets, then lists, then stored choices, then the
 * device's signals.
 */
#include "devices/vehicle/panel/DeviceVehicleProps.h"

#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/model/VehicleModelFiles.h"
#include "devices/vehicle/panel/VehicleDiagnosticsTab.h"
#include "devices/vehicle/panel/VehicleDisplayTab.h"
#include "devices/vehicle/panel/VehicleModelEditor.h"
#include "devices/vehicle/model/VehicleShippedModels.h"
#include "devices/vehicle/panel/VehicleSourceLists.h"
#include "devicesettings/VellmoraModel.h"

#include "application/cmdline/RunModes.h"
#include "application/settings/StoreWrites.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/ShowIfChanged.h"
#include "widgets/ConfigFileLoad.h"
#include "widgets/ConfigFileSave.h"
#include "widgets/TreeWidget.h"
#include "widgets/TypedPortPath.h"

#include <QComboBox>
#include <QDropEvent>
#include <QMouseEvent>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QDir>
#include <QMessageBox>
#include <QToolButton>
#include <sstream>
#include <QPushButton>
#include <QTreeWidget>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace gui {

namespace {

using vehiclepanel::SourceKind;

// What a configuration file's load reads at most: as much as the largest
// model file; a longer one is cut there and its models' reader refuses it.
constexpr qint64 kLargestConfigFile = static_cast<qint64>(devset::kMaxModelFileBytes);

// Entry i belongs to the combo box m_sources[i]. Other code finds the same box with the kind cast
// to int, so this order, the enum's values and the slot numbers in setupUi must agree.
constexpr SourceKind kKinds[6] = {SourceKind::Heading, SourceKind::PitchRoll, SourceKind::Depth,
                                  SourceKind::Altitude, SourceKind::Gps,       SourceKind::Lumora};

QWidget* tab(QTabWidget* tabs, const char* name, const QString& title)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, title);
    return page;
}

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A spin box used as a display. It clamps what it is given, so a value beyond plus or minus range
// shows as the limit.
QDoubleSpinBox* readout(const char* name, double range, int decimals, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setRange(-range, range);
    box->setDecimals(decimals);
    box->setSuffix(QStringLiteral("°"));
    return box;
}

// A length in the user's unit system: "12.34 m", or its feet.
QString lengthText(double metres)
{
    // The value is converted and its suffix chosen at the time of the call, so a text already on
    // show keeps its old unit until the next record replaces it.
    return QStringLiteral("%1 %2")
        .arg(gui::AppUnits::toDisplay(units::length, metres), 0, 'f', 2)
        .arg(gui::AppUnits::unitSuffix(units::length));
}

// Two significant digits: 21.5 reads 22.
QString celsius(double value) { return QString::number(value, 'g', 2) + QStringLiteral(" °C"); }

} // namespace

// Shared by all vehicle panels: a new panel opens on the tab that the last one destroyed was
// showing.
int DeviceVehicleProps::s_lastTabIndex = 0;

// Dialogs that the caller left out are replaced by the real ones, so a caller can supply its own
// answers without a window opening. With no device, construction ends once the widgets exist: no
// lists are filled and no device signals are connected.
DeviceVehicleProps::DeviceVehicleProps(std::shared_ptr<DeviceVehicle> device, QWidget* parent, Dialogs dialogs)
    : QWidget(parent), m_device(std::move(device)), m_dialogs(std::move(dialogs))
{
    if (!m_dialogs.openFile)
        m_dialogs.openFile = [](QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                                QString* selectedFilter) {
            filechooser::Question question;
            question.caption = caption;
            question.folder = folder;
            question.filter = filter;
            // selectedFilter works both ways: it names the filter to start with and receives the
            // one chosen. It may be null when the caller does not care.
            if (selectedFilter)
                question.selectedFilter = *selectedFilter;
            question.fileMode = QFileDialog::ExistingFile;
            question.viewMode = QFileDialog::Detail;
            const filechooser::Answer answer = filechooser::ask(parent, question);
            // A cancelled dialog gives an empty string, which the callers here take as "do
            // nothing".
            if (!answer.accepted || answer.files.isEmpty())
                return QString();
            if (selectedFilter)
                *selectedFilter = answer.selectedFilter;
            return answer.files.first();
        };
    if (!m_dialogs.saveFile)
        m_dialogs.saveFile = [](QWidget* parent, const QString& caption, const QString& filter) {
            return filechooser::saveFileName(parent, caption, QString(), filter);
        };
    if (!m_dialogs.confirm)
        m_dialogs.confirm = [](QWidget* parent, const QString& title, const QString& text) {
            return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::NoButton) == QMessageBox::Yes;
        };
    setupUi();
    if (!m_device)
        return;
    {
        // The slots are already connected by name at this point; unblocked, showing the stored
        // rate would send it to the device as if the user had picked it.
        const QSignalBlocker quiet(m_baudRate);
        // A rate the list does not hold shows the first one; nothing is sent until the user picks one.
        const int rate = m_baudRate->findText(QString::number(m_device->settings().baudRate));
        m_baudRate->setCurrentIndex(rate >= 0 ? rate : 0);
    }
    if (ownsDataPort())
        widgets::acceptTypedPortPaths(m_port);
    // Called directly for the first fill, since portsUpdated is connected only further down.
    onPortsUpdated(m_device->portList());
    // The sonar lists first: choosing a fresh vehicle's sonar adds its housing from them.
    refreshLumoraModelList();
    refreshOtherModelList();
    // Passes the stored sources to the device, and may import a housing, before the panel listens
    // to the device's signals.
    selectStoredSources();
    connect(m_device.get(), &DeviceGeneric::portsUpdated, this, &DeviceVehicleProps::onPortsUpdated);
    connect(m_device.get(), &DeviceVehicle::processSeabotixVlbvRecord, this,
            &DeviceVehicleProps::onProcessSeabotixVlbvRecord);
    connect(m_device.get(), &DeviceVehicle::processSRCAltitude, this, &DeviceVehicleProps::onProcessSRCAltitude);
    connect(m_device.get(), &DeviceBase::deviceLabelChanged, this, &DeviceVehicleProps::onDeviceLabelChanged);
    connect(m_device.get(), &DeviceVehicle::modelListUpdated, this, &DeviceVehicleProps::onModelListUpdated);
    connect(m_device.get(), &DeviceVehicle::displayDiagnosticsString, m_diagnostics,
            &VehicleDiagnosticsTab::onDisplayDiagnosticsString);
    connect(m_device.get(), &DeviceVehicle::deviceListChanged, this, &DeviceVehicleProps::onDeviceListChanged);
    m_diagnostics->showAlertsOf(m_device->getStatus());
    showControlsOfVehicleKind();
    // Built once by hand: models the device already had, or got while its sources were selected
    // above, raised no signal that this panel could hear.
    onModelListUpdated();
}

// The tab widget is a child and is deleted only after this body has run, so it can still be asked
// here.
DeviceVehicleProps::~DeviceVehicleProps() { s_lastTabIndex = m_tabs->currentIndex(); }

// Creates the widgets and gives them the object names on which both connectSlotsByName and
// findChild depend. Starting values are set before the slots are connected, so none of them
// reaches the device.
void DeviceVehicleProps::setupUi()
{
    setObjectName(QStringLiteral("DeviceVehicleProps"));
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    outer->addWidget(m_tabs);

    QWidget* general = tab(m_tabs, "tabGeneral", QStringLiteral("General"));
    auto* generalLayout = new QVBoxLayout(general);
    auto* connection = new QGroupBox(QStringLiteral("Connection"), general);
    m_connection = connection;
    connection->setObjectName(QStringLiteral("groupBox_Connection"));
    auto* connectionForm = new QFormLayout(connection);
    m_port = new QComboBox(connection);
    m_port->setObjectName(QStringLiteral("comboBox_ConnPort"));
    m_port->setMaxVisibleItems(20);
    // These entries stand until onPortsUpdated fills the list, which it does only for a vehicle
    // with a data port of its own.
    for (const char* port : {"Tidewell Port A", "Tidewell Port B", "Tidewell Port C", "Tidewell Port D"})
        m_port->addItem(QString::fromLatin1(port));
    m_port->setCurrentIndex(2);
    connectionForm->addRow(label("label_ConnPort", QStringLiteral("Data Port"), connection), m_port);
    m_baudRate = new QComboBox(connection);
    m_baudRate->setObjectName(QStringLiteral("comboBox_ConnBaudRate"));
    for (const char* rate : {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200",
                             "230400", "460800", "921600"})
        m_baudRate->addItem(QString::fromLatin1(rate));
    // Index 5 is 9600. The constructor replaces it with the device's stored rate, or with the
    // first entry when that rate is not listed.
    m_baudRate->setCurrentIndex(5);
    connectionForm->addRow(label("label_ConnBaudRate", QStringLiteral("Baud Rate"), connection), m_baudRate);
    generalLayout->addWidget(connection);
    auto* data = new QGroupBox(QStringLiteral("Vehicle Data"), general);
    data->setObjectName(QStringLiteral("groupBox_Compass"));
    auto* dataForm = new QFormLayout(data);
    m_heading = readout("doubleSpinBox_Heading", 360.0, 2, data);
    dataForm->addRow(label("label_Heading", QStringLiteral("Heading"), data), m_heading);
    m_pitch = readout("doubleSpinBox_Pitch", 180.0, 2, data);
    dataForm->addRow(label("label_Pitch", QStringLiteral("Pitch"), data), m_pitch);
    m_roll = readout("doubleSpinBox_Roll", 180.0, 2, data);
    dataForm->addRow(label("label_Roll", QStringLiteral("Roll"), data), m_roll);
    m_depth = new QLineEdit(QStringLiteral("0m"), data);
    m_depth->setObjectName(QStringLiteral("lineEdit_Depth"));
    m_depth->setReadOnly(true);
    dataForm->addRow(label("label_depth", QStringLiteral("Depth"), data), m_depth);
    m_altitude = new QLineEdit(QStringLiteral("0m"), data);
    m_altitude->setObjectName(QStringLiteral("lineEdit_Altitude"));
    m_altitude->setReadOnly(true);
    dataForm->addRow(label("label_altitude", QStringLiteral("Altitude"), data), m_altitude);
    m_cameraAngle = readout("doubleSpinBox_Camera", 180.0, 0, data);
    dataForm->addRow(label("label_camera", QStringLiteral("Camera Angle"), data), m_cameraAngle);
    m_internalTemperature = new QLineEdit(QStringLiteral("0°C"), data);
    m_internalTemperature->setObjectName(QStringLiteral("lineEdit_IntTemp"));
    m_internalTemperature->setReadOnly(true);
    dataForm->addRow(label("label_intTemp", QStringLiteral("Internal Temperature"), data), m_internalTemperature);
    m_externalTemperature = new QLineEdit(QStringLiteral("0°C"), data);
    m_externalTemperature->setObjectName(QStringLiteral("lineEdit_ExtTemp"));
    m_externalTemperature->setReadOnly(true);
    dataForm->addRow(label("label_extTemp", QStringLiteral("External Temperature"), data), m_externalTemperature);
    generalLayout->addWidget(data);
    generalLayout->addStretch();

    QWidget* configuration = tab(m_tabs, "tabConfiguration", QStringLiteral("Configuration"));
    auto* configurationLayout = new QVBoxLayout(configuration);
    auto* selection = new QGroupBox(QStringLiteral("Input Data Source"), configuration);
    selection->setObjectName(QStringLiteral("groupBox_CfgMsgSelect"));
    auto* selectionForm = new QFormLayout(selection);
    // The rows stand in display order, with the sonar on top, while slot gives the place in
    // kKinds. Rows can be moved freely as long as their slot numbers stay with them.
    const struct {
        int slot;
        const char* combo;
        const char* labelName;
        const char* text;
    } rows[] = {{5, "comboBox_LumoraSel", "label_Lumora", "Lumora"},
                {0, "comboBox_HeadingSel", "label_CfgHeading", "Heading"},
                {1, "comboBox_PitchRollSel", "label_CfgPitchRoll", "Pitch/Roll"},
                {2, "comboBox_DepthSel", "label_Depth", "Depth"},
                {3, "comboBox_AltitudeSel", "label_Altitude", "Altitude"},
                {4, "comboBox_GPSSel", "label_CfgHeading_3", "GPS"}};
    for (const auto& row : rows) {
        auto* combo = new QComboBox(selection);
        combo->setObjectName(QString::fromLatin1(row.combo));
        combo->addItem(QStringLiteral("None"));
        combo->setMaxVisibleItems(5);
        combo->setMinimumContentsLength(0);
        m_sources[row.slot] = combo;
        // Slot 4 is GPS, the one row with a second box beside it, so it needs a layout of its own.
        if (row.slot != 4) {
            selectionForm->addRow(label(row.labelName, QString::fromLatin1(row.text), selection), combo);
            continue;
        }
        auto* gpsRow = new QHBoxLayout();
        gpsRow->addWidget(combo);
        m_modem = new QComboBox(selection);
        m_modem->setObjectName(QStringLiteral("comboBox_UseModem"));
        m_modem->addItem(QStringLiteral("R0"));
        // Index 0 is R0 and index n is Tn, so the index itself is the modem number that is stored
        // and sent. An entry put in between would shift the meaning of stored settings.
        for (int t = 1; t <= 16; ++t)
            m_modem->addItem(QStringLiteral("T%1").arg(t));
        gpsRow->addWidget(m_modem);
        selectionForm->addRow(label(row.labelName, QString::fromLatin1(row.text), selection), gpsRow);
    }
    configurationLayout->addWidget(selection);
    auto* mounting = new QGroupBox(QStringLiteral("Altimeter Mounting"), configuration);
    mounting->setObjectName(QStringLiteral("groupBox_AltimeterOffset"));
    auto* mountingForm = new QFormLayout(mounting);
    m_altimeterOffset = new QDoubleSpinBox(mounting);
    m_altimeterOffset->setObjectName(QStringLiteral("doubleSpinBox_AltimeterVerticalOffset"));
    m_altimeterOffset->setRange(-99.999, 99.999);
    m_altimeterOffset->setSingleStep(0.001);
    // Three decimals of a metre are the whole millimetres in which the setting is kept.
    m_altimeterOffset->setDecimals(3);
    m_altimeterOffset->setSuffix(QStringLiteral("m"));
    m_altimeterOffset->setToolTip(
        QStringLiteral("Distance from Vehicle Base to Transducer Face (-ve = Face above Base)"));
    mountingForm->addRow(label("label_AltimeterVerticalOffset", QStringLiteral("Vertical Offset"), mounting),
                         m_altimeterOffset);
    configurationLayout->addWidget(mounting);
    configurationLayout->addStretch();

    // Built before the Models tab, which connects its editor to this page.
    m_display = new VehicleDisplayTab(m_device, m_tabs);
    m_tabs->addTab(m_display, QStringLiteral("Display"));

    setupModelsTab();

    m_diagnostics = new VehicleDiagnosticsTab(m_tabs);
    m_tabs->addTab(m_diagnostics, QStringLiteral("Diagnostics"));

    // Set after the last tab is added, because an index without a page is ignored by the tab
    // widget.
    m_tabs->setCurrentIndex(s_lastTabIndex);
    // Connects slots named on_object_signal to the children with those object names. Renaming a
    // widget or a slot on one side breaks the link with no compile error, and a child created
    // after this call is not connected.
    QMetaObject::connectSlotsByName(this);
}

// Expects m_tabs and m_display to exist. The tree, the editor and the Delete button work together
// through the tree's current item: a change of it decides which model the editor shows and whether
// Delete is enabled.
QWidget* DeviceVehicleProps::setupModelsTab()
{
    QWidget* modelsTab = tab(m_tabs, "tabModel", QStringLiteral("Models"));
    auto* modelsLayout = new QVBoxLayout(modelsTab);
    auto* layoutGroup = new QGroupBox(QStringLiteral("Layout"), modelsTab);
    layoutGroup->setObjectName(QStringLiteral("groupBox_Display"));
    auto* layoutRow = new QHBoxLayout(layoutGroup);
    auto* treeColumn = new QVBoxLayout();
    auto* modelTree = new widgets::TreeWidget(layoutGroup);
    m_modelTree = modelTree;
    m_modelTree->setObjectName(QStringLiteral("treeWidget_Models"));
    m_modelTree->setColumnCount(1);
    m_modelTree->setHeaderLabels({QStringLiteral("1")});
    m_modelTree->setHeaderHidden(true);
    m_modelTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_modelTree->setDragEnabled(true);
    m_modelTree->viewport()->setAcceptDrops(true);
    m_modelTree->setDropIndicatorShown(true);
    m_modelTree->setDragDropMode(QAbstractItemView::InternalMove);
    // The filter sits on the viewport because an item view receives its mouse and drop events
    // there and not on the tree widget itself. It sees them before the tree acts on them.
    m_modelTree->viewport()->installEventFilter(this);
    connect(modelTree, &widgets::TreeWidget::itemDropped, this, &DeviceVehicleProps::onModelTreeDrop);
    connect(m_modelTree, &QTreeWidget::currentItemChanged, this, &DeviceVehicleProps::onModelTreeSelectionChanged);
    treeColumn->addWidget(m_modelTree);
    m_modelEditor = new VehicleModelEditor(m_device, layoutGroup);
    treeColumn->addWidget(m_modelEditor->visibilityButtons());
    m_deleteModel = new QPushButton(QStringLiteral("Delete"), layoutGroup);
    m_deleteModel->setObjectName(QStringLiteral("pushButton_deleteModel"));
    // Stays disabled until onModelTreeSelectionChanged finds a model behind the current item.
    m_deleteModel->setEnabled(false);
    treeColumn->addWidget(m_deleteModel);
    layoutRow->addLayout(treeColumn, 1);
    connect(m_modelEditor, &VehicleModelEditor::linksChanged, m_display, &VehicleDisplayTab::refreshDisplaySettings);
    layoutRow->addWidget(m_modelEditor);
    modelsLayout->addWidget(layoutGroup);

    auto* addGroup = new QGroupBox(QStringLiteral("Add Model(s)"), modelsTab);
    addGroup->setObjectName(QStringLiteral("groupBox"));
    auto* addLayout = new QVBoxLayout(addGroup);
    auto* addRow = new QHBoxLayout();
    auto* shipped = new QGroupBox(QStringLiteral("Vellmora"), addGroup);
    shipped->setObjectName(QStringLiteral("groupBox_Model"));
    auto* shippedForm = new QFormLayout(shipped);
    // Builds one row and returns only its combo box. The button is not kept, as its object name is
    // enough for connectSlotsByName to find its clicked slot.
    const auto shippedRow = [&](const char* labelName, const QString& text, const char* comboName,
                                const char* buttonName) {
        auto* combo = new QComboBox(shipped);
        combo->setObjectName(QString::fromLatin1(comboName));
        auto* add = new QPushButton(QStringLiteral("Add"), shipped);
        add->setObjectName(QString::fromLatin1(buttonName));
        auto* row = new QHBoxLayout();
        row->addWidget(combo, 1);
        row->addWidget(add);
        shippedForm->addRow(label(labelName, text, shipped), row);
        return combo;
    };
    m_lumoraModels = shippedRow("label_LumoraModel", QStringLiteral("Lumora"), "comboBox_LumoraModel",
                                "pushButton_AddLumora");
    m_otherModels =
        shippedRow("label_OtherModel", QStringLiteral("Other"), "comboBox_OtherModel", "pushButton_AddOther");
    addRow->addWidget(shipped);
    auto* custom = new QGroupBox(QStringLiteral("Custom"), addGroup);
    custom->setObjectName(QStringLiteral("groupBox_File"));
    auto* customLayout = new QVBoxLayout(custom);
    auto* importModel = new QPushButton(QStringLiteral("Import .vlm"), custom);
    importModel->setObjectName(QStringLiteral("pushButton_importModel"));
    customLayout->addWidget(importModel);
    auto* convertModel = new QPushButton(QStringLiteral("STEP => .vlm"), custom);
    convertModel->setObjectName(QStringLiteral("pushButton_convertModel"));
    customLayout->addWidget(convertModel);
    addRow->addWidget(custom);
    addLayout->addLayout(addRow);
    auto* configButtons = new QHBoxLayout();
    auto* loadConfig = new QToolButton(addGroup);
    loadConfig->setObjectName(QStringLiteral("toolButton_LoadConfig"));
    loadConfig->setText(QStringLiteral("Load Config"));
    loadConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.folder.open.png")));
    loadConfig->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    configButtons->addWidget(loadConfig);
    auto* saveConfig = new QToolButton(addGroup);
    saveConfig->setObjectName(QStringLiteral("toolButton_SaveConfig"));
    saveConfig->setText(QStringLiteral("Save Config"));
    saveConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.save.png")));
    saveConfig->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    configButtons->addWidget(saveConfig);
    configButtons->addStretch();
    addLayout->addLayout(configButtons);
    modelsLayout->addWidget(addGroup);
    return modelsTab;
}

void DeviceVehicleProps::refreshLumoraModelList()
{
    const QSignalBlocker quiet(m_lumoraModels);
    m_lumoraModels->clear();
    // The folder is searched again on each call, subfolders included, on the thread that calls.
    m_lumoraModels->addItems(vehicle::lumoraModelEntries(vehicle::shippedModelFiles(m_device->shippedModelsFolder())));
}

void DeviceVehicleProps::refreshOtherModelList()
{
    const QSignalBlocker quiet(m_otherModels);
    m_otherModels->clear();
    m_otherModels->addItems(vehicle::otherModelEntries(vehicle::shippedModelFiles(m_device->shippedModelsFolder()),
                                                       app::getBlueROV2Mode(), app::getOutlandMode()));
}

void DeviceVehicleProps::on_pushButton_AddLumora_clicked()
{
    // The table's file begins with a slash, so it can be appended to the folder as it is. An entry
    // that fits no housing, or an empty list, gives an empty file and nothing is imported.
    const QString file = vehicle::lumoraModelFile(m_lumoraModels->currentText());
    if (file.isEmpty())
        return;
    const QString folder = m_device->shippedModelsFolder();
    if (QFileInfo(folder).isDir())
        m_device->importModel(folder + file);
}

void DeviceVehicleProps::on_pushButton_AddOther_clicked()
{
    const QString name = m_otherModels->currentText();
    const QString folder = m_device->shippedModelsFolder();
    if (!name.isEmpty() && QFileInfo(folder).isDir())
        m_device->importModel(folder + QLatin1Char('/') + name + QStringLiteral(".vlm"));
}

void DeviceVehicleProps::onModelTreeSelectionChanged(QTreeWidgetItem* selected, QTreeWidgetItem*)
{
    // An item that is null or has an outdated index gives -1, which empties the editor and
    // disables Delete.
    const int index = modelIndexOf(selected);
    m_modelEditor->showModel(index >= 0 ? m_device->models()[static_cast<std::size_t>(index)] : nullptr);
    m_deleteModel->setEnabled(index >= 0);
}

QString DeviceVehicleProps::askForModelFile(const QString& filter)
{
    // Models are looked for where the last one came from; a configuration file has no start folder.
    QString selected = app::store::value(QStringLiteral("vehicles/default_format")).toString();
    // selected goes in as the filter used last time and may come back changed. It is stored below
    // together with the folder, so the next dialog starts with both.
    const QString path =
        m_dialogs.openFile(nullptr, QStringLiteral("Load Model"),
                           app::store::value(QStringLiteral("vehicles/load_directory")).toString(), filter, &selected);
    // Returned before anything is stored: a cancelled dialog keeps the remembered folder and
    // filter.
    if (path.isEmpty())
        return path;
    // Written on the disk worker: the GUI thread never waits for the store's file.
    app::store::writeLater({{QStringLiteral("vehicles/load_directory"), QFileInfo(path).absolutePath()},
                            {QStringLiteral("vehicles/default_format"), selected.isEmpty() ? filter : selected}});
    return path;
}

QStringList DeviceVehicleProps::deviceNames() const
{
    QStringList names;
    for (const VehicleSurroundings::ListedDevice& listed : m_device->listedDevices())
        if (listed.device && listed.device != m_device)
            names << listed.device->displayName(false);
    return names;
}

// Rebuilds the six lists and leaves them without the stored choice: a refilled box stands on its
// first entry. A caller that needs the stored choice shown has to select it afterwards, as
// selectStoredSources does.
void DeviceVehicleProps::refreshSources()
{
    const QStringList names = deviceNames();
    for (int i = 0; i < 6; ++i) {
        // Clearing and refilling a box changes its current entry; unblocked, that would overwrite
        // the device's source with the first one listed.
        const QSignalBlocker quiet(m_sources[i]);
        m_sources[i]->clear();
        m_sources[i]->addItems(vehiclepanel::sourceEntries(kKinds[i], *m_device, names));
    }
}

// Brings the boxes and the device to the same sources when the panel opens. The lists are rebuilt
// first, as a stored source can only be selected among entries that exist. Each choice is then
// handed to the device by an explicit call and not through the boxes' slots.
void DeviceVehicleProps::selectStoredSources()
{
    refreshSources();
    for (int i = 0; i < 6; ++i) {
        const QString chosen = vehiclepanel::selectStoredSource(kKinds[i], m_sources[i], *m_device);
        // With nothing chosen for this kind, the device's setter is not called.
        if (chosen.isEmpty())
            continue;
        const std::string source = chosen.toStdString();
        switch (kKinds[i]) {
        case SourceKind::Heading: m_device->onSetHeadingSource(source); break;
        case SourceKind::PitchRoll: m_device->onSetPitchRollSource(source); break;
        case SourceKind::Depth: m_device->onSetDepthSource(source); break;
        case SourceKind::Altitude: m_device->onSetAltitudeSource(source); break;
        case SourceKind::Gps:
            m_device->onSetGPSSource(source);
            // The modem number is sent along with the GPS source, from the settings and not from
            // the box, which is brought up to date only after the loop.
            m_device->onSetModemSource(static_cast<int>(m_device->settings().modemSource));
            break;
        case SourceKind::Lumora:
            m_device->onSetLumoraSource(source);
            // The box already shows the chosen sonar here, and its text is what the housing is
            // picked from.
            addHousingOfChosenSonar();
            break;
        }
    }
    QComboBox* gps = m_sources[4];
    // Only a source with "ZephalNav" in its entry has modems to choose from.
    m_modem->setVisible(gps->currentText().contains(QLatin1String("ZephalNav")));
    {
        const QSignalBlocker quiet(m_modem);
        m_modem->setCurrentIndex(static_cast<int>(m_device->settings().modemSource));
    }
    // Stored in millimetres and shown in metres: -1250 reads -1.250. Unblocked, showing the value
    // would write it straight back to the settings.
    const QSignalBlocker quiet(m_altimeterOffset);
    m_altimeterOffset->setValue(m_device->settings().guiConfig.altimeterVerticalOffsetMm / 1000.0);
}

void DeviceVehicleProps::addHousingOfChosenSonar()
{
    // The sonar's make in its name picks the housing; a name with none takes the first listed.
    const QString sonar = m_sources[static_cast<int>(SourceKind::Lumora)]->currentText();
    QString keyword;
    // The first word found wins, so a name with both "Zephal" and a model number takes the Zephal
    // housing, the same precedence as in lumoraModelFile.
    for (const char* word : {"Zephal", "R140", "R130", "R161", "R261", "R210"})
        if (sonar.contains(QLatin1String(word))) {
            keyword = QString::fromLatin1(word);
            break;
        }
    // An empty keyword is contained in any text, which is how a sonar without a known word ends up
    // with the first entry. With an empty list nothing is added.
    for (int i = 0; i < m_lumoraModels->count(); ++i)
        if (m_lumoraModels->itemText(i).contains(keyword)) {
            const QSignalBlocker quiet(m_lumoraModels);
            m_lumoraModels->setCurrentIndex(i);
            // Called as if the button had been pressed. It reads the box's current text, so the
            // entry must be selected first.
            on_pushButton_AddLumora_clicked();
            return;
        }
}

// Refills the source lists with the new names while the choices stay put. The device's sources are
// not touched, since signals are blocked throughout.
void DeviceVehicleProps::onDeviceLabelChanged()
{
    const QStringList names = deviceNames();
    for (int i = 0; i < 6; ++i) {
        const QSignalBlocker quiet(m_sources[i]);
        // The place is remembered and not the text, because the text may be the very name that
        // changed. This relies on the entries keeping their order when a label changes.
        const int index = m_sources[i]->currentIndex();
        m_sources[i]->clear();
        m_sources[i]->addItems(vehiclepanel::sourceEntries(kKinds[i], *m_device, names));
        m_sources[i]->setCurrentIndex(index);
    }
}

// Only a vehicle with a data port of its own lists the machine's ports (and takes a typed path).
bool DeviceVehicleProps::ownsDataPort() const
{
    return m_device->typeId() == DeviceVehicle::kTypeVlbv || app::getOutlandMode();
}

void DeviceVehicleProps::onPortsUpdated(QStringList ports)
{
    // A vehicle without its own port keeps the list built in setupUi.
    if (!ownsDataPort())
        return;
    const QString own = QString::fromStdString(m_device->settings().port);
    // Ports other devices hold are greyed; the vehicle's own stays choosable.
    QStringList inUse = m_device->portsInUse();
    // Without this the vehicle's own port would count as in use and be greyed in its own list.
    inUse.removeAll(own);
    app::fillComboBoxNoSignals(m_port, widgets::portsWithTypedPath(ports, own), inUse, own);
}

void DeviceVehicleProps::on_comboBox_ConnPort_currentIndexChanged(const QString& text)
{
    if (m_device)
        m_device->onSetConnectionPort(text.toStdString());
}

void DeviceVehicleProps::on_comboBox_ConnBaudRate_currentIndexChanged(int index)
{
    // The index is -1 when a box has no current entry, and there is then no rate to send.
    if (m_device && index >= 0)
        m_device->onSetBaudRate(m_baudRate->itemText(index).toInt());
}

void DeviceVehicleProps::on_comboBox_HeadingSel_currentIndexChanged(const QString& arg1)
{
    // An entry's text may hold more than the source's name, so sourceOfEntry is applied before the
    // device sees it. The slots for the other kinds do the same.
    m_device->onSetHeadingSource(vehiclepanel::sourceOfEntry(arg1).toStdString());
}

void DeviceVehicleProps::on_comboBox_PitchRollSel_currentIndexChanged(const QString& arg1)
{
    m_device->onSetPitchRollSource(vehiclepanel::sourceOfEntry(arg1).toStdString());
}

void DeviceVehicleProps::on_comboBox_DepthSel_currentIndexChanged(const QString& arg1)
{
    m_device->onSetDepthSource(vehiclepanel::sourceOfEntry(arg1).toStdString());
}

void DeviceVehicleProps::on_comboBox_AltitudeSel_currentIndexChanged(const QString& arg1)
{
    // Taken from the full entry text, because only the source's name goes on to the next call.
    m_device->setAltimeterMk2Selected(arg1.contains(QLatin1String("MKII")));
    m_device->onSetAltitudeSource(vehiclepanel::sourceOfEntry(arg1).toStdString());
}

void DeviceVehicleProps::on_comboBox_GPSSel_currentIndexChanged(const QString& arg1)
{
    const bool navigation = arg1.contains(QLatin1String("ZephalNav"));
    QString source = vehiclepanel::sourceOfEntry(arg1);
    // A ZephalNav entry that carries extra text is sent as plain "ZephalNav". An entry that
    // already equals its source name is sent unchanged.
    if (navigation && source != arg1)
        source = QStringLiteral("ZephalNav");
    m_device->onSetGPSSource(source.toStdString());
    // The modem box follows the entry's own text, by the same test selectStoredSources uses when
    // the panel opens.
    m_modem->setVisible(navigation);
}

void DeviceVehicleProps::on_comboBox_LumoraSel_currentIndexChanged(const QString& arg1)
{
    m_device->onSetLumoraSource(vehiclepanel::sourceOfEntry(arg1).toStdString());
    m_device->onNodeAdded();
}

void DeviceVehicleProps::on_comboBox_UseModem_currentIndexChanged(int index)
{
    if (index >= 0)
        m_device->onSetModemSource(index);
}

// Rounding is needed because a decimal fraction is seldom exact in binary: 1.005 * 1000 comes out
// just below 1005, and a plain cast would store 1004.
void DeviceVehicleProps::on_doubleSpinBox_AltimeterVerticalOffset_valueChanged(double arg1)
{
    // Kept in whole millimetres, rounded half away from zero.
    m_device->guiConfig().altimeterVerticalOffsetMm = static_cast<std::int32_t>(std::lround(arg1 * 1000.0));
}

// The presence bits tell which fields of the record hold data. A field whose bit is missing keeps
// the value shown last and is not reset to zero.
void DeviceVehicleProps::onProcessSeabotixVlbvRecord(VQF::VLBVControlsRecord record)
{
    if (record.presence & VQF::VLBVControlsRecord::HeadingPresent)
        m_heading->setValue(record.heading);
    if (record.presence & VQF::VLBVControlsRecord::AttitudePresent) {
        m_pitch->setValue(record.pitch);
        m_roll->setValue(record.roll);
    }
    if (record.presence & VQF::VLBVControlsRecord::DepthPresent)
        app::setTextIfChanged(m_depth, lengthText(record.depth));
    // Only a vLBV reports its camera tilt and temperatures.
    if (m_device->typeId() != DeviceVehicle::kTypeVlbv)
        return;
    if (record.presence & VQF::VLBVControlsRecord::CameraTiltPresent)
        m_cameraAngle->setValue(record.cameraTilt);
    if (record.presence & VQF::VLBVControlsRecord::TemperaturesPresent) {
        app::setTextIfChanged(m_internalTemperature, celsius(record.internalTemperature));
        app::setTextIfChanged(m_externalTemperature, celsius(record.externalTemperature));
    }
}

// Fits the panel to the kind of vehicle, once, at the end of construction. The widgets are always
// built and then disabled or hidden here, so the rest of the code can use their pointers without
// asking which kind of vehicle it has.
void DeviceVehicleProps::showControlsOfVehicleKind()
{
    const auto find = [this](const char* name) { return findChild<QWidget*>(QString::fromLatin1(name)); };
    if (m_device->typeId() == DeviceVehicle::kTypeVlbv) {
        // The vLBV's own data port gives its attitude and depth.
        for (const SourceKind kind : {SourceKind::Heading, SourceKind::PitchRoll, SourceKind::Depth})
            m_sources[static_cast<int>(kind)]->setEnabled(false);
        for (const char* name : {"label_ControlSize", "comboBox_ControlSize"})
            if (QWidget* widget = find(name))
                widget->hide();
        return;
    }
    // A plain vehicle has no port of its own, except an Outland vehicle.
    m_connection->setVisible(app::getOutlandMode());
    // Used without a null test because setupUi builds these six. A name changed there has to be
    // changed here too.
    for (const char* name : {"label_camera", "doubleSpinBox_Camera", "label_intTemp", "lineEdit_IntTemp",
                             "label_extTemp", "lineEdit_ExtTemp"})
        find(name)->hide();
}

void DeviceVehicleProps::on_pushButton_importModel_clicked()
{
    const QString path = askForModelFile(QStringLiteral("Vellmora model format (*.vlm)"));
    if (!path.isEmpty())
        m_device->importModel(path);
    m_display->refreshDisplaySettings();
}

void DeviceVehicleProps::on_pushButton_convertModel_clicked()
{
    const QString path = askForModelFile(QStringLiteral("STEP files (*.stp *.step)"));
    if (!path.isEmpty())
        m_device->convertStepFile(path);
}

void DeviceVehicleProps::on_pushButton_deleteModel_clicked()
{
    QTreeWidgetItem* item = m_modelTree->currentItem();
    if (!item)
        return;
    // The item's number is compared with the list as it is now, since the tree may date from
    // before a change to it.
    const int index = item->data(0, Qt::UserRole).toInt();
    std::vector<devset::VellmoraModelPtr>& models = m_device->models();
    if (index < 0 || static_cast<std::size_t>(index) >= models.size())
        return;
    const QString text = QStringLiteral("Are you sure you want to delete model '") +
                         QString::fromStdString(models[static_cast<std::size_t>(index)]->name) +
                         QStringLiteral("'?\nThis change cannot be undone.");
    if (m_dialogs.confirm(this, QStringLiteral("Delete Model?"), text)) {
        // The deletion is made in a copy of the whole configuration, and the device takes that
        // copy in one call. The device's own list is not edited in place here.
        devset::VehicleGuiConfig config = m_device->settings().guiConfig;
        vehicle::deleteModelAt(config, static_cast<std::size_t>(index));
        m_device->onConfigureVehicleGui(config);
        // The models behind the deleted one move down by one, so the indices in the tree's items
        // are out of date and the tree must be rebuilt.
        emit m_device->modelListUpdated();
    }
    m_display->refreshDisplaySettings();
    // With the last model gone there is no item left to select, so the editor is emptied directly.
    if (m_device->models().empty())
        onModelTreeSelectionChanged(nullptr, nullptr);
}

void DeviceVehicleProps::on_toolButton_SaveConfig_clicked()
{
    const QString path = m_dialogs.saveFile(nullptr, QStringLiteral("Save Vehicle Config File"),
                                            QStringLiteral("Vehicle Config File (*.VehCfg)"));
    // A cancelled dialog gives an empty path, and no file is written.
    if (!path.isEmpty())
        widgets::saveConfigFile(this, path, m_device->modelConfigFileBytes());
}

void DeviceVehicleProps::on_toolButton_LoadConfig_clicked()
{
    // No start folder and no filter are remembered for configuration files, so the filter pointer
    // is null.
    const QString path = m_dialogs.openFile(nullptr, QStringLiteral("Open Vehicle Config File"), QString(),
                                            QStringLiteral("Vehicle Config File (*.VehCfg)"), nullptr);
    if (path.isEmpty())
        return;
    // Read on the disk worker; the models are taken from the bytes here.
    widgets::readConfigFile(this, path, kLargestConfigFile, [this](const widgets::ConfigFileRead& read) {
        // A file that could not be opened leaves the device's models as they are.
        if (!read.opened)
            return;
        std::istringstream in(read.bytes.toStdString(), std::ios::binary);
        m_device->loadBinary(in);
    });
}

void DeviceVehicleProps::onModelListUpdated()
{
    // Children under their parents: a parent that closes a cycle is refused first.
    m_modelTree->clear();
    std::vector<devset::VellmoraModelPtr>& models = m_device->models();
    // Must come before the items are linked: in a cycle each item would have a parent, none would
    // become a top-level item, and the whole branch would be missing from the tree.
    vehicle::refuseBadParents(models);
    std::vector<QTreeWidgetItem*> items(models.size(), nullptr);
    // Items are created in a pass of their own because a model's parent may stand after it in the
    // list and must already have an item when the two are linked.
    for (std::size_t i = 0; i < models.size(); ++i) {
        items[i] = new QTreeWidgetItem({QString::fromStdString(models[i]->name)});
        // The index ties the item to its model. modelIndexOf reads it back for selection, deletion
        // and drops.
        items[i]->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        const std::int32_t parent = models[i]->parent;
        // A parent out of range, or the model itself, is not linked, so that model ends up as a
        // root.
        if (parent >= 0 && static_cast<std::size_t>(parent) < items.size() && static_cast<std::size_t>(parent) != i)
            items[static_cast<std::size_t>(parent)]->addChild(items[i]);
    }
    // With parents -1, 0 and -1, items 0 and 2 are roots and item 2 gets picked. Making it current
    // runs onModelTreeSelectionChanged through the signal; an empty list has no item to do that,
    // hence the direct call.
    QTreeWidgetItem* lastRoot = nullptr;
    for (std::size_t i = 0; i < models.size(); ++i)
        if (!items[i]->parent()) {
            m_modelTree->addTopLevelItem(items[i]);
            lastRoot = items[i];
        }
    m_modelTree->expandAll();
    // The last root model is picked for its editors.
    if (lastRoot)
        m_modelTree->setCurrentItem(lastRoot);
    else
        onModelTreeSelectionChanged(nullptr, nullptr);
    m_display->refreshDisplaySettings();
}

// Gives -1 for a null item, an item without a number, or a number past the list's end. The value
// also serves as "no parent" in the models, which is why onModelTreeDrop can store it directly.
int DeviceVehicleProps::modelIndexOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    bool ok = false;
    const int index = item->data(0, Qt::UserRole).toInt(&ok);
    if (!ok || index < 0 || static_cast<std::size_t>(index) >= m_device->models().size())
        return -1;
    return index;
}

// For a chain of A, B below A, and C below B, dropping A on C walks C, B, A and finds the dragged
// item. A null target, which is a drop on empty space, walks nothing and is allowed.
bool DeviceVehicleProps::dropWouldCloseCycle(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const
{
    // Dropped on itself or on one of its own descendants, the dragged branch
    // would hang below itself: the tree would lose it and the parents loop.
    // Both the tree's chain and the models' chain are walked: a drop between
    // items moves the tree's item as a sibling while the model takes the item
    // as parent, so the two may differ until the next rebuild.
    for (const QTreeWidgetItem* item = target; item; item = item->parent())
        if (item == dragged)
            return true;
    const int draggedIndex = modelIndexOf(dragged);
    const std::vector<devset::VellmoraModelPtr>& models = m_device->models();
    int index = modelIndexOf(target);
    // Without a cycle, a chain visits at most as many models as there are, so the step limit only
    // matters if the parents already loop; it then ends the walk. A dragged item without a model
    // has index -1 and cannot match here.
    for (std::size_t steps = 0; index >= 0 && steps <= models.size(); ++steps) {
        if (index == draggedIndex)
            return true;
        const std::int32_t parent = models[static_cast<std::size_t>(index)]->parent;
        index = (parent >= 0 && static_cast<std::size_t>(parent) < models.size()) ? parent : -1;
    }
    return false;
}

// Writes the new parent into the model after the tree has reported a drop. The models keep their
// places in the list, so the indices held by the items stay valid and no rebuild is asked for.
void DeviceVehicleProps::onModelTreeDrop(QTreeWidgetItem* pDropItem, QTreeWidgetItem* pDropTarget)
{
    const int dragged = modelIndexOf(pDropItem);
    // Tested again although eventFilter refuses such drops: here it protects the models' parent
    // links, whatever target the tree reports.
    if (dragged < 0 || dropWouldCloseCycle(pDropItem, pDropTarget))
        return;
    // A drop on no item gives -1, which makes the model a root.
    m_device->models()[static_cast<std::size_t>(dragged)]->parent = modelIndexOf(pDropTarget);
    if (pDropTarget)
        pDropTarget->setExpanded(true);
    emit m_device->modelDisplayUpdated();
}

// Steps in before the tree handles two events: a drop that would put a branch below itself, and a
// press on empty space. Only the refused drop is swallowed; the press still goes on to the tree.
bool DeviceVehicleProps::eventFilter(QObject* watched, QEvent* event)
{
    if (m_modelTree && watched == m_modelTree->viewport()) {
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<QTreeWidgetItem*> selected = m_modelTree->selectedItems();
            // The tree allows a single selection, so the first selected item is the one being
            // dragged.
            if (!selected.isEmpty() && dropWouldCloseCycle(selected.first(), m_modelTree->itemAt(drop->pos()))) {
                // With a move action left in place, the view that started the drag would remove
                // the dragged row once the drop ended. IgnoreAction tells it that nothing was
                // moved.
                drop->setDropAction(Qt::IgnoreAction);
                drop->ignore();
                // Returning true keeps the event from the tree, which would otherwise move the
                // item itself.
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A press on empty space leaves no model selected.
            auto* press = static_cast<QMouseEvent*>(event);
            // Only the left button alone counts. Clearing the current item runs
            // onModelTreeSelectionChanged with null, which empties the editor and disables Delete.
            if (press->buttons() == Qt::LeftButton && !m_modelTree->selectedItems().isEmpty() &&
                !m_modelTree->itemAt(press->pos()))
                m_modelTree->setCurrentItem(nullptr);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DeviceVehicleProps::onDeviceListChanged() { m_display->refreshChartList(); }

// The altitude comes by a signal of its own; onProcessSeabotixVlbvRecord does not touch this
// field.
void DeviceVehicleProps::onProcessSRCAltitude(float altitude) { app::setTextIfChanged(m_altitude, lengthText(altitude)); }

} // namespace gui
