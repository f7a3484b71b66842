// The two chart import dialogs with fixture pictures and world files made
// here, their files picked in the real file dialog: what each shows, what it
// writes on OK, and that Cancel writes nothing.
#include "ChartPanelFixture.h"

#include "devices/chart/panel/RasterChartImport.h"
#include "devices/chart/panel/WorldFileImport.h"

#include "application/units/AppUnits.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartData.h"
#include "application/testsupport/TypeInto.h"
#include "widgets/dialogs/LatLongValidator.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace charttest {
namespace {

using ImportDialogs = ChartPanelFixture;

// Typed and left with Tab: Return would press the dialog's OK.
// The edit ends when the focus leaves the box, which takes its window being
// active: a file dialog that has just closed may still hold the activation.
void enterValue(QAbstractSpinBox* spin, const QString& text)
{
    // A failed ASSERT here returns from this helper alone: the calling test carries on with the
    // old value in the box and fails at its next check of it.
    ASSERT_TRUE(apptest::focusForKeys(spin));
    spin->selectAll();
    EXPECT_TRUE(apptest::typeInto(spin, text));
    QTest::keyClick(spin, Qt::Key_Tab);
}

// Shows the widget and waits until its window is active, since typed keys and focus changes depend
// on that. False means the wait timed out, so callers wrap it in ASSERT_TRUE rather than type into
// a window without focus.
bool showActive(QWidget& widget)
{
    widget.show();
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}

// Walks one new chart from the empty dialog to the stored record. The steps build on each other:
// each block starts from the zone, hemisphere and origin the one before left in the working copy.
TEST_F(ImportDialogs, TheRasterDialogPlacesANewChartFromItsOriginScaleAndRotation)
{
    // Declared before the dialog, so the folder and the picture in it outlive the dialog that
    // reads them.
    QTemporaryDir dir;
    const QString picture = writePicture(dir, "survey.png", 101, 51);
    gui::RasterChartImport dialog(chart, nullptr);
    ASSERT_TRUE(showActive(dialog));
    QPushButton* ok = dialog.buttonBox->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    // Latitude 0, longitude 0: zone 31 band N, north, northing 0, the easting held at its minimum.
    EXPECT_EQ(dialog.spinBox_UTMZone->value(), 31);
    EXPECT_EQ(dialog.lineEdit_MGRSZone->text(), "N");
    EXPECT_EQ(dialog.comboBox_UTMZoneHemisphere->currentIndex(), 0);
    EXPECT_EQ(dialog.doubleSpinBox_Northing->value(), 0.0);
    // Zone 31's meridian is 3 degrees east, so longitude 0 has an easting of about 166021, below
    // the control's minimum; the box shows that minimum instead.
    EXPECT_EQ(dialog.doubleSpinBox_Easting->value(), 166640.0);
    EXPECT_EQ(dialog.doubleSpinBox_ScaleY->value(), 1.0) << "a stored -1 is shown as 1";

    // Northing 5000000 north in zone 30: about 45 degrees north; south moves it south.
    enterValue(dialog.spinBox_UTMZone, "30");
    // 500000 is the easting of a zone's own meridian, and zone 30's is 30 * 6 - 183 = -3, which is
    // why the longitude below can be checked to a millionth of a degree.
    enterValue(dialog.doubleSpinBox_Easting, "500000");
    enterValue(dialog.doubleSpinBox_Northing, "5000000");
    EXPECT_NEAR(dialog.workingCopy().origin.latitude, 45.15, 0.05);
    EXPECT_NEAR(dialog.workingCopy().origin.longitude, -3.0, 1e-6);
    dialog.comboBox_UTMZoneHemisphere->setFocus();
    QTest::keyClick(dialog.comboBox_UTMZoneHemisphere, Qt::Key_Down);
    // Southern northings count up to 10000000 at the equator, so 5000000 there is 10000000 -
    // 5000000 = 5000000 m south of it: the same latitude with the other sign.
    EXPECT_NEAR(dialog.workingCopy().origin.latitude, -45.15, 0.05) << "the grid fields stay, the hemisphere moves it";
    EXPECT_EQ(dialog.doubleSpinBox_Northing->value(), 5000000.0);

    // A typed latitude fills the grid fields; a southern band selects South.
    EXPECT_TRUE(apptest::focusForKeys(dialog.lineEdit_Latitude));
    dialog.lineEdit_Latitude->selectAll();
    EXPECT_TRUE(apptest::typeInto(dialog.lineEdit_Latitude, "-33.5"));
    QTest::keyClick(dialog.lineEdit_Latitude, Qt::Key_Tab);
    EXPECT_EQ(dialog.comboBox_UTMZoneHemisphere->currentIndex(), 1);
    // Band H runs from 40 to 32 degrees south, which takes in -33.5.
    EXPECT_EQ(dialog.lineEdit_MGRSZone->text(), "H");

    enterValue(dialog.doubleSpinBox_ScaleY, "2");
    EXPECT_EQ(dialog.workingCopy().scaleY, -2.0) << "2 shown stores -2";
    enterValue(dialog.doubleSpinBox_ScaleX, "0.5");
    // Picked with the keyboard as a user would: four steps down from the entry a new chart starts
    // with must land on the centre. The preview check further down relies on this choice.
    dialog.comboBox_ChartOrigin->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(dialog.comboBox_ChartOrigin, Qt::Key_Down);
    EXPECT_EQ(dialog.workingCopy().chartOrigin, BaseChartData::Centre);
    enterValue(dialog.doubleSpinBox_Rotation, "90");

    // The answer is arranged before the click that opens the file dialog. The import may still be
    // running when the click returns, so OK becoming enabled is the sign that it is done.
    answerFileDialog(picture);
    QTest::mouseClick(dialog.pushButton_ImportImage, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, 10000));
    EXPECT_EQ(dialog.lineEdit_BitmapFile->text(), picture);
    ASSERT_NE(dialog.previewItem(), nullptr);
    // Turned about its centre: the centre stays where it is.
    const QRectF box = dialog.previewItem()->boundingRect();
    const QPointF centre = dialog.previewItem()->transform().map(box.center());
    EXPECT_NEAR(centre.x(), box.center().x(), 1e-6);
    EXPECT_NEAR(centre.y(), box.center().y(), 1e-6);
    // In a QTransform m12 is the sine of the angle times any scale, so 1.0 means 90 degrees and
    // also that the scales of 0.5 and 2 are not part of the item's transform.
    EXPECT_NEAR(dialog.previewItem()->transform().m12(), 1.0, 1e-9) << "a quarter turn";

