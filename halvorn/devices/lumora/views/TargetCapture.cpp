/*
 * Turns a click in a sonar view into a chart marker in three steps: checks and the pixel grab on
 * the calling thread, folder and file work on the disk worker, then the marker itself in the
 * answer. The marker limit is tested both before and after the disk step, since other captures can
 * finish in between. What the steps need is captured by value, because captureTarget returns
 * before the last two have run. The program's own context guards its view and project with
 * QPointer for the same reason.
 */
#include "devices/lumora/views/TargetCapture.h"

#include "application/project/AppProjects.h"
#include "application/project/ProjectSettings.h"
#include "application/threading/DiskAnswer.h"
#include "charts/records/ChartMarker.h"
#include "devices/chart/views/markers/ChartMarkerProps.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace views {

namespace {
constexpr int kPictureSize = 64;
}

// Counts up from 1 and takes the first gap: with _1 and _3 on disk it returns _2 and sets number
// to 2. The cleaning collapses the double slash that a folder ending in '/' would give. The name
// is not reserved, so the caller has to write the file before asking again.
QString nextCapturePath(const QString& folder, int& number)
{
    const QFileInfo name(QStringLiteral("targetCapture.png"));
    for (number = 1;; ++number) {
        const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + name.completeBaseName() +
                                                  QLatin1Char('_') + QString::number(number) + QLatin1Char('.') +
                                                  name.suffix());
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool captureTarget(QVector3D geographic, QPoint click, QWidget* view, const TargetCaptureContext& context)
{
    // Holds its own copy of the callback, since the answer below uses it after this call has
    // returned. It returns false so that a check can refuse and leave in one statement.
    const auto refuse = [refused = context.refuse](const char* text) {
        if (refused)
            refused(QCoreApplication::translate("DeviceLumoraRenderer", text));
        return false;
    };
    if (geographic.x() >= 181.0f || geographic.y() >= 91.0f || geographic.x() < -180.0f || geographic.y() < -90.0f)
        return refuse("Unable to add marker, world position is not a valid Lat/Long");
    if (!context.project)
        return false;
    if (context.project->chartMarkers().size() >= std::size_t(kMaxChartMarkers))
        return refuse("Unable to add marker, exceeded max markers");

    // The pixels are taken here; the folder, the free name and the PNG file are the disk worker's.
    QImage picture;
    if (view) {
        // Centres the square on the click: a click at (100, 80) gives a region from (68, 48), 64
        // pixels each way.
        const QRect region(click - QPoint(kPictureSize / 2, kPictureSize / 2), QSize(kPictureSize, kPictureSize));
        picture = view->grab(region).toImage();
    }
    struct Stored {
        QString path;
        int number = 0;
        bool saved = false;
    };
    app::diskwork::ask<Stored>(
        context.project,
        [folder = context.folder, picture] {
            QDir().mkpath(folder);
            Stored stored;
            stored.path = nextCapturePath(folder, stored.number);
            // The order matters: a null picture, as when there is no view, is never written, and a
            // save counts only once the file is really there.
            stored.saved = !picture.isNull() && picture.save(stored.path) && QFileInfo::exists(stored.path);
            return stored;
        },
        [context, geographic, refuse](const Stored& stored) {
            // Another capture may have filled the project meanwhile.
            if (context.project->chartMarkers().size() >= std::size_t(kMaxChartMarkers)) {
                // The file was written before the limit was tested again, so without this it would
                // stay on disk with no marker using it.
                if (stored.saved)
                    app::diskwork::post([path = stored.path] { QFile::remove(path); });
                refuse("Unable to add marker, exceeded max markers");
                return;
            }
            auto marker = std::make_shared<ChartMarker>();
            // The vector carries longitude in x and latitude in y, while CLatLong is given the
            // latitude first.
            marker->setPosition(CLatLong(geographic.y(), geographic.x(), 0.0));
            marker->setTextColour(Qt::red);
            marker->setDisplayType(Icon);
            marker->setDisplaySize(10.0f);
            marker->setIconIndex(CustomMarkerIconIndex);
            marker->setComment(QStringLiteral("Target ") + QString::number(stored.number));
            if (stored.saved)
                marker->setCustomIconPath(stored.path);
            context.project->addChartMarker(marker);
            if (context.edit)
                context.edit(marker, stored.saved ? stored.path : QString());
        });
    // True means the capture was accepted, not that a marker exists yet: the answer can still
    // refuse at the limit.
    return true;
}

QPoint placeWithin(QPoint at, QSize size, const QRect& available)
{
    // With an available width of 1920 starting at 0, a 400 wide window asked for at 1800 moves to
    // 1520. The outer max wins when the window is larger than the area, so it then opens at 0 and
    // overhangs right or below.
    at.setX(std::max(0, std::min(at.x(), available.x() + available.width() - size.width())));
    at.setY(std::max(0, std::min(at.y(), available.y() + available.height() - size.height())));
    return at;
}

TargetCaptureContext programCaptureContext(QWidget* view)
{
    TargetCaptureContext context;
    context.project = app::ProjectSettings::instance();
    context.folder = app::getDataLocation() + QStringLiteral("Markers/");
    // The answers come from the disk worker, when the view may be gone.
    const QPointer<QWidget> shown(view);
    context.refuse = [shown](const QString& text) { QMessageBox::warning(shown, QString(), text); };
    // The edit callback and the dialog's cancel handler can run long after this returns, so the
    // project is watched and tested before use.
    const QPointer<app::ProjectSettings> project(context.project);
    context.edit = [shown, project](const std::shared_ptr<ChartMarker>& marker, const QString& picture) {
        // With its view gone the marker stays as captured, without its dialog.
        if (!shown)
            return;
        QWidget* view = shown;
        auto* dialog = new ChartMarkerProps(marker, ChartMarkerProps::ExistingMarker, view);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &ChartMarkerProps::rejected, dialog,
                         [project, picture](std::shared_ptr<ChartMarker> rejected) {
                             // The picture is removed even when the project has gone, as its file
                             // does not depend on it.
                             if (project)
                                 project->deleteChartMarker(rejected);
                             if (!picture.isEmpty())
                                 app::diskwork::post([picture] { QFile::remove(picture); });
                         });
        QPoint at = QCursor::pos();
        if (const QScreen* screen = view ? view->window()->screen() : nullptr) {
            // The dialog has not been shown yet, so its least size is used for the fit. An
            // explicit minimum counts only if both its width and height are above zero; otherwise
            // the layout's hint is taken.
            const QSize least = dialog->minimumSize().isEmpty() ? dialog->minimumSizeHint() : dialog->minimumSize();
            at = placeWithin(at, least, screen->availableGeometry());
        }
        dialog->move(at);
        dialog->show();
    };
    return context;
}

} // namespace views
