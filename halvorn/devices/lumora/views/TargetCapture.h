#pragma once
// A target double-clicked in a sonar view becomes a chart marker at its
// geographic position, with a 64 x 64 pixel picture of the view around the
// click saved beside the project's other marker pictures. GUI thread.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector3D>

#include <functional>
#include <memory>

class ChartMarker;
class QWidget;

namespace app {
class ProjectSettings;
}

namespace views {

constexpr int kMaxChartMarkers = 512;

// The first "targetCapture_<n>.png" in the folder that does not exist yet,
// and its n. It looks at the disk: the disk worker's.
QString nextCapturePath(const QString& folder, int& number);

struct TargetCaptureContext {
    app::ProjectSettings* project = nullptr;
    QString folder;                                  // ends in '/'; made when missing
    std::function<void(const QString&)> refuse;     // tells the user why nothing was captured
    // Lets the user edit the marker just added (its picture's path, empty when none was saved).
    std::function<void(const std::shared_ptr<ChartMarker>&, const QString& picture)> edit;
};

// False when refused (the refusal was told). Otherwise the view's pixels
// about the click are taken now, and the folder, the picture's free name and
// its file are made on the disk worker; then, back on this thread, the
// marker is added to the project and handed to `edit` (not when the project
// is gone by then).
bool captureTarget(QVector3D geographic, QPoint click, QWidget* view, const TargetCaptureContext& context);

// Where a window of the given least size opens at `at`: moved left and up as
// far as needed to fit inside the available area, never below 0.
QPoint placeWithin(QPoint at, QSize size, const QRect& available);

// The program's context: the project's markers, the application data
// folder's "Markers/", message boxes over the view, and the marker's
// properties dialog at the pointer; cancelling it takes the marker and its
// picture away again.
TargetCaptureContext programCaptureContext(QWidget* view);

} // namespace views
