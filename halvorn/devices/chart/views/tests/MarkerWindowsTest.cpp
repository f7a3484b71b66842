// The marker dialog and the two marker windows used with mouse and keys:
// live edits that Cancel puts back, the custom picture copied into the
// markers folder under a free name, the coordinate forms, deleting one or
// all markers from the markers window, the one markers window of the
// application, and the marker chooser.
#include "devices/chart/views/markers/ChartMarkerProps.h"
#include "devices/chart/views/markers/MarkersPanels.h"

#include "application/project/AppProjects.h"
#include "devices/chart/model/MarkerFiles.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "application/project/ProjectSettings.h"
#include "widgets/ColourButton.h"
#include "application/testsupport/TypeInto.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>

namespace views {
namespace {

// Drives the marker dialog, the markers window and the chooser through real clicks and key
// presses, then checks the ChartMarker objects and the project they act on. The dialog writes each
// edit straight into the marker it was given, while the two windows list the project's markers
// below a heading row. Picture copies run on the disk worker, so a test calls diskwork::finish()
// before it looks at the stored path, or holds the worker to look at the time in between. The
// picture chooser and the confirm question are global hooks that tests replace and TearDown
// resets.
std::shared_ptr<ChartMarker> marker(double lat, double lon, const QString& comment = QString())
{
    auto m = std::make_shared<ChartMarker>();
    m->setPosition(CLatLong(lat, lon, 0));
    m->setComment(comment);
    return m;
}

// Selects the old text first so that typing replaces it, and leaves the field at the end so that
// the edit counts as finished. The helpers' results are checked with EXPECT, so a failure is
// reported but the caller goes on.
void typeLine(QLineEdit* edit, const QString& text)
{
    EXPECT_TRUE(apptest::focusForKeys(edit));
    edit->selectAll();
    EXPECT_TRUE(apptest::typeInto(edit, text));
    // Tab to the next field: Return would press the dialog's OK.
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Shown and made the active window, so that focus moves as the keys ask.
bool showActive(QWidget& widget)
{
    // Being visible is not enough for key events to reach a field by focus; the window must also
    // be the active one, which the window system grants only after a while. Callers assert the
    // result.
    widget.show();
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}

// The point is in viewport coordinates, so clicks at it must be sent to table->viewport() and not
// to the table. Row 0 is the heading, so marker n of the project is at row n + 1.
QPoint rowCentre(QTableView* table, int row) { return table->visualRect(table->model()->index(row, 1)).center(); }

class MarkerWindows : public ::testing::Test {
protected:
    // Runs while project still exists, so the markers window closes before the project it shows is
    // destroyed. The hooks set by tests capture local variables by reference and must not outlive
    // them, hence the empty functions.
    void TearDown() override
    {
        closeEditMarkersPanel();
        ChartMarkerProps::setImageChooser({});
        MarkersPanelBase::setConfirm({});
    }
    // No window or dialog is handed this object, yet they show its markers, defaults and
    // coordinate form; it has to exist before any of them is opened.
    app::ProjectSettings project;
};

TEST_F(MarkerWindows, CancelOnAnExistingMarkerPutsBackEveryEdit)
{
    auto m = marker(57.1, -2.1, "wreck");
    m->setId("w1");
    project.addChartMarker(m);
    ChartMarkerProps dialog(m, ChartMarkerProps::ExistingMarker);
    ASSERT_TRUE(showActive(dialog));
    EXPECT_EQ(dialog.windowTitle(), "Edit Marker");
    EXPECT_TRUE(dialog.groupBox_Coordinates->isVisible());
    EXPECT_FALSE(dialog.groupBox_UTM->isVisible());
    // Counts from here, after the marker was added and the dialog opened, so only the edits below
    // are included.
    QSignalSpy updated(&project, &app::ProjectSettings::chartMarkersUpdated);

    typeLine(dialog.lineEdit_Latitude, "57.3");
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(m->getPosition().latitude, 57.3) << "edited live";
    dialog.comboBox_DisplayType->setFocus();
    // End picks the last entry of the list, which is Icon; the same key in the icon list below
    // reaches the custom picture.
    QTest::keyClick(dialog.comboBox_DisplayType, Qt::Key_End);
    EXPECT_EQ(m->getDisplayType(), Icon);
    EXPECT_TRUE(dialog.comboBox_DisplayIcon->isEnabled());
    dialog.comboBox_DisplayIcon->setFocus();
    QTest::keyClick(dialog.comboBox_DisplayIcon, Qt::Key_End);
    EXPECT_EQ(m->getIconIndex(), CustomMarkerIconIndex);
    EXPECT_TRUE(dialog.pushButton_CustomIconBrowse->isEnabled()) << "Icon with Custom offers the browser";
    // The button's signal is sent directly, which avoids opening a colour picker that would wait
    // for a person.
    emit dialog.widget_DrawColour->colourChanged(Qt::cyan);
    EXPECT_EQ(m->getDrawColour(), QColor(Qt::cyan));
    EXPECT_TRUE(apptest::focusForKeys(dialog.plainTextEdit_Comment));
    // Moves the cursor behind the existing text, so that typing appends and "wreck" becomes "wreck
    // ahead".
    QTest::keyClick(dialog.plainTextEdit_Comment, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(apptest::typeInto(dialog.plainTextEdit_Comment, " ahead"));
    EXPECT_EQ(m->getComment(), "wreck ahead");
    // Five properties were edited: latitude, type, icon, colour and comment. One signal for each
    // already gives 5.
    EXPECT_GT(updated.count(), 4) << "every change is announced";

    // The dialog's signal carrying the marker shares its name with QDialog's plain rejected(), so
    // the overload has to be chosen by its argument.
    QSignalSpy rejected(&dialog, qOverload<std::shared_ptr<ChartMarker>>(&ChartMarkerProps::rejected));
    QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_EQ(rejected.count(), 1);
    EXPECT_DOUBLE_EQ(m->getPosition().latitude, 57.1);
    // The test never set type, icon or colour itself, so these are the values the marker had when
    // the dialog opened.
    EXPECT_EQ(m->getDisplayType(), Circle);
    EXPECT_EQ(m->getIconIndex(), 0);
    EXPECT_EQ(m->getDrawColour(), QColor(255, 0, 0));
    EXPECT_EQ(m->getComment(), "wreck");
    EXPECT_EQ(m->getId(), "w1");
}

TEST_F(MarkerWindows, ANewMarkerTakesTheDefaultStyleAndCancelLeavesItAsEdited)
{
    // Set before the dialog is built, since the new marker already has this style when the dialog
    // is first checked. Triangle and yellow are picked to differ from a plain marker.
    project.defaultMarker.setDisplayType(Triangle);
    project.defaultMarker.setDrawColour(Qt::yellow);
    auto m = marker(57, -2);
    ChartMarkerProps dialog(m, ChartMarkerProps::NewMarker);
    ASSERT_TRUE(showActive(dialog));
    EXPECT_EQ(dialog.windowTitle(), "Add Marker");
    EXPECT_EQ(m->getDisplayType(), Triangle);
    EXPECT_EQ(dialog.comboBox_DisplayType->currentIndex(), Triangle);
    typeLine(dialog.lineEdit_Longitude, "-2.5");
    QSignalSpy rejected(&dialog, qOverload<std::shared_ptr<ChartMarker>>(&ChartMarkerProps::rejected));
    QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_EQ(rejected.count(), 1);
    EXPECT_DOUBLE_EQ(m->getPosition().longitude, -2.5) << "the creator removes a new marker itself";

    // "Set As Defaults" gives later new markers this style.
    ChartMarkerProps second(marker(57, -2), ChartMarkerProps::NewMarker);
    second.show();
    second.comboBox_DisplayType->setFocus();
    // Home picks the first type, Circle. The project's default is still Triangle from above, so
    // the last check can pass only if the button stored the new style.
    QTest::keyClick(second.comboBox_DisplayType, Qt::Key_Home);
    QTest::mousePress(second.pushButton_SetAsDefaults, Qt::LeftButton);
    QTest::mouseRelease(second.pushButton_SetAsDefaults, Qt::LeftButton);
    EXPECT_EQ(project.defaultMarker.getDisplayType(), Circle);
}

TEST_F(MarkerWindows, ACustomPictureIsCopiedUnderAFreeNameAndOneInTheFolderIsKept)
{
    QTemporaryDir elsewhere;
    QPixmap picture(8, 8);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(elsewhere.filePath("a.png")));
    const QString markers = app::getDataLocation() + "Markers/";
    // Starts without the folder: an a.png left by an earlier run would make the first copy
    // a_0.png.
    QDir(markers).removeRecursively();

    QString chosen;
    // Captures chosen by reference, so assigning the variable later changes what the next click on
    // the browse button gets.
    ChartMarkerProps::setImageChooser([&chosen](const QString&) { return chosen; });
    auto m = marker(57, -2);
    // The browse button is enabled only for type Icon with the custom index, so both are set
    // before the dialog opens.
    m->setDisplayType(Icon);
    m->setIconIndex(CustomMarkerIconIndex);
    ChartMarkerProps dialog(m, ChartMarkerProps::ExistingMarker);
    ASSERT_TRUE(showActive(dialog));
    chosen = elsewhere.filePath("a.png");
    QTest::mouseClick(dialog.pushButton_CustomIconBrowse, Qt::LeftButton);
    // Both the copy and the update of the marker must be done before the path is read.
    app::diskwork::finish();   // copied on the disk worker
    EXPECT_EQ(m->getCustomIconPath(), QDir::cleanPath(markers + "a.png"));
    QTest::mouseClick(dialog.pushButton_CustomIconBrowse, Qt::LeftButton);
    app::diskwork::finish();
    EXPECT_EQ(m->getCustomIconPath(), QDir::cleanPath(markers) + "/a_0.png") << "the second copy gets a free name";
    EXPECT_EQ(dialog.lineEdit_CustomIcon->text(), m->getCustomIconPath());

    // The same picture already in the folder, named with backslashes, is used where it is.
    chosen = QString(QDir::cleanPath(markers + "a.png")).replace('/', '\\');
    // The result is the very string passed in, backslashes included: a file already in the folder
    // is neither copied nor renamed. With a.png and a_0.png present, a needless copy would show up
    // as a_1.png.
    EXPECT_EQ(storeMarkerIcon(chosen, markers), chosen);
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(markers) + "/a_1.png"));
}

TEST_F(MarkerWindows, TheCustomPictureIsCopiedOnTheDiskWorkerAndADialogCancelledOrGoneMeanwhileKeepsItsMarker)
{
    QTemporaryDir elsewhere;
    QPixmap picture(8, 8);
    picture.fill(Qt::cyan);
    const QString chosen = elsewhere.filePath("b.png");
    ASSERT_TRUE(picture.save(chosen));
    QFile source(chosen);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Kept to compare with the stored file byte for byte, which shows that the picture is copied
    // and not encoded again.
    const QByteArray bytes = source.readAll();
    const QString markers = app::getDataLocation() + "Markers/";
    QDir(markers).removeRecursively();
    int asked = 0;
    ChartMarkerProps::setImageChooser([&](const QString&) {
        ++asked;
        return chosen;
    });
    auto m = marker(57, -2);
    m->setDisplayType(Icon);
    m->setIconIndex(CustomMarkerIconIndex);
    const QString stored = QDir::cleanPath(markers + "b.png");
    {
        ChartMarkerProps dialog(m, ChartMarkerProps::ExistingMarker);
        ASSERT_TRUE(showActive(dialog));
        {
            // Keeps the worker from starting the copy, so the state between click and copy can be
            // checked. This inner scope ends the hold before finish() is called below, which
            // otherwise would have nothing it could complete.
            apptest::HeldDiskWorker hold;
            QTest::mouseClick(dialog.pushButton_CustomIconBrowse, Qt::LeftButton);
            EXPECT_EQ(asked, 1);
            EXPECT_FALSE(QFileInfo::exists(markers)) << "the folder is made on the disk worker only";
            EXPECT_TRUE(m->getCustomIconPath().isEmpty()) << "the path waits for its copy";
            // The dialog still takes clicks meanwhile.
            const bool coordinates = m->getShowCoords();
            QCheckBox* box = dialog.checkBox_ShowCoordinates;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));   // its box: it has no text
            EXPECT_NE(m->getShowCoords(), coordinates);
        }
        app::diskwork::finish();
        EXPECT_EQ(m->getCustomIconPath(), stored);
        EXPECT_EQ(dialog.lineEdit_CustomIcon->text(), stored);
        QFile copy(stored);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), bytes);
        // Accepting leaves the marker with the stored b.png, the starting point of the two cases
        // that follow.
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // Cancel while the copy is made: the marker keeps what it had.
    {
        ChartMarkerProps dialog(m, ChartMarkerProps::ExistingMarker);
        ASSERT_TRUE(showActive(dialog));
        apptest::HeldDiskWorker hold;
        QTest::mouseClick(dialog.pushButton_CustomIconBrowse, Qt::LeftButton);
        // The copy is still waiting at this point. As b.png already exists, a late result would
        // bring a different free name, so an unchanged path shows that the result was dropped.
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        // finish() is called inside the scope of hold here, so the worker has to be let go
        // explicitly first.
        hold.release();
        app::diskwork::finish();
        EXPECT_EQ(m->getCustomIconPath(), stored);
    }
    // A dialog gone before the copy is made is not called.
    {
        // On the heap, so that it can be deleted while its copy is still held back.
        auto* dialog = new ChartMarkerProps(m, ChartMarkerProps::ExistingMarker);
        ASSERT_TRUE(showActive(*dialog));
        apptest::HeldDiskWorker hold;
        QTest::mouseClick(dialog->pushButton_CustomIconBrowse, Qt::LeftButton);
        delete dialog;
        hold.release();
        app::diskwork::finish();
        EXPECT_EQ(m->getCustomIconPath(), stored);
    }
    // One question for each of the three clicks on the browse button, and none asked again when a
    // copy completes.
    EXPECT_EQ(asked, 3);
}

