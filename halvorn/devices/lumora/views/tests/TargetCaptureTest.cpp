// Capturing a target into a chart marker: the picture names that follow
// those already in the folder, the refusals the user is told, and the
// picture and its folder written on the disk worker before the marker comes.

#include "devices/lumora/views/TargetCapture.h"

#include "application/project/ProjectSettings.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"
#include "charts/records/ChartMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace views {
namespace test {
namespace {

// Both kinds of refusal in this test come back before any disk work, while an accepted capture has
// to be waited for.
TEST(TargetCapture, PicturesAreNumberedAfterThoseInTheFolderAndBadCapturesAreRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int number = 0;
    // An empty folder gives number 1, and the number comes back through the second argument along
    // with the path.
    EXPECT_EQ(nextCapturePath(folder.path(), number), folder.path() + QStringLiteral("/targetCapture_1.png"));
    EXPECT_EQ(number, 1);
    // The two files stay empty, so only their names can move the next number on to 3.
    for (const char* name : {"/targetCapture_1.png", "/targetCapture_2.png"}) {
        QFile file(folder.path() + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(nextCapturePath(folder.path(), number), folder.path() + QStringLiteral("/targetCapture_3.png"));
    EXPECT_EQ(number, 3);

    app::ProjectSettings project;
    QStringList told;
    TargetCaptureContext context;
    context.project = &project;
    // This is a subfolder that does not exist yet, apart from the two pictures made above. That is
    // why the first marker below is "Target 1" and not "Target 3".
    context.folder = folder.path() + QStringLiteral("/Markers/");
    context.refuse = [&](const QString& text) { told << text; };
    // The vector holds longitude in x and latitude in y, so 181 and 91 are each just past the end
    // of their range.
    EXPECT_FALSE(captureTarget(QVector3D(181.0f, 91.0f, 0.0f), QPoint(), nullptr, context));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QStringLiteral("Unable to add marker, world position is not a valid Lat/Long"));

    EXPECT_TRUE(captureTarget(QVector3D(-2.08f, 57.15f, 0.0f), QPoint(), nullptr, context));
    app::diskwork::finish();   // its name is found on the disk worker
    // This has to be an ASSERT, because front() on an empty list would be undefined behaviour.
    ASSERT_EQ(project.chartMarkers().size(), 1u);
    const std::shared_ptr<ChartMarker> marker = project.chartMarkers().front();
    EXPECT_EQ(marker->getComment(), QStringLiteral("Target 1"));
    // The position passes through floats, where 57.15 is off by up to about 0.000002, so the check
    // allows 0.00001 instead of asking for equality.
    EXPECT_NEAR(marker->getPosition().latitude, 57.15, 1e-5);
    EXPECT_NEAR(marker->getPosition().longitude, -2.08, 1e-5);
    EXPECT_EQ(marker->getIconIndex(), CustomMarkerIconIndex);
    EXPECT_EQ(marker->getDisplayType(), int(Icon));
    EXPECT_EQ(marker->getTextColour(), QColor(Qt::red));
    EXPECT_TRUE(marker->getCustomIconPath().isEmpty()) << "no view, no picture";

    // One marker is already there from the capture above, so the loop fills only the places left
    // up to the limit.
    while (project.chartMarkers().size() < std::size_t(kMaxChartMarkers))
        project.addChartMarker(std::make_shared<ChartMarker>());
    // The position is the one accepted earlier, so the full project is the only thing left that
    // can refuse it.
    EXPECT_FALSE(captureTarget(QVector3D(-2.08f, 57.15f, 0.0f), QPoint(), nullptr, context));
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1], QStringLiteral("Unable to add marker, exceeded max markers"));
    EXPECT_EQ(project.chartMarkers().size(), std::size_t(kMaxChartMarkers));
}

// Work is held back on the disk worker to see the state between a capture being accepted and its
// answer, then let go and waited for. The later parts reuse the same folder, view and project, so
// their counts build on the earlier ones.
TEST(TargetCapture, ThePictureIsSavedOnTheDiskWorkerAndItsMarkerComesOnceItIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/Markers/");
    QWidget view;
    view.resize(200, 150);
    // The view is one flat colour, so a pixel taken from anywhere inside it has a known value.
    view.setAutoFillBackground(true);
    QPalette green = view.palette();
    green.setColor(QPalette::Window, QColor(0, 160, 60));
    view.setPalette(green);
    app::ProjectSettings project;
    std::vector<std::pair<std::shared_ptr<ChartMarker>, QString>> edited;
    const TargetCaptureContext context{
        &project, folder, {}, [&](const std::shared_ptr<ChartMarker>& marker, const QString& picture) {
            edited.emplace_back(marker, picture);
        }};
    {
        // Jobs wait while this object is in scope, so the checks inside the block see the moment
        // before anything is written. Leaving the block lets them run.
        apptest::HeldDiskWorker hold;
        EXPECT_TRUE(captureTarget(QVector3D(-2.08f, 57.15f, 0.0f), QPoint(100, 75), &view, context));
        // A 64 by 64 picture about (40, 40) spans 8 to 72 both ways, and one about (100, 75) spans
        // 68 to 132 by 43 to 107, so both lie within the 200 by 150 view.
        EXPECT_TRUE(captureTarget(QVector3D(-2.09f, 57.16f, 0.0f), QPoint(40, 40), &view, context));
        EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder is made on the disk worker only";
        EXPECT_TRUE(project.chartMarkers().empty()) << "the markers wait for their pictures";
        EXPECT_TRUE(edited.empty());
    }
    app::diskwork::finish();
    ASSERT_EQ(project.chartMarkers().size(), 2u);
    ASSERT_EQ(edited.size(), 2u);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const std::shared_ptr<ChartMarker>& marker = project.chartMarkers()[std::size_t(n - 1)];
        const QString path = folder + QStringLiteral("targetCapture_%1.png").arg(n);
        EXPECT_EQ(marker->getComment(), QStringLiteral("Target %1").arg(n)) << "numbered in the order captured";
        EXPECT_EQ(marker->getCustomIconPath(), path);
        EXPECT_EQ(edited[std::size_t(n - 1)].first, marker);
        EXPECT_EQ(edited[std::size_t(n - 1)].second, path);
        // The picture is read back from the disk, which shows that the file was complete by the
        // time its marker arrived.
        const QImage picture(path);
        EXPECT_EQ(picture.size(), QSize(64, 64));
        EXPECT_EQ(picture.pixelColor(32, 32), QColor(0, 160, 60)) << "the view's pixels about the click";
    }