    // The spy has to be connected before the click, because it counts only signals emitted after
    // it exists.
    QSignalSpy complete(&dialog, &gui::RasterChartImport::complete);
    const std::size_t before = chart->settings.charts.size();
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(complete.count(), 1);
    EXPECT_TRUE(complete.at(0).at(0).toBool());
    EXPECT_FALSE(complete.at(0).at(1).toBool()) << "a new chart";
    ASSERT_EQ(chart->settings.charts.size(), before + 1);
    // A new chart is appended, so it is the last in the list. The cast gives null if a record of
    // another type was stored, and the ASSERT stops the test before it is used.
    const auto* stored = dynamic_cast<const RasterChartData*>(chart->settings.charts.back().get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->scaleY, -2.0);
    EXPECT_EQ(stored->scaleX, 0.5);
    EXPECT_EQ(stored->rotation, 90.0);
    EXPECT_EQ(stored->name, "survey") << "updated when stored";
    // The origin was typed as 33.5 degrees south, so a corner still at latitude 0 would mean the
    // corners were not worked out on storing.
    EXPECT_NE(stored->corners[0].latitude, 0.0);
}

// Runs the origin from grid fields to position to text and back, for both hemispheres on both
// sides of Greenwich. Northing 6330000 north is about 57.1 degrees; 6250000 south is 3750000 m
// below the equator, about -33.9.
TEST_F(ImportDialogs, TheRasterOriginKeepsItsHemisphereInEveryQuadrantAndForm)
{
    struct Case {
        app::ELatLongDisplay form;
        int zone;
        int hemisphere;   // 0 north, 1 south
        double northing;
    };
    // Easting 400000 puts the origin west of the zone's meridian: zone 30 is
    // west of Greenwich, zone 56 east of it.
    const Case cases[] = {
        {app::decimalDegrees, 30, 0, 6330000.0},        {app::decimalDegrees, 30, 1, 6250000.0},
        {app::decimalDegrees, 56, 0, 6330000.0},        {app::decimalDegrees, 56, 1, 6250000.0},
        {app::degreesDecimalMinutes, 30, 1, 6250000.0}, {app::degreesDecimalMinutes, 56, 0, 6330000.0},
        {app::degreesMinutesSeconds, 30, 1, 6250000.0}, {app::degreesMinutesSeconds, 56, 0, 6330000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zone " + std::to_string(c.zone) + " hemisphere " + std::to_string(c.hemisphere) + " form " +
                     std::to_string(c.form));
        // Set before the dialog is built, so its fields start out in the form under test.
        project.coordinates.onSetLatLongDisplay(c.form);
        gui::RasterChartImport dialog(chart, nullptr);
        ASSERT_TRUE(showActive(dialog));
        enterValue(dialog.spinBox_UTMZone, QString::number(c.zone));
        dialog.comboBox_UTMZoneHemisphere->setCurrentIndex(c.hemisphere);
        enterValue(dialog.doubleSpinBox_Easting, "400000");
        // The 'f' format matters: by default QString::number would write 6330000 as "6.33e+06",
        // which is not what a user types into the box.
        enterValue(dialog.doubleSpinBox_Northing, QString::number(c.northing, 'f', 0));
        // A copy, not a reference: the exact comparisons after the focus has passed through the
        // fields need the values from before.
        const CLatLong origin = dialog.workingCopy().origin;
        ASSERT_EQ(origin.latitude < 0, c.hemisphere == 1) << origin.latitude;
        ASSERT_EQ(origin.longitude < 0, c.zone == 30) << origin.longitude;
        // The fields show the origin in the project's form, in its hemisphere.
        for (const auto& [edit, value] : {std::pair{dialog.lineEdit_Latitude, origin.latitude},
                                           std::pair{dialog.lineEdit_Longitude, origin.longitude}}) {
            // The text is parsed back instead of compared as a string, so rounding in the display
            // is tolerated up to 1e-3 degrees, while a lost sign would be off by twice the value.
            double shown = 0.0;
            ASSERT_TRUE(parseLatLongString(shown, edit->text(), c.form)) << edit->text().toStdString();
            EXPECT_NEAR(shown, value, 1e-3) << edit->text().toStdString();
        }
        // Passing through both fields without typing keeps the origin as it was.
        dialog.lineEdit_Latitude->setFocus();
        QTest::keyClick(dialog.lineEdit_Latitude, Qt::Key_Tab);
        dialog.lineEdit_Longitude->setFocus();
        QTest::keyClick(dialog.lineEdit_Longitude, Qt::Key_Tab);
        // Compared exactly on purpose. A field that read its own rounded text back on losing focus
        // would shift the origin by a small amount that a tolerance would hide.
        EXPECT_EQ(dialog.workingCopy().origin.latitude, origin.latitude);
        EXPECT_EQ(dialog.workingCopy().origin.longitude, origin.longitude);
        EXPECT_EQ(dialog.comboBox_UTMZoneHemisphere->currentIndex(), c.hemisphere);
        EXPECT_EQ(dialog.spinBox_UTMZone->value(), c.zone);
    }
}