TEST_F(MarkerWindows, TheDialogShowsTheProjectsCoordinateForm)
{
    auto m = marker(-33.9, 18.4);
    project.coordinates.onSetCoordType(app::coordUtm);
    ChartMarkerProps dialog(m, ChartMarkerProps::ExistingMarker);
    ASSERT_TRUE(showActive(dialog));
    EXPECT_TRUE(dialog.groupBox_UTM->isVisible());
    EXPECT_FALSE(dialog.groupBox_Coordinates->isVisible());
    // Zone 34 spans 18 to 24 degrees east, and band H covers 40 to 32 degrees south. Index 1 of
    // the hemisphere list is the southern one.
    EXPECT_EQ(dialog.lineEdit_MGRSZone->text(), "34H");
    EXPECT_EQ(dialog.comboBox_UTMZoneHemisphere->currentIndex(), 1);
    // Easting entered moves the marker on its own grid.
    EXPECT_TRUE(apptest::focusForKeys(dialog.doubleSpinBox_Easting));
    dialog.doubleSpinBox_Easting->selectAll();
    // 18.4 east lies 2.6 degrees west of the zone's central meridian at 21, which is an easting of
    // roughly 260000. Entering 300000 therefore moves the marker about 40 km east, with only a
    // slight change of latitude.
    EXPECT_TRUE(apptest::typeInto(dialog.doubleSpinBox_Easting, "300000"));
    QTest::keyClick(dialog.doubleSpinBox_Easting, Qt::Key_Tab);   // Return would press OK
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_NEAR(m->getPosition().latitude, -33.9, 0.05);
    EXPECT_GT(m->getPosition().longitude, 18.4) << "further east on zone 34";
    // Changed while the dialog is open, which must follow without being shown again.
    project.coordinates.onSetCoordType(app::coordLatLong);
    EXPECT_TRUE(dialog.groupBox_Coordinates->isVisible()) << "changing the type swaps the groups";
}