    // A project gone before the answer takes no marker.
    auto gone = std::make_unique<app::ProjectSettings>();
    TargetCaptureContext orphan = context;
    orphan.project = gone.get();
    {
        apptest::HeldDiskWorker hold;
        EXPECT_TRUE(captureTarget(QVector3D(-2.08f, 57.15f, 0.0f), QPoint(100, 75), &view, orphan));
        // The project is destroyed while the job is still held, so the answer arrives with its
        // project already gone.
        gone.reset();
    }
    app::diskwork::finish();
    // The count stays at the two from the first part, so the edit callback was not run for the
    // lost project. Its picture stays in the folder and is counted at the end.
    EXPECT_EQ(edited.size(), 2u);

    // Two captures let through one place short of the limit: the later is refused once its
    // picture is there, and the picture goes again.
    while (project.chartMarkers().size() < std::size_t(kMaxChartMarkers - 1))
        project.addChartMarker(std::make_shared<ChartMarker>());
    QStringList told;
    TargetCaptureContext full = context;
    full.refuse = [&](const QString& text) { told << text; };
    {
        apptest::HeldDiskWorker hold;
        // Both captures return true because the project still has one free place while the worker
        // is held. The limit is met again when the answers come in.
        EXPECT_TRUE(captureTarget(QVector3D(-2.08f, 57.15f, 0.0f), QPoint(100, 75), &view, full));
        EXPECT_TRUE(captureTarget(QVector3D(-2.08f, 57.15f, 0.0f), QPoint(100, 75), &view, full));
    }
    app::diskwork::finish();
    EXPECT_EQ(project.chartMarkers().size(), std::size_t(kMaxChartMarkers));
    EXPECT_EQ(told, QStringList{QStringLiteral("Unable to add marker, exceeded max markers")});
    ASSERT_EQ(edited.size(), 3u);
    const QString kept = edited.back().second;
    EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    QDir markers(folder);
    // Two pictures from the first part, one from the lost project and one from the last admitted
    // capture make 4.
    EXPECT_EQ(markers.entryList({QStringLiteral("targetCapture_*.png")}).size(), 4)
        << "the two kept, the one of the gone project, and the last admitted; the refused one removed";
}

TEST(TargetCapture, ItsDialogOpensAtThePointerMovedLeftAndUpOnlyAsFarAsItsSizeNeeds)
{
    const QRect screen(0, 0, 1920, 1050);
    const QSize dialog(400, 300);
    struct Case {
        QPoint pointer, expected;
    };
    // With a 400 by 300 dialog, x = 1800 would end at 2200, past 1920, so it moves to 1920 - 400 =
    // 1520. Likewise y = 1000 moves to 1050 - 300 = 750, and a pointer with enough room is left
    // alone.
    for (const Case& c : {Case{{100, 200}, {100, 200}}, Case{{1800, 200}, {1520, 200}},
                          Case{{100, 1000}, {100, 750}}, Case{{1919, 1049}, {1520, 750}}}) {
        EXPECT_EQ(placeWithin(c.pointer, dialog, screen), c.expected) << c.pointer.x() << "," << c.pointer.y();
    }
    // A dialog larger than the screen keeps to the screen's top left, never below 0.
    EXPECT_EQ(placeWithin({50, 50}, QSize(2500, 1200), screen), QPoint(0, 0));
    // A second screen to the right keeps its own offsets.
    EXPECT_EQ(placeWithin({3800, 100}, dialog, QRect(1920, 0, 1920, 1080)), QPoint(3440, 100));
}

} // namespace
} // namespace test
} // namespace views
