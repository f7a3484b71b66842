#pragma once
// The chart markers' text files: the full marker file (".mrk", positions as
// UTM grid coordinates with every display setting), the shortened file
// (comma-separated identifier, longitude, latitude, comment, display type,
// icon and time), and the read-only contact list with its 50-column heading.
// Fields are quoted only where their text needs it (MarkerFileFields.h).
// Files are written in UTF-8; older files in the system's own encoding are
// still read.
// Readers append to the list they are given; malformed fields take their
// defaults and no error is reported.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ChartMarker;
class QTextStream;
class QThread;

namespace gui {

using MarkerList = std::vector<std::shared_ptr<ChartMarker>>;

// ellipsoid: the project's, for the grid positions.
void writeFullMarkers(QTextStream& out, const MarkerList& markers, int ellipsoid);
void writeShortMarkers(QTextStream& out, const MarkerList& markers);
void readFullMarkers(QTextStream& in, MarkerList& markers);
// Reads a contact list instead when the first line is its heading; folder:
// where the file lies, for pictures named without their folder.
void readShortMarkers(QTextStream& in, MarkerList& markers, const QString& folder);
void readContactList(QTextStream& in, MarkerList& markers, const QString& folder);
bool isContactListHeading(const QString& line);
// day/month/year hour:minute:second in UTC; seconds since 1970, 0 when malformed.
std::int64_t parseMarkerTime(const QString& text);
QString markerTimeText(std::int64_t seconds);

// The format follows the file's complete suffix: exactly "mrk" is the full
// file, anything else the shortened one. A save writes the whole file by way
// of a temporary beside it, so a failed one leaves the earlier file; false
// when it was not written, or when a load's file does not open.
bool saveMarkersFile(const QString& path, const MarkerList& markers, int ellipsoid);
bool loadMarkersFile(const QString& path, MarkerList& markers);
// The steps apart, for a save whose bytes are made where the markers live
// and written on the disk worker:
QByteArray markersFileBytes(const QString& path, const MarkerList& markers, int ellipsoid);
bool saveMarkersFile(const QString& path, const QByteArray& bytes);
// A load on another thread than the markers' users: the markers read are
// handed to `owner`, the thread that will use them.
bool loadMarkersFile(const QString& path, MarkerList& markers, QThread* owner);

} // namespace gui