// Between 0 and -1 the whole degrees are 0, which has no sign of its own: -0.5 is 0 degrees 30
// minutes south. A form that took the sign from the degrees number would show such an origin north
// or east.
TEST_F(ImportDialogs, AnOriginWithinADegreeSouthAndWestIsShownWithItsSignInEveryForm)
{
    project.coordinates.onSetLatLongDisplay(app::decimalDegrees);
    gui::RasterChartImport dialog(chart, nullptr);
    ASSERT_TRUE(showActive(dialog));
    for (const auto& [edit, text] : {std::pair{dialog.lineEdit_Latitude, "-0.5"},
                                     std::pair{dialog.lineEdit_Longitude, "-0.25"}}) {
        ASSERT_TRUE(apptest::focusForKeys(edit));
        edit->selectAll();
        EXPECT_TRUE(apptest::typeInto(edit, QString::fromLatin1(text)));
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Both values are exact in binary and were typed in decimal degrees, so the origin has to
    // match before the other forms are tried.
    ASSERT_DOUBLE_EQ(dialog.workingCopy().origin.latitude, -0.5);
    ASSERT_DOUBLE_EQ(dialog.workingCopy().origin.longitude, -0.25);
    EXPECT_EQ(dialog.comboBox_UTMZoneHemisphere->currentIndex(), 1);
    for (const app::ELatLongDisplay form : {app::degreesDecimalMinutes, app::degreesMinutesSeconds}) {
        SCOPED_TRACE(form);
        // The form changes while the dialog is open, so this also checks that the shown fields are
        // rewritten. 30 and 15 whole minutes lose nothing to rounding, hence the tight 1e-6 below.
        project.coordinates.onSetLatLongDisplay(form);
        for (const auto& [edit, value] : {std::pair{dialog.lineEdit_Latitude, -0.5},
                                           std::pair{dialog.lineEdit_Longitude, -0.25}}) {
            double shown = 0.0;
            ASSERT_TRUE(parseLatLongString(shown, edit->text(), form)) << edit->text().toStdString();
            EXPECT_NEAR(shown, value, 1e-6) << edit->text().toStdString();
        }
    }
}

// Opens two dialogs in turn on the same record: Cancel must leave it alone, OK must write it. The
// second block relies on the first having changed nothing.
TEST_F(ImportDialogs, EditingARasterChartThenCancellingLeavesItUntouched)
{
    auto edited = std::make_shared<RasterChartData>();
    edited->origin = CLatLong(50, 1, 0);
    edited->rotation = 200.0;   // beyond what the dialog can show
    edited->scaleX = 3.0;
    {
        gui::RasterChartImport dialog(chart, edited);
        ASSERT_TRUE(showActive(dialog));
        EXPECT_EQ(dialog.doubleSpinBox_ScaleX->value(), 3.0);
        // This 9 goes to the dialog's working copy; the record keeps its 3.
        enterValue(dialog.doubleSpinBox_ScaleX, "9");
        QSignalSpy complete(&dialog, &gui::RasterChartImport::complete);
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        ASSERT_EQ(complete.count(), 1);
        EXPECT_FALSE(complete.at(0).at(0).toBool());
        EXPECT_EQ(edited->scaleX, 3.0) << "Cancel writes nothing";
    }
    {
        gui::RasterChartImport dialog(chart, edited);
        dialog.show();
        QSignalSpy complete(&dialog, &gui::RasterChartImport::complete);
        // No picture has been imported, so OK is enabled by hand; a disabled button would ignore
        // the click.
        dialog.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        ASSERT_EQ(complete.count(), 1);
        EXPECT_TRUE(complete.at(0).at(1).toBool()) << "an edit";
        // The spin box holds 200 at its maximum of 180, and OK writes the value of the control,
        // not the one the record came with.
        EXPECT_EQ(edited->rotation, 180.0) << "the rotation as the control could hold it";
    }
}

// A grid world file: A 0.5, E -0.5, C and F a UTM position, and its 201 x 101 picture.
TEST_F(ImportDialogs, AGridWorldFileShowsItsGroundSizeAndPlacesTheChart)
{
    QTemporaryDir dir;
    // The picture lies beside the world file under the same base name, which is how the import
    // finds it; it is never picked itself.
    writePicture(dir, "quay.png", 201, 101);
    // The six lines are A, D, B, E, C and F in that order. E is negative because the picture's
    // rows run southwards while northings grow northwards.
    const QString world = writeText(dir, "quay.pgw", "0.5\n0\n0\n-0.5\n452311.25\n6335412.75\n");
    gui::WorldFileImport dialog(chart, nullptr);
    ASSERT_TRUE(showActive(dialog));
    // A new record's longitude is -1e-9, just west of Greenwich, which falls in zone 30; exactly 0
    // would give 31, as in the raster dialog.
    EXPECT_EQ(dialog.spinBox_UTMZone->value(), 30);
    EXPECT_EQ(dialog.lineEdit_MGRSZone->text(), "N");
    EXPECT_EQ(dialog.comboBox_Ellipsoid->currentIndex(), 9);
    EXPECT_EQ(dialog.comboBox_ChartOrigin->currentText(), "Top left");
    QPushButton* ok = dialog.buttonBox->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());

    // Before anything is imported the zone changes nothing.
    enterValue(dialog.spinBox_UTMZone, "31");
    EXPECT_EQ(dialog.workingCopy().origin.longitude, -1e-9);
    enterValue(dialog.spinBox_UTMZone, "30");

    answerFileDialog(world);
    QTest::mouseClick(dialog.pushButton_ImportWorldFile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, 10000));
    EXPECT_EQ(dialog.lineEdit_WorldFile->text(), world);
    EXPECT_EQ(dialog.lineEdit_BitmapFile->text(), dir.filePath("quay.png"));
    // Measured between the centres of the outermost pixels: (201 - 1) * 0.5 = 100 and (101 - 1) *
    // 0.5 = 50.
    EXPECT_DOUBLE_EQ(dialog.doubleSpinBox_ChartLength->value(), 100.0);
    EXPECT_DOUBLE_EQ(dialog.doubleSpinBox_ChartHeight->value(), 50.0);
    EXPECT_DOUBLE_EQ(dialog.doubleSpinBox_SkewAngle->value(), 0.0);
    EXPECT_DOUBLE_EQ(dialog.doubleSpinBox_Convergence->value(), 0.0);
    EXPECT_EQ(dialog.workingCopy().zone.getZoneNumber(), 30);
    // Band V runs from 56 to 64 degrees north, and this northing lies at about 57.15.
    EXPECT_EQ(dialog.workingCopy().zone.getBand(), 'V') << "the band follows the northing";
    const CLatLong origin = dialog.workingCopy().origin;
    EXPECT_NEAR(origin.latitude, 57.15, 0.05);

    // Another zone moves the origin and keeps the grid values.
    enterValue(dialog.spinBox_UTMZone, "31");
    // Neighbouring zones have meridians 6 degrees apart, so the same easting and northing read in
    // zone 31 lie exactly that much further east.
    EXPECT_NEAR(dialog.workingCopy().origin.longitude - origin.longitude, 6.0, 1e-6);
    EXPECT_EQ(dialog.doubleSpinBox_Easting->value(), 452311.25);
    enterValue(dialog.spinBox_UTMZone, "30");

    QSignalSpy complete(&dialog, &gui::WorldFileImport::complete);
    const std::size_t before = chart->settings.charts.size();
    EXPECT_EQ(before, 1u) << "only the built-in chart before OK";
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(complete.count(), 1);
    ASSERT_EQ(chart->settings.charts.size(), before + 1);
    const auto* stored = dynamic_cast<const WorldFileData*>(chart->settings.charts.back().get());
    ASSERT_NE(stored, nullptr);
    // The stored corners are taken back to the grid with the ellipsoid index the dialog showed, 9,
    // and the record's own zone; another of either would shift the result. With the origin at the
    // top left, corner 1 is the top right and corner 3 the bottom left.
    const CUTMEastingNorthing c1 = latLongToUTM(stored->corners[1], 9, stored->zone);
    const CUTMEastingNorthing c3 = latLongToUTM(stored->corners[3], 9, stored->zone);
    EXPECT_NEAR(c1.easting - 452311.25, 100.0, 0.01) << "corner 1 is 100 m east";
    EXPECT_NEAR(6335412.75 - c3.northing, 50.0, 0.01) << "corner 3 is 50 m south";
}

