// A raster chart brought in from the user's side in the program's own window:
// a chart added from the add-device table, its panel's "Add Raster Chart",
// the picture picked in the real file dialog, the origin typed with Tab after
// each field, OK, and "Yes" to centring the display; then the chart's Edit
// dialog. A file that is not a picture is refused with a message. Every step
// by real clicks and keys; screenshots are kept.
#include "ChartPanelFixture.h"

#include "devices/chart/panel/RasterChartImport.h"

#include "mainwindow/ChartServices.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartData.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "application/testsupport/AnswerMessageBox.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"
#include "support/ServerKeyboard.h"
#include "support/ServerPointer.h"
#include "widgets/TreeWidget.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace charttest {
namespace {

using apptest::clickInNextMessageBox;
using apptest::messageBoxShown;

// A safety net for a busy machine, not what is tested.
constexpr int kDeadline = 60000;

void keep(QWidget* widget, const char* name)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    EXPECT_TRUE(widget->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name));
}

// Clicked once, typed and left with Tab, all through the X server as a
// user's pointer and keys come: the keys go to the window the server gives
// the input focus, here the dialog, as a window manager gives it. Return
// would press the dialog's OK.
void typeAndTab(QLineEdit* edit, QWidget* next, const QString& text)
{
    testsupport::ServerPointer pointer;
    testsupport::ServerKeyboard keys;
    ASSERT_TRUE(pointer.usable() && keys.usable());
    // The server gives its keys to the window holding its input focus.
    if (!edit->window()->isActiveWindow()) {
        ASSERT_TRUE(keys.focus(edit->window()->winId()));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->window()->isActiveWindow(); }, kDeadline))
        << "the server gave the dialog the input focus";
    pointer.moveTo(edit->mapToGlobal(edit->rect().center()));
    pointer.press();
    pointer.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, kDeadline))
        << "the click gave the field the focus";
    ASSERT_TRUE(keys.type(text));
    keys.sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->text() == text; }, kDeadline))
        << "the keys reached the field; it reads " << edit->text().toStdString();
    keys.tab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return next->hasFocus(); }, kDeadline))
        << "Tab left the field; it reads " << edit->text().toStdString() << ", the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
}

class ChartImportInWindow : public guitest::GuiWaitCheckedTest {
protected:
    void SetUp() override
    {
        gui::registerFrameworkFamilies();
        window = std::make_unique<MainWindow>(nullptr);
        services = std::make_unique<mainwindow::ChartServices>(*window);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window->deviceController()->deviceList().OnRemoveAllDevices();
        services.reset();
        window.reset();
        gui::clearDeviceFamilies();
    }

    // The chart added with a double click in the device manager's add-device
    // table; its panel opens in the manager, on its "Chart" tab.
    gui::DeviceChartProps* addChartAndOpenItsChartTab()
    {
        window->form().actionDevices->trigger();
        gui::DeviceManagerWidget* manager = window->deviceManager();
        EXPECT_NE(manager, nullptr);
        if (!manager || !QTest::qWaitFor([&] { return manager->isVisible(); }, kDeadline))
            return nullptr;
        auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
        gui::DeviceTableItem* chartItem = nullptr;
        for (gui::DeviceTableItem* item : table ? table->items() : QList<gui::DeviceTableItem*>())
            if (item->deviceType().id() == gui::TypeChart)
                chartItem = item;
        EXPECT_NE(chartItem, nullptr);
        if (!chartItem || !QTest::qWaitFor([&] { return chartItem->button()->isVisible(); }, kDeadline))
            return nullptr;
        QTest::mouseDClick(chartItem->button(), Qt::LeftButton);
        gui::DeviceChartProps* panel = nullptr;
        if (!QTest::qWaitFor([&] { return (panel = window->findChild<gui::DeviceChartProps*>()) && panel->isVisible(); },
                             kDeadline))
            return nullptr;
        chart = panel->chart();
        QTabWidget* tabs = panel->form().tabWidget;
        const QRect tab = tabs->tabBar()->tabRect(tabs->indexOf(panel->form().tabChart));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tab.center());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return panel->form().pushButton_ImportRasterData->isVisible(); }, kDeadline));
        return panel;
    }

    // "Add Raster Chart" clicked: the import dialog, shown and active.
    gui::RasterChartImport* openImport(gui::DeviceChartProps* panel)
    {
        QTest::mouseClick(panel->form().pushButton_ImportRasterData, Qt::LeftButton);
        gui::RasterChartImport* dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = panel->rasterImport()) && dialog->isVisible(); }, kDeadline))
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return dialog;
    }

    apptest::SettingsSandbox sandbox;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<mainwindow::ChartServices> services;
    std::shared_ptr<gui::DeviceChart> chart;
};

