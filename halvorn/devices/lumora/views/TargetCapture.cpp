#include "devices/lumora/views/TargetCapture.h"

#include "application/project/AppProjects.h"
#include "application/project/ProjectSettings.h"
#include "charts/records/ChartMarker.h"
#include "devices/chart/views/markers/ChartMarkerProps.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace views {

namespace {
constexpr int kPictureSize = 64;
}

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
    marker->setPosition(CLatLong(geographic.y(), geographic.x(), 0.0));
    marker->setTextColour(Qt::red);
    marker->setDisplayType(Icon);
    marker->setDisplaySize(10.0f);
    marker->setIconIndex(CustomMarkerIconIndex);

    QDir().mkpath(context.folder);
    int number = 0;
    const QString path = nextCapturePath(context.folder, number);
    marker->setComment(QStringLiteral("Target ") + QString::number(number));
    QString saved;
    if (view) {
        const QRect region(click - QPoint(kPictureSize / 2, kPictureSize / 2), QSize(kPictureSize, kPictureSize));
        const QPixmap picture = view->grab(region);
        if (picture.save(path) && QFileInfo::exists(path)) {
            marker->setCustomIconPath(path);
            saved = path;
        }
    }
    context.project->addChartMarker(marker);
    if (context.edit)
        context.edit(marker, saved);
    return marker;
}

QPoint placeWithin(QPoint at, QSize size, const QRect& available)
{
    at.setX(std::max(0, std::min(at.x(), available.x() + available.width() - size.width())));
    at.setY(std::max(0, std::min(at.y(), available.y() + available.height() - size.height())));
    return at;
}

TargetCaptureContext programCaptureContext(QWidget* view)
{
    TargetCaptureContext context;
    context.project = app::ProjectSettings::instance();
    context.folder = app::getDataLocation() + QStringLiteral("Markers/");
    context.refuse = [view](const QString& text) { QMessageBox::warning(view, QString(), text); };
    app::ProjectSettings* project = context.project;
    context.edit = [view, project](const std::shared_ptr<ChartMarker>& marker, const QString& picture) {
        auto* dialog = new ChartMarkerProps(marker, ChartMarkerProps::ExistingMarker, view);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &ChartMarkerProps::rejected, dialog,
                         [project, picture](std::shared_ptr<ChartMarker> rejected) {
                             if (project)
                                 project->deleteChartMarker(rejected);
                             if (!picture.isEmpty())
                                 QFile::remove(picture);
                         });
        QPoint at = QCursor::pos();
        if (const QScreen* screen = view ? view->window()->screen() : nullptr) {
            const QSize least = dialog->minimumSize().isEmpty() ? dialog->minimumSizeHint() : dialog->minimumSize();
            at = placeWithin(at, least, screen->availableGeometry());
        }
        dialog->move(at);
        dialog->show();
    };
    return context;
}

} // namespace views