TEST_F(MarkerWindows, APositionTypedInEachQuadrantIsShownAndSavedInItsHemisphere)
{
    struct Case {
        app::ELatLongDisplay form;
        const char* latitude;
        const char* longitude;
        double lat;
        double lon;
    };
    const Case cases[] = {
        {app::decimalDegrees, "-33.5", "-70.25", -33.5, -70.25},
        {app::decimalDegrees, "-33.5", "70.25", -33.5, 70.25},
        {app::decimalDegrees, "33.5", "-70.25", 33.5, -70.25},
        {app::decimalDegrees, "33.5", "70.25", 33.5, 70.25},
        {app::degreesDecimalMinutes, "-33\u00b030", "-70\u00b015", -33.5, -70.25},
        {app::degreesDecimalMinutes, "33\u00b030", "-70\u00b015", 33.5, -70.25},
        {app::degreesMinutesSeconds, "-33\u00b030'0", "-70\u00b015'0", -33.5, -70.25},
        {app::degreesMinutesSeconds, "-33\u00b030'0", "70\u00b015'0", -33.5, 70.25},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.latitude) + " " + c.longitude + " form " + std::to_string(c.form));
        project.coordinates.onSetLatLongDisplay(c.form);
        // Starts north and east, away from every value in the table, so a field that was not taken
        // over cannot pass by chance.
        auto m = marker(10.0, 10.0);
        {
            ChartMarkerProps dialog(m, ChartMarkerProps::ExistingMarker);
            ASSERT_TRUE(showActive(dialog));
            typeLine(dialog.lineEdit_Latitude, QString::fromUtf8(c.latitude));
            typeLine(dialog.lineEdit_Longitude, QString::fromUtf8(c.longitude));
            ASSERT_TRUE(dialog.isVisible());
            EXPECT_NEAR(m->getPosition().latitude, c.lat, 1e-9);
            EXPECT_NEAR(m->getPosition().longitude, c.lon, 1e-9);
            dialog.hide();
        }
        // Shown again in a new dialog: the texts read back to the same hemispheres.
        {
            ChartMarkerProps dialog(m, ChartMarkerProps::ExistingMarker);
            ASSERT_TRUE(showActive(dialog));
            double shownLat = 0.0, shownLon = 0.0;
            // Read back in the same form it was written in. The tolerance of 1e-4 degrees allows
            // for the decimals the shown text leaves out; a lost sign would be off by tens of
            // degrees.
            ASSERT_TRUE(parseLatLongString(shownLat, dialog.lineEdit_Latitude->text(), c.form))
                << dialog.lineEdit_Latitude->text().toStdString();
            ASSERT_TRUE(parseLatLongString(shownLon, dialog.lineEdit_Longitude->text(), c.form))
                << dialog.lineEdit_Longitude->text().toStdString();
            EXPECT_NEAR(shownLat, c.lat, 1e-4) << dialog.lineEdit_Latitude->text().toStdString();
            EXPECT_NEAR(shownLon, c.lon, 1e-4) << dialog.lineEdit_Longitude->text().toStdString();
            dialog.hide();
        }
        // Saved in both marker file formats and read back.
        for (const char* name : {"q.mrk", "q.csv"}) {
            const QString path = folder.filePath(QLatin1String(name));
            ASSERT_TRUE(gui::saveMarkersFile(path, {m}, 9));
            gui::MarkerList read;
            ASSERT_TRUE(gui::loadMarkersFile(path, read));
            ASSERT_EQ(read.size(), 1u) << name;
            EXPECT_NEAR(read[0]->getPosition().latitude, c.lat, 1e-6) << name;
            EXPECT_NEAR(read[0]->getPosition().longitude, c.lon, 1e-6) << name;
        }
    }
}