TEST_F(ChartImportInWindow, TheTypedOriginPlacesTheChartAndTheDisplayIsCentredOnIt)
{
    QTemporaryDir dir;
    const QString picture = writePicture(dir, "harbour.png", 640, 400);
    gui::DeviceChartProps* panel = addChartAndOpenItsChartTab();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(chart);
    const std::size_t before = chart->settings.charts.size();
    gui::RasterChartImport* dialog = openImport(panel);
    ASSERT_NE(dialog, nullptr);
    QPushButton* ok = dialog->buttonBox->button(QDialogButtonBox::Ok);

    // The picture first, then the origin, as a user goes down the dialog.
    answerFileDialog(picture);
    QTest::mouseClick(dialog->pushButton_ImportImage, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, kDeadline));
    typeAndTab(dialog->lineEdit_Latitude, dialog->lineEdit_Longitude, QStringLiteral("57.1640"));
    typeAndTab(dialog->lineEdit_Longitude, dialog->doubleSpinBox_Easting, QStringLiteral("-2.0690"));
    keep(dialog, "chart-import-typed-origin.png");

    // The grid fields follow the typed origin.
    const CLatLong typed(57.164, -2.069, 0);
    const CUTMZone zone = getUTMZone(typed, true);
    const CUTMEastingNorthing grid = latLongToUTM(typed, dialog->comboBox_Ellipsoid->currentIndex(), zone);
    EXPECT_EQ(dialog->spinBox_UTMZone->value(), 30);
    EXPECT_NEAR(dialog->doubleSpinBox_Easting->value(), grid.easting, 0.01);
    EXPECT_NEAR(dialog->doubleSpinBox_Northing->value(), grid.northing, 0.01);
    EXPECT_NEAR(dialog->workingCopy().origin.latitude, 57.164, 1e-9);
    EXPECT_NEAR(dialog->workingCopy().origin.longitude, -2.069, 1e-9);

    // OK, and "Yes" to the question whether the display is centred on the chart.
    const auto centring = clickInNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return centring->answered && panel->rasterImport() == nullptr; }, kDeadline));
    EXPECT_EQ(centring->title, "View focus");
    ASSERT_EQ(chart->settings.charts.size(), before + 1);
    const auto added = std::dynamic_pointer_cast<RasterChartData>(chart->settings.charts.back());
    ASSERT_TRUE(added);
    EXPECT_NEAR(added->origin.latitude, 57.164, 1e-9);
    EXPECT_NEAR(added->origin.longitude, -2.069, 1e-9);
    EXPECT_NEAR(added->corners[0].latitude, 57.164, 1e-9) << "the top left corner is the origin";
    const CLatLong centre = added->getCentre();
    EXPECT_GT(centre.latitude, 57.0);
    EXPECT_NEAR(chart->settings.displayOrigin.latitude, centre.latitude, 1e-9);
    EXPECT_NEAR(chart->settings.displayOrigin.longitude, centre.longitude, 1e-9);
    keep(window.get(), "chart-import-centred.png");

    // The chart's Edit dialog shows the origin it was given.
    QTreeWidget* tree = panel->form().treeWidget_RasterCharts;
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "harbour");
    QTest::mouseClick(panel->form().pushButton_EditRasterData, Qt::LeftButton);
    gui::RasterChartImport* edit = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (edit = panel->rasterImport()) && edit->isVisible(); }, kDeadline));
    EXPECT_EQ(edit->lineEdit_Latitude->text(), "57.164000");
    EXPECT_EQ(edit->lineEdit_Longitude->text(), "-2.069000");
    EXPECT_NEAR(edit->doubleSpinBox_Northing->value(), grid.northing, 0.01);
    keep(edit, "chart-import-edit.png");
    QTest::mouseClick(edit->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->rasterImport() == nullptr; }, kDeadline));
}

