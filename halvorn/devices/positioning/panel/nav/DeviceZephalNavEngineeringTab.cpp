// The Engineering tab of the positioning system's panel (engineering mode
// only): the receiver calibration the hub's FPGA reports, with the buttons
// that start a calibration or a zero calibration; the transducer and
// receiver positions and the receivers fitted, from the pending hub block;
// and the AHRS recovery.
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/LeBytes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace gui {

namespace {

// Where the hub block holds the transmitter's and the four receivers' x, y, z.
constexpr std::size_t kPositionOffsets[] = {74, 86, 98, 110, 122};
// Rows pair by index with kPositionOffsets, whose entries lie 12 bytes apart: three 4-byte floats
// for one point. A change to one list needs the same change in the other.
const char* const kPositionRows[] = {"0 Tx", "1 Rx0", "2 Rx1", "3 Rx2", "4 Rx3"};
// The byte of the hub block whose bits 4 to 1 say which receivers are fitted.
constexpr std::size_t kReceiversByte = 73;
// The FPGA calibration reply: calibrated flag, entry count, values, qualities.
constexpr std::size_t kCalibratedByte = 8;
constexpr std::size_t kEntryCountByte = 9;
constexpr std::size_t kValuesOffset = 10;
// Values and qualities are read as 2-byte signed numbers, so the 32 bytes from offset 10 up to
// offset 42 have room for sixteen values. The table shows four at most.
constexpr std::size_t kQualitiesOffset = 42;

// Hands back the widget it names, so a call can sit inside addWidget. The object name is the key
// by which the retranslate and refresh methods find the widget again, so a name changed here must
// be changed there too.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Makes a read-only table of fixed height. Column 0 gets no items here; setCell creates them when
// the first data arrives, while the other columns start at "0".
QTableWidget* engineeringTable(QWidget* parent, const char* name, int rows, int columns, int minSection,
                               int defaultSection, int height)
{
    auto* t = named(new QTableWidget(rows, columns, parent), name);
    // The header items are made empty so that retranslateEngineering can set their text;
    // horizontalHeaderItem returns null for a column that has no item.
    for (int c = 0; c < columns; ++c)
        t->setHorizontalHeaderItem(c, new QTableWidgetItem());
    for (int r = 0; r < rows; ++r)
        for (int c = 1; c < columns; ++c)
            t->setItem(r, c, new QTableWidgetItem(QStringLiteral("0")));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->horizontalHeader()->setMinimumSectionSize(minSection);
    t->horizontalHeader()->setDefaultSectionSize(defaultSection);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setMinimumSectionSize(18);
    t->verticalHeader()->setDefaultSectionSize(23);
    // With both scroll bars off, a row that does not fit cannot be reached, so the height passed
    // in must cover all rows at 23 pixels: five rows take 115 of the 136 given, four take 92 of
    // the 114, and the rest is for the header.
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    t->setMinimumHeight(height);
    t->setMaximumHeight(height);
    return t;
}

// Reuses the item if the cell has one and otherwise creates it. The table owns the item passed to
// setItem, so nothing is freed here.
void setCell(QTableWidget* table, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = table->item(row, column))
        item->setText(text);
    else
        table->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

// Creates the widgets without any visible text; retranslateEngineering fills that in and so has to
// run after this. Parents own the widgets, and the page itself gets its parent from addTab at the
// end.
void DeviceZephalNavProps::buildEngineeringTab()
{
    m_tabEngineering = named(new QWidget(), "tabEngineering");
    auto* page = new QVBoxLayout(m_tabEngineering);

    auto* calibration = named(new QGroupBox(m_tabEngineering), "groupBox_Calibration");
    calibration->setMinimumHeight(123);
    auto* calibrationRow = new QHBoxLayout(calibration);
    calibrationRow->addWidget(engineeringTable(calibration, "tableWidget_Calibration", 4, 3, 70, 100, 114));
    auto* calibrationButtons = new QGridLayout();
    auto* status = named(new QLineEdit(calibration), "lineEdit_CalibrationStatus");
    status->setEnabled(false);
    status->setReadOnly(true);
    status->setAlignment(Qt::AlignCenter);
    calibrationButtons->addWidget(status, 0, 0);
    for (const auto& [row, name] : {std::pair<int, const char*>{1, "pushButton_FpgaCalibrate"},
                                    std::pair<int, const char*>{2, "pushButton_ZeroFpgaCalibrate"}}) {
        auto* b = named(new QPushButton(calibration), name);
        // The calibration buttons stay disabled until refreshEngineeringTables finds that a
        // calibration reply has been received.
        b->setEnabled(false);
        calibrationButtons->addWidget(b, row, 0);
    }
    calibrationRow->addLayout(calibrationButtons);
    page->addWidget(calibration);

    auto* settings = named(new QGroupBox(m_tabEngineering), "groupBox_EngineeringSettings");
    auto* settingsGrid = new QGridLayout(settings);
    settingsGrid->addWidget(engineeringTable(settings, "tableWidget_TransducerPositions", 5, 4, 31, 80, 136), 0, 0);
    auto* receivers = named(new QGroupBox(settings), "groupBox_Receivers");
    receivers->setMinimumWidth(80);
    auto* receiverColumn = new QVBoxLayout(receivers);
    for (const char* name : {"checkBox_Rx0", "checkBox_Rx1", "checkBox_Rx2", "checkBox_Rx3"}) {
        auto* box = named(new QCheckBox(receivers), name);
        // The boxes are for display: the refresh sets their check marks but does not enable them.
        box->setEnabled(false);
        receiverColumn->addWidget(box);
    }
    settingsGrid->addWidget(receivers, 0, 1);
    page->addWidget(settings);

    auto* recovery = named(new QGroupBox(m_tabEngineering), "groupBox_AHRSRecovery");
    auto* recoveryRow = new QHBoxLayout(recovery);
    auto* recover = named(new QPushButton(recovery), "pushButton_RecoverAHRS");
    recover->setMinimumWidth(110);
    recoveryRow->addWidget(recover);
    recoveryRow->addStretch();
    page->addWidget(recovery);
    page->addStretch();

    m_tabs->addTab(m_tabEngineering, QString());
}

// Looks the widgets up by object name and uses the results unchecked, so buildEngineeringTab must
// have run first. It touches texts alone, and can be repeated after a language change without
// losing table data.
void DeviceZephalNavProps::retranslateEngineering()
{
    m_tabs->setTabText(m_tabs->indexOf(m_tabEngineering), tr("Engineering"));
    ui<QGroupBox>("groupBox_Calibration")->setTitle(tr("Calibration Data"));
    ui<QGroupBox>("groupBox_EngineeringSettings")->setTitle(tr("Transducer / Receiver Settings"));
    ui<QGroupBox>("groupBox_Receivers")->setTitle(tr("Receivers"));
    ui<QGroupBox>("groupBox_AHRSRecovery")->setTitle(tr("AHRS Recovery"));
    ui<QPushButton>("pushButton_FpgaCalibrate")->setText(tr("Calibrate"));
    ui<QPushButton>("pushButton_ZeroFpgaCalibrate")->setText(tr("Zero Calibrate"));
    ui<QPushButton>("pushButton_RecoverAHRS")->setText(tr("Recover AHRS"));
    for (int i = 0; i < 4; ++i)
        ui<QCheckBox>(QStringLiteral("checkBox_Rx%1").arg(i).toLatin1().constData())->setText(tr("Rx%1").arg(i));
    const char* const calibrationColumns[] = {"Adc Channel", "Value", "Quality"};
    auto* calibration = ui<QTableWidget>("tableWidget_Calibration");
    for (int c = 0; c < 3; ++c)
        calibration->horizontalHeaderItem(c)->setText(tr(calibrationColumns[c]));
    const char* const positionColumns[] = {"Xdcr", "X", "Y", "Z"};
    auto* positions = ui<QTableWidget>("tableWidget_TransducerPositions");
    for (int c = 0; c < 4; ++c)
        positions->horizontalHeaderItem(c)->setText(tr(positionColumns[c]));
}

// Fills the two halves independently, each once the device has received its block. Until then that
// half keeps the state it was built with.
void DeviceZephalNavProps::refreshEngineeringTables()
{
    if (m_device->fpgaCalibrationReceived()) {
        const auto& m = m_device->fpgaCalibration().bytes;
        for (const char* name : {"groupBox_Calibration", "tableWidget_Calibration", "pushButton_FpgaCalibrate",
                                 "pushButton_ZeroFpgaCalibrate", "lineEdit_CalibrationStatus"})
            ui<QWidget>(name)->setEnabled(true);
        auto* table = ui<QTableWidget>("tableWidget_Calibration");
        // The reported count is capped at the table's four rows, so a count of 16 fills four. A
        // count of 2 fills rows 0 and 1 and leaves rows 2 and 3 showing what they had before.
        const int rows = std::min<int>(m[kEntryCountByte], table->rowCount());
        for (int i = 0; i < rows; ++i) {
            // Byte distance of entry i in both arrays. For i = 3 it is 6, so the value is read at
            // 10 + 6 = 16 and the quality at 42 + 6 = 48.
            const auto at = static_cast<std::size_t>(2 * i);
            setCell(table, i, 0, QString::number(i));
            setCell(table, i, 1, QString::number(positioning::getAt<std::int16_t>(m.data(), kValuesOffset + at)));
            setCell(table, i, 2, QString::number(positioning::getAt<std::int16_t>(m.data(), kQualitiesOffset + at)));
        }
        ui<QLineEdit>("lineEdit_CalibrationStatus")
            ->setText(m[kCalibratedByte] != 0 ? tr("Calibrated") : tr("NOT Calibrated"));
    }
    if (m_device->wayholdConfigReceived()) {
        ui<QGroupBox>("groupBox_EngineeringSettings")->setEnabled(true);
        auto* table = ui<QTableWidget>("tableWidget_TransducerPositions");
        table->setEnabled(true);
        // The device says whether a configuration has arrived, but the bytes shown come from the
        // panel's own pending block, so that block must be filled before this runs.
        const auto& b = m_pendingHub.bytes;
        for (int row = 0; row < 5; ++row) {
            setCell(table, row, 0, QString::fromLatin1(kPositionRows[row]));
            for (int axis = 0; axis < 3; ++axis) {
                // Example: row 2 (Rx1) and axis 2 (Z) give 98 + 8 = 106. Column 0 holds the label,
                // hence axis + 1 for the cell below.
                const auto at = kPositionOffsets[row] + static_cast<std::size_t>(4 * axis);
                setCell(table, row, axis + 1, QString::number(positioning::getAt<float>(b.data(), at), 'g', 6));
            }
        }
        // Receiver i sits at bit 4 - i, so the order runs downwards: Rx0 is bit 4 and Rx3 is bit
        // 1. A byte of 0x12 ticks Rx0 and Rx3 and clears the other two.
        for (int i = 0; i < 4; ++i)
            ui<QCheckBox>(QStringLiteral("checkBox_Rx%1").arg(i).toLatin1().constData())
                ->setChecked((b[kReceiversByte] >> (4 - i)) & 1);
    }
}

// The message itself is not read; the refresh takes the reply from the device, which must
// therefore have stored it before this is called.
void DeviceZephalNavProps::setNavFpgaCalibrationMsg(const positioning::FpgaCalibrationMsg*)
{
    refreshEngineeringTables();
}

// This and the two slots below just pass the request to the device. The calibration table changes
// later, when a reply reaches setNavFpgaCalibrationMsg.
void DeviceZephalNavProps::on_pushButton_FpgaCalibrate_pressed() { m_device->onSetFpgaCalibrate(); }
void DeviceZephalNavProps::on_pushButton_ZeroFpgaCalibrate_pressed() { m_device->onSetFpgaZeroCalibrate(); }
void DeviceZephalNavProps::on_pushButton_RecoverAHRS_clicked() { m_device->onRecoverAHRS(); }

} // namespace gui