// Between 0 and -1 the degree part is zero, so the sign cannot come from that number: -0.5 is 0
// degrees 30 minutes south, and losing the sign would move it to the north.
TEST_F(MarkerWindows, APositionWithinADegreeSouthAndWestStaysAsItWasWhenTheFieldsAreLeft)
{
    for (const app::ELatLongDisplay form :
         {app::decimalDegrees, app::degreesDecimalMinutes, app::degreesMinutesSeconds}) {
        SCOPED_TRACE(form);
        project.coordinates.onSetLatLongDisplay(form);
        // More decimals than any form shows.
        auto m = marker(-0.5000001234, -0.2500004321);
        ChartMarkerProps dialog(m, ChartMarkerProps::ExistingMarker);
        ASSERT_TRUE(showActive(dialog));
        double shown = 0.0;
        ASSERT_TRUE(parseLatLongString(shown, dialog.lineEdit_Latitude->text(), form));
        EXPECT_NEAR(shown, -0.5, 1e-6) << dialog.lineEdit_Latitude->text().toStdString();
        ASSERT_TRUE(parseLatLongString(shown, dialog.lineEdit_Longitude->text(), form));
        EXPECT_NEAR(shown, -0.25, 1e-6) << dialog.lineEdit_Longitude->text().toStdString();
        // Through both fields with the keyboard, leaving their texts as shown.
        for (QLineEdit* edit : {dialog.lineEdit_Latitude, dialog.lineEdit_Longitude}) {
            ASSERT_TRUE(apptest::focusForKeys(edit));
            // Leaving a field ends its editing even when nothing was typed, which is the moment a
            // rounded text could be written back.
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        // Compared exactly on purpose: parsing the shown text again would drop the last decimals
        // and shift the marker a little each time the dialog is used.
        EXPECT_EQ(m->getPosition().latitude, -0.5000001234) << "not moved to its rounded text";
        EXPECT_EQ(m->getPosition().longitude, -0.2500004321);
        dialog.hide();
    }
}

TEST_F(MarkerWindows, EveryLineOfAFittedCommentIsDrawnWholeInTheMarkersWindow)
{
    project.addChartMarker(marker(57.0, -2.0,
                                  "sand wave field north of the pipeline crossing, then the wreck of the old "
                                  "trawler lying on its side"));
    // One long word without spaces, which can be fitted only by breaking inside the word.
    project.addChartMarker(marker(57.1, -2.0, "pipelinecrossingpointandmoreandmoreandmorestillmoreatthecrossing"));
    EditMarkersPanel* window = showEditMarkersPanel();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTableView* table = window->table();
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    // The width left for text in a cell: the column less one pixel of grid line and the margin on
    // both sides. For example, a 200 pixel column with a margin of 3 leaves 200 - 1 - 6 = 193.
    const int room = table->columnWidth(MarkersPanelModel::CommentColumn) - (table->showGrid() ? 1 : 0) - 2 * margin;
    const QFontMetrics metrics(table->font());
    for (int row = 1; row <= 2; ++row) {
        const QString shown = window->model()->index(row, MarkersPanelModel::CommentColumn).data().toString();
        // Both comments must really have been wrapped, or the check of each line would say little.
        ASSERT_TRUE(shown.contains('\n')) << shown.toStdString();
        for (const QString& line : shown.split('\n'))
            EXPECT_EQ(metrics.elidedText(line, Qt::ElideRight, room), line) << line.toStdString() << " in " << room;
    }
}

TEST_F(MarkerWindows, TheMarkersWindowEditsDeletesAndClearsTheProjectsMarkers)
{
    EditMarkersPanel* window = showEditMarkersPanel();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(showEditMarkersPanel(), window) << "one markers window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The heading is a row of the model, so an empty project gives 1 and two markers give 3.
    EXPECT_EQ(window->model()->rowCount(), 1);
    int questions = 0;
    // Stands in for the question box, counting the questions and answering yes to each.
    MarkersPanelBase::setConfirm([&questions](QWidget*, const QString&, const QString&) {
        ++questions;
        return true;
    });
    QTest::mouseClick(window->deleteAllButton(), Qt::LeftButton);
    EXPECT_EQ(questions, 0) << "nothing to delete, nothing asked";

    project.addChartMarker(marker(57.0, -2.0, "first"));
    project.addChartMarker(marker(57.1, -2.1, "second"));
    // The markers were added with the window already open, so the model has to follow the project
    // by itself.
    ASSERT_EQ(window->model()->rowCount(), 3);
    EXPECT_EQ(window->model()->index(1, MarkersPanelModel::LocationColumn).data().toString(), "57.000000N\n2.000000W");
    project.coordinates.onSetCoordType(app::coordUtm);
    EXPECT_TRUE(window->model()->index(1, MarkersPanelModel::LocationColumn).data().toString().contains('.'));
    EXPECT_FALSE(window->model()->index(1, MarkersPanelModel::LocationColumn).data().toString().contains('N'))
        << "the location follows the coordinate form";
    project.coordinates.onSetCoordType(app::coordLatLong);

    QTableView* table = window->table();
    EXPECT_FALSE(window->editButton()->isEnabled());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 0));
    EXPECT_FALSE(window->editButton()->isEnabled()) << "the heading is not a marker";
    // Row 2 is the second marker, so the delete below must leave "first" behind.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 2));
    EXPECT_TRUE(window->editButton()->isEnabled());
    EXPECT_TRUE(window->deleteButton()->isEnabled());
    QTest::mouseClick(window->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(project.chartMarkers().size(), 1u);
    EXPECT_EQ(project.chartMarkers()[0]->getComment(), "first");
    // No row may stay selected: row 2 no longer exists, and the buttons act on the selection.
    EXPECT_EQ(window->selectedRow(), -1) << "the deleted last row's selection goes";
    EXPECT_FALSE(window->deleteButton()->isEnabled());

    // Edit opens the marker dialog on the selected marker.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 1));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 1));
    ChartMarkerProps* dialog = nullptr;
    // The window gives no access to the dialog it opens, so it is looked for among the visible
    // top-level widgets while events are processed.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ChartMarkerProps*>(top); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }, 5000));
    EXPECT_EQ(dialog->marker(), project.chartMarkers()[0]);
    // Closes the dialog without changes, so one marker is left for the delete-all step.
    dialog->reject();

    QTest::mouseClick(window->deleteAllButton(), Qt::LeftButton);
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(project.chartMarkers().empty());
    EXPECT_EQ(window->model()->rowCount(), 1);

    closeEditMarkersPanel();
    EXPECT_EQ(editMarkersPanel(), nullptr);
    EditMarkersPanel* again = showEditMarkersPanel();
    // Only tested for null: a new window may well get the address of the old one, so comparing the
    // two pointers would tell nothing.
    EXPECT_NE(again, nullptr) << "a closed window is made anew";
}