// Nothing in a world file names its unit, so the size of its position has to tell. The cases sit
// on and around the limit of 180.
TEST_F(ImportDialogs, WorldFilesInDegreesAreToldApartFromGridOnes)
{
    QTemporaryDir dir;
    writePicture(dir, "a.png", 11, 11);
    writePicture(dir, "b.png", 11, 11);
    writePicture(dir, "c.png", 11, 11);
    writePicture(dir, "d.png", 11, 11);
    struct Case {
        const char* file;
        const char* text;
        bool degrees;
        double northing;   // of a grid file
    };
    // The pair counts, not one number: -180 and 180 are still degrees, while an easting of 500000
    // can be no longitude and makes the file a grid one even with a northing of 150.
    const Case cases[] = {
        {"a.pgw", "1\n0\n0\n-1\n-2.5\n57.2\n", true, 0},
        {"b.pgw", "1\n0\n0\n-1\n-180\n180\n", true, 0},   // refused as a position, still read as degrees
        {"c.pgw", "1\n0\n0\n-1\n500000\n180.5\n", false, 180.5},
        {"d.pgw", "1\n0\n0\n-1\n500000\n150\n", false, 150},   // a northing that could pass for degrees
    };
    for (const Case& c : cases) {
        const QString world = writeText(dir, c.file, c.text);
        // A fresh dialog for each case, so no zone or origin carries over from the file before.
        gui::WorldFileImport dialog(chart, nullptr);
        ASSERT_TRUE(showActive(dialog));
        answerFileDialog(world);
        QTest::mouseClick(dialog.pushButton_ImportWorldFile, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.buttonBox->button(QDialogButtonBox::Ok)->isEnabled(); }, 10000))
            << c.file;
        if (QString(c.file) == "a.pgw") {
            EXPECT_EQ(dialog.workingCopy().origin.latitude, 57.2);
            EXPECT_EQ(dialog.workingCopy().origin.longitude, -2.5);
            // (-2.5 + 180) / 6 is 29.6, which puts the longitude in the 30th zone, and 57.2 lies
            // in band V.
            EXPECT_EQ(dialog.workingCopy().zone, CUTMZone(30, 'V', false));
        } else if (c.degrees) {
            EXPECT_EQ(dialog.workingCopy().origin.longitude, -1e-9) << "latitude 180 is no position";
        } else {
            // A few metres north of the equator on zone 30's meridian.
            EXPECT_NEAR(dialog.workingCopy().origin.longitude, -3.0, 1e-9) << c.file;
            // 110574 m is about one degree of latitude at the equator, so 150 m is 0.00136
            // degrees. The grid's scale factor of 0.9996 is left out; it changes the result by
            // less than a millionth of a degree.
            EXPECT_NEAR(dialog.workingCopy().origin.latitude, c.northing / 110574.0, 1e-5) << c.file;
            EXPECT_EQ(dialog.doubleSpinBox_Northing->value(), c.northing) << c.file;
        }
    }
}