// Files the dialog is offered that are no picture: refused with a message
// over the dialog naming the file, the dialog as it was; a picture next is taken.
TEST_F(ChartImportInWindow, AFileThatIsNoPictureIsRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString notes = writeText(dir, "notes.txt", "Survey notes: the harbour chart comes later.\n");
    const QString named = writeText(dir, "scan.png", "not a picture, though named like one");
    const QString empty = writeText(dir, "blank.jpg", QByteArray());
    const QString picture = writePicture(dir, "quay.png", 320, 200);
    gui::DeviceChartProps* panel = addChartAndOpenItsChartTab();
    ASSERT_NE(panel, nullptr);
    const std::size_t before = chart->settings.charts.size();
    gui::RasterChartImport* dialog = openImport(panel);
    ASSERT_NE(dialog, nullptr);
    QPushButton* ok = dialog->buttonBox->button(QDialogButtonBox::Ok);

    for (const QString& refused : {empty, notes, named}) {
        SCOPED_TRACE(refused.toStdString());
        answerFileDialog(refused);
        const auto message = clickInNextMessageBox(QMessageBox::Ok);
        QTest::mouseClick(dialog->pushButton_ImportImage, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return message->answered; }, kDeadline))
            << "a message says the file was refused";
        EXPECT_TRUE(message->text.contains(QFileInfo(refused).fileName())) << message->text.toStdString();
        EXPECT_EQ(message->over, dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(dialog->lineEdit_BitmapFile->text().isEmpty());
        EXPECT_TRUE(dialog->workingCopy().rasterFile.empty());
        EXPECT_FALSE(dialog->workingCopy().pixmap);
        // The closed message hands the activation back to the dialog; a file
        // dialog opened while the server has still to answer would lose it.
        // With no window manager the server may have moved its focus as the
        // message closed, after Qt asked for the dialog, and Qt's request
        // then has no effect: the server gives the dialog the focus, as a
        // click-to-focus window manager does on the user's next click.
        ASSERT_TRUE(QTest::qWaitFor([] { return !messageBoxShown(); }, kDeadline)) << "the message closed";
        if (!dialog->isActiveWindow()) {
            testsupport::ServerKeyboard keys;
            ASSERT_TRUE(keys.usable() && keys.focus(dialog->winId()));
        }
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, kDeadline)) << "the dialog is active again";
        QGuiApplication::sync();
    }
    keep(dialog, "chart-import-refused.png");

    answerFileDialog(picture);
    QTest::mouseClick(dialog->pushButton_ImportImage, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, kDeadline));
    EXPECT_EQ(dialog->lineEdit_BitmapFile->text(), picture);
    ASSERT_NE(dialog->previewItem(), nullptr);
    const auto centring = clickInNextMessageBox(QMessageBox::No);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return centring->answered && panel->rasterImport() == nullptr; }, kDeadline));
    ASSERT_EQ(chart->settings.charts.size(), before + 1) << "only the picture joined the list";
    EXPECT_EQ(chart->settings.charts.back()->name, "quay");
}

} // namespace
} // namespace charttest
