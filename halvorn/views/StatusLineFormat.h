#pragma once
// The texts of the status line: the pings the sonars lost, the coordinate
// under the cursor in a view, the view's information text and the clock,
// joined into one line.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector3D>

#include <vector>

Q_DECLARE_METATYPE(std::vector<QString>)

namespace mainwindow {
namespace statusline {

// Property keys of the views that the status line shows.
enum Key : int {
    viewCoordinateKey = 35,    // QVector3D in metres; (0, 0, 0) when the cursor left the view
    geoPositionKey = 36,       // QVector3D: east, north, a length in metres
    presetCoordinateKey = 37,  // std::vector<QString> of two preformatted texts
    informationKey = 38,       // QString
};

// "X: ... Y: ... Z: ..." in the unit system's lengths; "" for (0, 0, 0).
QString viewCoordinateText(const QVector3D& metres, int unitSystem);
// Degrees (5 decimals) or metres (2 decimals, for eastings beyond ±999) east
// and north, and the length in the unit system.
QString geoPositionText(const QVector3D& position, int unitSystem);
// Both texts right-justified to 12 characters, joined by one blank.
QString presetCoordinateText(const QString& first, const QString& second);
// "ddd dd/MM/yyyy hh:mm:ss"; "" when the time is not valid.
QString dateTimeText(const QDateTime& now);
// How long until the next whole second; a full second when the time is not valid.
int msecsToNextSecond(const QDateTime& now);
QString statusLine(const QString& information, const QString& coordinate, const QString& dateTime);
// The same line led by the sonars' lost pings, when there are any to show.
QString statusLine(const QString& pingsLost, const QString& information, const QString& coordinate,
                   const QString& dateTime);
// "NAME pings lost: N".
QString pingsLostText(const QString& sonar, uint count);
// The pings of one sonar the window did not show: those lost on their way
// (negative while not known) and those it received but did not draw.
// "NAME pings lost: N", then ", not drawn: M" once any were not drawn;
// "NAME pings not drawn: M" while the lost ones are not known.
QString pingsText(const QString& sonar, qint64 lost, quint64 notDrawn);

} // namespace statusline
} // namespace mainwindow