// Closes the first message box shown, keeping its text and the window it
// was shown over, as a user reads and closes it.
struct MessageBoxAnswer {
    QString text;
    QWidget* over = nullptr;
};
// Call it before the action that shows the box. A modal box runs its own event loop and holds up
// the caller, but the timer still fires inside that loop. The result is filled in later and shared
// with the timer's function, so it lives as long as either side needs it. The timer runs until a
// box appears.
std::shared_ptr<MessageBoxAnswer> answerMessageBox()
{
    auto answer = std::make_shared<MessageBoxAnswer>();
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box || !box->isVisible())
                continue;
            // Stopped first, so that one box at most is answered. The timer is deleted later
            // because its own function is still running here.
            timer->stop();
            timer->deleteLater();
            // Read before accept(), since the box may be gone once its event loop ends.
            answer->text = box->text();
            answer->over = box->parentWidget();
            box->accept();
            return;
        }
    });
    timer->start();
    return answer;
}

// An electronic chart cell typed into the world file's file dialog: refused
// with a message over the dialog, which stays shown, modal and as it was,
// and takes a world file next.
TEST_F(ImportDialogs, ARefusedFileGetsAMessageAndTheDialogStaysUsable)
{
    QTemporaryDir dir;
    const QString cell = writeText(dir, "GB5X01SW.000", QByteArray("001243LE1 0900073   5504"));
    writePicture(dir, "quay.png", 201, 101);
    const QString world = writeText(dir, "quay.pgw", "0.5\n0\n0\n-0.5\n452311.25\n6335412.75\n");
    gui::WorldFileImport dialog(chart, nullptr);
    // Set before showing: changing the modality of a window already visible has no effect.
    dialog.setModal(true);
    ASSERT_TRUE(showActive(dialog));
    QPushButton* ok = dialog.buttonBox->button(QDialogButtonBox::Ok);

    answerFileDialog(cell);
    // Both answers are in place before the click. The timer passes over the file dialog, which is
    // no QMessageBox, and waits for the refusal.
    const auto message = answerMessageBox();
    QTest::mouseClick(dialog.pushButton_ImportWorldFile, Qt::LeftButton);
    // No wait is needed: the click returns only after the box has been closed. Had none appeared,
    // the text would be empty and this would fail.
    EXPECT_TRUE(message->text.contains(QStringLiteral("GB5X01SW.000"))) << message->text.toStdString();
    EXPECT_EQ(message->over, &dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "the dialog takes input again";
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(dialog.workingCopy().worldFile.empty()) << "the refused file left the working copy as it was";
    // Compared with a default record, which is what a new chart's working copy starts from.
    EXPECT_EQ(dialog.workingCopy().F, WorldFileData().F);
    EXPECT_TRUE(dialog.lineEdit_WorldFile->text().isEmpty());

    // The same dialog is used again, to show that the refusal left nothing behind that blocks a
    // good file.
    answerFileDialog(world);
    QTest::mouseClick(dialog.pushButton_ImportWorldFile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, 10000));
    EXPECT_EQ(dialog.lineEdit_WorldFile->text(), world);
    EXPECT_DOUBLE_EQ(dialog.doubleSpinBox_ChartLength->value(), 100.0);
}

// The labels must follow the unit system both when the dialog is built and when it changes while
// the dialog exists. The conversion of the values is not covered here.
TEST_F(ImportDialogs, InImperialUnitsTheLengthsReadInFeet)
{
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    {
        gui::WorldFileImport dialog(chart, nullptr);
        EXPECT_EQ(dialog.label_ChartLength->text(), "Length (ft)");
        EXPECT_EQ(dialog.label_ChartHeight->text(), "Height (ft)");
        gui::AppUnits::instance()->onSetUnitSystem(units::metric);
        EXPECT_EQ(dialog.label_ChartLength->text(), "Length (m)");
    }
    // AppUnits is one instance for the whole process, so metric is put back for the tests that
    // follow. The EXPECTs above do not return early, so this line is reached even when one fails.
    gui::AppUnits::instance()->onSetUnitSystem(units::metric);
}

} // namespace
} // namespace charttest
