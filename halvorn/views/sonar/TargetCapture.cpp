/*
 * Turns a click in a view into a chart marker with a small picture of the spot. captureTarget()
 * checks position, project and marker count before it writes anything, then saves the picture
 * under the next free number and adds the marker to the project. Project, folder and the way to
 * report a refusal come in through the context, which programCaptureContext() fills with the
 * program's own.
 */
#include "views/sonar/TargetCapture.h"

#include "application/project/AppProjects.h"
#include "application/project/ProjectSettings.h"
#include "charts/records/ChartMarker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

namespace views {

namespace {
constexpr int kPictureSize = 64;
}

QString nextCapturePath(const QString& folder, int& number)
{
    const QFileInfo name(QStringLiteral("targetCapture.png"));
    // The lowest free number wins: with _1 and _3 present the result is _2. The caller reuses the
    // number in the marker's comment.
    for (number = 1;; ++number) {
        const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + name.completeBaseName() +
                                                  QLatin1Char('_') + QString::number(number) + QLatin1Char('.') +
                                                  name.suffix());
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

std::shared_ptr<ChartMarker> captureTarget(QVector3D geographic, QPoint click, QWidget* view,
                                           const TargetCaptureContext& context)
{
    const auto refuse = [&](const char* text) {
        if (context.refuse)
            context.refuse(QCoreApplication::translate("DeviceLumoraRenderer", text));
        return nullptr;
    };
    if (geographic.x() >= 181.0f || geographic.y() >= 91.0f || geographic.x() < -180.0f || geographic.y() < -90.0f)
        return refuse("Unable to add marker, world position is not a valid Lat/Long");
    if (!context.project)
        return nullptr;
    if (context.project->chartMarkers().size() >= std::size_t(kMaxChartMarkers))
        return refuse("Unable to add marker, exceeded max markers");

    auto marker = std::make_shared<ChartMarker>();
    // x holds the longitude and y the latitude, while CLatLong takes the latitude first.
    marker->setPosition(CLatLong(geographic.y(), geographic.x(), 0.0));
    marker->setTextColour(Qt::red);
    marker->setDisplayType(Icon);
    marker->setDisplaySize(10.0f);
    marker->setIconIndex(CustomMarkerIconIndex);

    QDir().mkpath(context.folder);
    int number = 0;
    const QString path = nextCapturePath(context.folder, number);
    marker->setComment(QStringLiteral("Target ") + QString::number(number));
    if (view) {
        // Centred on the click: (100, 100) grabs from (68, 68).
        const QRect region(click - QPoint(kPictureSize / 2, kPictureSize / 2), QSize(kPictureSize, kPictureSize));
        const QPixmap picture = view->grab(region);
        // Without a written picture the marker is still added, only with no custom icon path.
        if (picture.save(path) && QFileInfo::exists(path))
            marker->setCustomIconPath(path);
    }
    context.project->addChartMarker(marker);
    return marker;
}

TargetCaptureContext programCaptureContext(QWidget* view)
{
    TargetCaptureContext context;
    context.project = app::ProjectSettings::instance();
    context.folder = app::getDataLocation() + QStringLiteral("Markers/");
    // Keeps the plain pointer, so the view must outlive the context.
    context.refuse = [view](const QString& text) { QMessageBox::warning(view, QString(), text); };
    return context;
}

} // namespace views