TEST_F(MarkerWindows, TheChooserHandsTheChosenMarkerOnAndClosesItself)
{
    project.addChartMarker(marker(57.0, -2.0, "first"));
    project.addChartMarker(marker(57.1, -2.1, "second"));
    // On the heap because the chooser deletes itself once a marker is chosen; alive is the only
    // pointer that may be looked at after that.
    auto* chooser = new MarkerSelectionPanel;
    QPointer<MarkerSelectionPanel> alive(chooser);
    chooser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    EXPECT_EQ(chooser->windowTitle(), "Set USBL Fixed Position");
    QPushButton* ok = chooser->buttonBox()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    QTableView* table = chooser->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 2));
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 0));
    EXPECT_FALSE(ok->isEnabled()) << "the heading clears the choice";
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 2));
    // Sent to the chooser itself, close to its corner, so the table does not receive the click.
    QTest::mouseClick(chooser, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(ok->isEnabled()) << "a click beside the table clears it too";
    // Set up after the clicks above, and the plain click that follows only selects, so the single
    // signal must come from the double click.
    QSignalSpy chosen(chooser, &MarkerSelectionPanel::markerSelected);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 2));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rowCentre(table, 2));
    ASSERT_EQ(chosen.count(), 1);
    // Table row 2 is index 1 in the project, because of the heading row.
    EXPECT_EQ(chosen.at(0).at(0).value<std::shared_ptr<ChartMarker>>(), project.chartMarkers()[1]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000)) << "it deletes itself";
}

} // namespace
} // namespace views
