/*
 * Writes chart markers to comma-separated text and reads them back, in a full form with UTM
 * positions and styling or a short form with longitude and latitude. The file name alone decides
 * the form, for saving and loading alike. Reading the short form first looks for the heading of a
 * sonar contact list and, if it is there, goes over to that reader. Columns are known by position,
 * so each writer and its reader must change together. Saving builds all bytes in memory before the
 * file is replaced; loading decodes the whole file and appends to the caller's list.
 */
#include "devices/chart/model/MarkerFiles.h"

#include "devices/chart/model/MarkerFileFields.h"

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "charts/records/ChartMarker.h"

#include "application/files/ReplaceFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>
#include <QTimeZone>
#include <limits>

namespace gui {

namespace {

// The order is that of the columns in the file: readContactList() picks its values by these
// positions, such as 4 and 5 for ClickLat and ClickLon.
const char* const kContactHeading[] = {
    "TargetName", "CaptureDateTimeLocal", "CaptureDateTimeUTC", "SonarDateTime", "ClickLat", "ClickLon", "ClickX",
    "ClickY", "FishAltitude", "FishCmg", "PingNumber", "NadirDistanceFromLeftEdge", "RangeAtLeftEdge",
    "RangeAtRightEdge", "SonarRange", "RangeToTarget", "PortOrStarboard", "TargetOnPortSide", "TargetSpansChannels",
    "SamplesPerChan", "CSFFile", "CsfTargetRow", "FirstCsfRow", "LastCsfRow", "OriginalAcousticFile", "MapImageName",
    "MapProjection", "ImageUnits", "ImageHeightMeters", "ImageWidthMeters", "ImageHeightPixels", "ImageWidthPixels",
    "TopLeftLat", "TopLeftLon", "BotLeftLat", "BotLeftLon", "UserClass1", "UserClass2", "Description",
    "MeasuredHeight", "MeasuredLength", "MeasuredShadow", "MeasuredScour", "MeasuredWidth", "EventNumber", "LineName",
    "DisplayYN", "ContactVersion", "SoftwareVersion", "PositioningSystemToSensor"};
// Has to match the number of names above, since the heading check indexes the array up to it.
constexpr int kContactColumns = 50;
// Parses to 0 seconds, the same value parseMarkerTime() gives for text it cannot read.
const QString kNoTime = QStringLiteral("01/01/1970 00:00:00");

// Fifteen significant digits leave nine decimals for a six-digit easting in metres, while round
// values stay short: 500000 is written as "500000".
QString number(double value) { return QString::number(value, 'g', 15); }

// With the alpha byte set to ff the text is always eight hex digits; red gives "ffff0000".
QString colourText(const QColor& colour) { return QString::number(colour.rgb() | 0xff000000u, 16); }

QColor colourOf(const QString& text)
{
    bool ok = false;
    const unsigned value = text.toUInt(&ok, 16);
    // Text that is no hex number gives opaque black. The alpha byte is forced, so "808080" and
    // "ff808080" are the same grey.
    return QColor::fromRgb(ok ? (value | 0xff000000u) : 0xff000000u);
}

QString field(const QStringList& fields, int index, const QString& fallback)
{
    // The fallback stands in for a missing column only. A column that is there but empty comes
    // back empty, and as a number it then reads as 0.
    return index < fields.size() ? fields.at(index) : fallback;
}

// One column serves both kinds of icon: a number for a built-in one, a path for a custom one, and
// nothing for markers drawn as another shape.
QString iconText(const ChartMarker& marker)
{
    if (marker.getDisplayType() != Icon)
        return QString();
    if (marker.getIconIndex() == CustomMarkerIconIndex)
        return marker.getCustomIconPath();
    return QString::number(marker.getIconIndex());
}

void applyIcon(ChartMarker& marker, const QString& icon)
{
    // The display type must be set before this call, or the icon is dropped.
    if (marker.getDisplayType() != Icon)
        return;
    bool whole = false;
    const int index = icon.toInt(&whole);
    // Text that is a number as a whole is an index, anything else a path: "12" selects icon 12,
    // "pics/12.png" a custom picture.
    if (whole) {
        marker.setIconIndex(index);
        return;
    }
    marker.setIconIndex(CustomMarkerIconIndex);
    marker.setCustomIconPath(icon);
}

template <typename EachRecord>
void forEachRecord(QTextStream& in, EachRecord each)
{
    MarkerRecordReader reader(in);
    QStringList fields;
    // The same list is filled again for each record, so a callback has to copy what it wants to
    // keep.
    while (reader.next(fields))
        each(fields);
}

// UTF-8 as written now; a file that is no valid UTF-8 comes from before, in
// the encoding of the system that wrote it, taken to be this one's.
QString decodedText(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // Invalid characters show up in the first count, a sequence cut off at the end of the file in
    // the second; either one rules out UTF-8.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return QTextCodec::codecForLocale()->toUnicode(bytes);
}

// Everything after the first dot must be exactly "mrk", in lower case: "site.mrk" is a full file,
// "site.short.mrk" is not.
bool isFullFile(const QString& path) { return QFileInfo(path).completeSuffix() == QLatin1String("mrk"); }

} // namespace

// Reads day/month/year and hour:minute:second as UTC and gives seconds since 1970: "02/01/1970
// 00:01:05" is 86400 + 65 = 86465. Text without exactly two parts divided by spaces gives 0.
std::int64_t parseMarkerTime(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return 0;
    const QStringList date = parts[0].split(QLatin1Char('/'));
    const QStringList time = parts[1].split(QLatin1Char(':'));
    const auto part = [](const QStringList& list, int i) -> std::int64_t {
        // Missing parts and parts that are no number count as 0, so "12:30" means 12:30:00.
        return i < list.size() ? list[i].toInt() : 0;
    };
    std::int64_t year = part(date, 2);
    // Short years belong to this century: 24 becomes 2024, and 99 becomes 2099.
    if (year < 100)
        year += 2000;
    // Out-of-range parts carry into the next larger unit. The carries are
    // worked out in 64 bits, since a file may hold any 32-bit number there.
    const std::int64_t months = part(date, 1) - 1;
    const std::int64_t days = part(date, 0) - 1;
    // addMonths() takes an int, and the lowest 32-bit month less one no longer fits, so such a
    // date gives 0.
    if (year > std::numeric_limits<int>::max() || months < std::numeric_limits<int>::min())
        return 0;
    // Months and days are added to 1 January, which makes the carry: 31/02/2024 is 1 February plus
    // 30 days, so 2 March 2024.
    const QDate day = QDate(int(year), 1, 1).addMonths(int(months)).addDays(days);
    if (!day.isValid())
        return 0;
    const std::int64_t midnight = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    // Added as plain seconds, so 25:00:00 is one o'clock on the following day.
    return midnight + part(time, 0) * 3600 + part(time, 1) * 60 + part(time, 2);
}

QString markerTimeText(std::int64_t seconds)
{
    // Written in UTC, as parseMarkerTime() reads it, so a time survives saving and loading in
    // another time zone.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

bool isContactListHeading(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    // Further columns after the known ones are accepted; the known ones must match exactly and in
    // order.
    if (fields.size() < kContactColumns)
        return false;
    for (int i = 0; i < kContactColumns; ++i)
        if (fields[i] != QLatin1String(kContactHeading[i]))
            return false;
    return true;
}

void writeFullMarkers(QTextStream& out, const MarkerList& markers, int ellipsoid)
{
    for (const std::shared_ptr<ChartMarker>& m : markers) {
        const CLatLong position = m->getPosition();
        // The marker's own zone is used, not that of the display, so the file does not depend on
        // where the chart is centred.
        const CUTMEastingNorthing grid = latLongToUTM(position, ellipsoid, getUTMZone(position, true));
        // The lowest bit is always set, 2 stands for shown coordinates and 4 for a shown comment:
        // both together give 7, the comment alone 5.
        const int flags = 1 + (m->getShowCoords() ? 2 : 0) + (m->getShowComment() ? 4 : 0);
        // readFullMarkers() takes these by index. It skips column 1, the constant 0, and column
        // 13, which repeats the text colour.
        const QStringList fields = {m->getId(),
                                    QStringLiteral("0"),
                                    number(grid.easting),
                                    number(grid.northing),
                                    number(grid.height),
                                    QString(QLatin1Char(grid.zone.getBand())),
                                    QString::number(grid.zone.getZoneNumber()),
                                    QString::number(ellipsoid),
                                    QString::number(static_cast<int>(m->getDisplaySize())),
                                    markerTimeText(m->getCreationTime()),
                                    QString::number(m->getDisplayType()),
                                    colourText(m->getDrawColour()),
                                    colourText(m->getTextColour()),
                                    colourText(m->getTextColour()),
                                    QString::number(flags, 16),
                                    iconText(*m),
                                    m->getComment()};
        out << joinMarkerFields(fields) << '\n';
    }
}

void writeShortMarkers(QTextStream& out, const MarkerList& markers)
{
    for (const std::shared_ptr<ChartMarker>& m : markers) {
        const CLatLong position = m->getPosition();
        // Longitude comes before latitude here, and the reader swaps them back for CLatLong.
        // Height, size, colours and the show flags are not kept in this form.
        const QStringList fields = {m->getId(),        number(position.longitude),
                                    number(position.latitude), m->getComment(),
                                    QString::number(m->getDisplayType()), iconText(*m),
                                    markerTimeText(m->getCreationTime())};
        out << joinMarkerFields(fields) << '\n';
    }
}

void readFullMarkers(QTextStream& in, MarkerList& markers)
{
    forEachRecord(in, [&markers](const QStringList& f) {
        auto m = std::make_shared<ChartMarker>();
        m->setId(field(f, 0, QStringLiteral("id")));
        // Number and band stand in separate columns, band first, and are joined the other way
        // round: "U" and "31" give "31U".
        const QString zone = field(f, 6, QStringLiteral("1")) + field(f, 5, QStringLiteral("N"));
        // The ellipsoid comes from the record, not from the current project, because easting and
        // northing only fix a place together with the one they were computed on.
        m->setUTMPosition(field(f, 2, {}).toDouble(), field(f, 3, {}).toDouble(), field(f, 4, {}).toDouble(),
                          field(f, 7, QStringLiteral("9")).toInt(), zone);
        // Set ahead of applyIcon(), which looks at the type.
        m->setDisplayType(field(f, 10, QStringLiteral("0")).toInt());
        m->setDisplaySize(static_cast<float>(field(f, 8, QStringLiteral("9")).toInt()));
        m->setCreationTime(parseMarkerTime(field(f, 9, kNoTime)));
        m->setDrawColour(colourOf(field(f, 11, QStringLiteral("ff808080"))));
        m->setTextColour(colourOf(field(f, 12, QStringLiteral("ff808080"))));
        const int flags = field(f, 14, QStringLiteral("0")).toInt();
        m->setShowCoords((flags & 2) != 0);
        applyIcon(*m, field(f, 15, {}));
        m->setShowComment((flags & 4) != 0);
        m->setComment(field(f, 16, {}));
        markers.push_back(m);
    });
}

void readShortMarkers(QTextStream& in, MarkerList& markers, const QString& folder)
{
    const qint64 start = in.pos();
    if (!in.atEnd() && isContactListHeading(in.readLine())) {
        // The heading line has been consumed by the check, so the contact reader starts at the
        // first contact.
        readContactList(in, markers, folder);
        return;
    }
    // The check took a line that was no heading but the first marker; without going back that
    // marker would be lost.
    in.seek(start);
    forEachRecord(in, [&markers](const QStringList& f) {
        auto m = std::make_shared<ChartMarker>();
        m->setId(field(f, 0, QStringLiteral("id")));
        m->setPosition(CLatLong(field(f, 2, {}).toDouble(), field(f, 1, {}).toDouble(), 0.0));
        m->setDisplayType(field(f, 4, QStringLiteral("0")).toInt());
        m->setCreationTime(parseMarkerTime(field(f, 6, kNoTime)));
        applyIcon(*m, field(f, 5, {}));
        m->setComment(field(f, 3, {}));
        markers.push_back(m);
    });
}

void readContactList(QTextStream& in, MarkerList& markers, const QString& folder)
{
    forEachRecord(in, [&markers, &folder](const QStringList& f) {
        auto m = std::make_shared<ChartMarker>();
        m->setId(field(f, 0, QStringLiteral("id")));
        m->setPosition(CLatLong(field(f, 4, {}).toDouble(), field(f, 5, {}).toDouble(), 0.0));
        m->setCreationTime(parseMarkerTime(field(f, 2, kNoTime)));
        m->setComment(field(f, 38, {}));
        const QString picture = field(f, 25, {});
        QString found;
        if (!picture.isEmpty()) {
            // The path is tried as written, then its bare file name next to the marker file, so a
            // list moved together with its pictures still finds them: "D:/survey/T1.png" is looked
            // for as T1.png in folder.
            if (QFileInfo::exists(picture)) {
                found = picture;
            } else {
                const QString beside = folder + QDir::separator() + QFileInfo(picture).fileName();
                if (QFileInfo::exists(beside))
                    found = QFileInfo(beside).absoluteFilePath();
            }
        }
        if (found.isEmpty()) {
            // A contact whose picture is not named or not found is still loaded, as a circle.
            m->setDisplayType(Circle);
        } else {
            m->setDisplayType(Icon);
            m->setIconIndex(CustomMarkerIconIndex);
            m->setCustomIconPath(found);
        }
        markers.push_back(m);
    });
}

QByteArray markersFileBytes(const QString& path, const MarkerList& markers, int ellipsoid)
{
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    // The same bytes on every system, whatever its own encoding; files of
    // plain ASCII text are as they always were.
    out.setCodec("UTF-8");
    if (isFullFile(path))
        writeFullMarkers(out, markers, ellipsoid);
    else
        writeShortMarkers(out, markers);
    // The array is returned while the stream still exists, so text left in the stream's buffer
    // would be missing from the result.
    out.flush();
    return bytes;
}

bool saveMarkersFile(const QString& path, const QByteArray& bytes)
{
    // An empty path fails before anything is written.
    return !path.isEmpty() && replaceFile(path, bytes);
}

bool saveMarkersFile(const QString& path, const MarkerList& markers, int ellipsoid)
{
    return saveMarkersFile(path, markersFileBytes(path, markers, ellipsoid));
}

bool loadMarkersFile(const QString& path, MarkerList& markers, QThread* owner)
{
    // Markers already in the list are left in their thread; only those appended by this load are
    // moved.
    const std::size_t before = markers.size();
    if (!loadMarkersFile(path, markers))
        return false;
    // Qt lets an object be moved only out of the thread it lives in, so this has to run in the
    // thread that made the markers, here the loading one.
    for (std::size_t i = before; i < markers.size(); ++i)
        markers[i]->moveToThread(owner);
    return true;
}

bool loadMarkersFile(const QString& path, MarkerList& markers)
{
    QFile file(path);
    // On failure the list is unchanged. Text mode turns Windows line ends into plain newlines.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString text = decodedText(file.readAll());
    // The stream works on this string without a copy, so text has to live until reading is done.
    QTextStream in(&text, QIODevice::ReadOnly);
    if (isFullFile(path))
        readFullMarkers(in, markers);
    else
        readShortMarkers(in, markers, QFileInfo(path).absolutePath());
    // True means that the file could be opened; a file without any records also gives true and
    // adds nothing.
    return true;
}

} // namespace gui
