// Marker files: full and shortened files written and read back, the lines of
// each format with their defaults, contact lists with their pictures, and
// the time texts.
#include "devices/chart/model/MarkerFiles.h"

#include "charts/records/ChartMarker.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTextCodec>
#include <QTemporaryDir>
#include <QTextStream>

namespace gui {
namespace {

// Checks the marker readers and writers in two ways. Some tests save markers with saveMarkersFile,
// look at the text on disk and load it again with loadMarkersFile; others hand literal text to the
// stream readers through readLines, without a file. The file name decides between the full and the
// shortened format, while a contact list is recognised by its heading inside the shortened reader.
// kWgs84 goes to each save and comes out as a field of the full line.
constexpr int kWgs84 = 9;

// Sets only the identifier and the position; the rest keeps ChartMarker's own defaults, so a test
// sets just the settings it is about.
std::shared_ptr<ChartMarker> marker(const QString& id, double lat, double lon)
{
    auto m = std::make_shared<ChartMarker>();
    m->setId(id);
    m->setPosition(CLatLong(lat, lon, 0.0));
    return m;
}

// folder matters only to the shortened reader, which looks there for the pictures of a contact
// list.
MarkerList readLines(const QString& text, bool full, const QString& folder = QString())
{
    // The stream wants a pointer to a string it may change and reads from it directly, so the copy
    // has to outlive the stream.
    QString copy = text;
    QTextStream in(&copy, QIODevice::ReadOnly);
    MarkerList markers;
    if (full)
        readFullMarkers(in, markers);
    else
        readShortMarkers(in, markers, folder);
    return markers;
}

QString fileText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    // Decodes with the system's encoding although the files are UTF-8, which makes no difference
    // to the plain ASCII texts read through here. Raw bytes need a QFile opened without the Text
    // flag.
    return QString::fromLocal8Bit(file.readAll());
}

// Order and count matter: contactLine fills its columns by index into this list (0 TargetName, 2
// CaptureDateTimeUTC, 4 ClickLat, 5 ClickLon, 25 MapImageName, 38 Description), and a name added
// or removed would shift them.
const QStringList kHeading = {
    "TargetName", "CaptureDateTimeLocal", "CaptureDateTimeUTC", "SonarDateTime", "ClickLat", "ClickLon", "ClickX",
    "ClickY", "FishAltitude", "FishCmg", "PingNumber", "NadirDistanceFromLeftEdge", "RangeAtLeftEdge",
    "RangeAtRightEdge", "SonarRange", "RangeToTarget", "PortOrStarboard", "TargetOnPortSide", "TargetSpansChannels",
    "SamplesPerChan", "CSFFile", "CsfTargetRow", "FirstCsfRow", "LastCsfRow", "OriginalAcousticFile", "MapImageName",
    "MapProjection", "ImageUnits", "ImageHeightMeters", "ImageWidthMeters", "ImageHeightPixels", "ImageWidthPixels",
    "TopLeftLat", "TopLeftLon", "BotLeftLat", "BotLeftLon", "UserClass1", "UserClass2", "Description",
    "MeasuredHeight", "MeasuredLength", "MeasuredShadow", "MeasuredScour", "MeasuredWidth", "EventNumber", "LineName",
    "DisplayYN", "ContactVersion", "SoftwareVersion", "PositioningSystemToSensor"};

QString contactLine(const QString& name, const QString& utc, double lat, double lon, const QString& picture,
                    const QString& description)
{
    QStringList columns;
    for (int i = 0; i < kHeading.size(); ++i)
        columns << QString();
    columns[0] = name;
    columns[2] = utc;
    // Twelve significant digits, because the default of six would cut a position such as 57.12345
    // short.
    columns[4] = QString::number(lat, 'g', 12);
    columns[5] = QString::number(lon, 'g', 12);
    columns[25] = picture;
    columns[38] = description;
    // The columns are joined without quoting, so the texts passed in must hold no comma, leading
    // quote or line break.
    return columns.join(',');
}

TEST(MarkerFiles, AFullFileKeepsEveryMarkerSettingAcrossARoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MarkerList written;
    auto wreck = marker("wreck", 57.123456789, -2.0987654321);
    wreck->setComment("bow section");
    wreck->setDrawColour(QColor(10, 200, 30, 120));   // stored opaque
    wreck->setTextColour(QColor(250, 240, 5));
    wreck->setDisplaySize(7.6f);                       // stored whole
    wreck->setDisplayType(Icon);
    wreck->setIconIndex(4);
    wreck->setShowCoords(false);
    wreck->setShowComment(true);
    wreck->setCreationTime(QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9), Qt::UTC).toSecsSinceEpoch());
    auto rock = marker("rock", -33.85, 151.21);
    rock->setDisplayType(Icon);
    // This index says that the icon comes from the path set below; the wreck above uses a numbered
    // icon without a path.
    rock->setIconIndex(CustomMarkerIconIndex);
    rock->setCustomIconPath("/opt/icons/rock.png");
    rock->setShowCoords(true);
    rock->setShowComment(false);
    auto buoy = marker("buoy", 69.5, 19.0);   // a zone with the northern exceptions
    buoy->setDisplayType(Triangle);
    written = {wreck, rock, buoy};

    const QString path = dir.filePath("markers.mrk");
    ASSERT_TRUE(saveMarkersFile(path, written, kWgs84));
    const QStringList lines = fileText(path).split('\n', Qt::SkipEmptyParts);
    // None of the texts holds a line break here, so lines and markers can be counted against each
    // other.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].split(',').size(), 17);
    EXPECT_EQ(lines[0].split(',')[9], "05/03/2021 14:07:09");
    EXPECT_EQ(lines[0].split(',')[7], QString::number(kWgs84));

    MarkerList read;
    ASSERT_TRUE(loadMarkersFile(path, read));
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const ChartMarker& a = *written[i];
        const ChartMarker& b = *read[i];
        const std::string name = a.getId().toStdString();
        EXPECT_EQ(b.getId(), a.getId());
        EXPECT_NEAR(b.getPosition().latitude, a.getPosition().latitude, 1e-7) << name;
        EXPECT_NEAR(b.getPosition().longitude, a.getPosition().longitude, 1e-7) << name;
        EXPECT_EQ(b.getComment(), a.getComment()) << name;
        // rgb() drops the alpha, so the wreck's 120 is expected back as fully opaque.
        EXPECT_EQ(b.getDrawColour(), QColor(a.getDrawColour().rgb())) << name;
        EXPECT_EQ(b.getTextColour(), QColor(a.getTextColour().rgb())) << name;
        // The size is cut, not rounded: 7.6 comes back as 7.
        EXPECT_EQ(b.getDisplaySize(), float(int(a.getDisplaySize()))) << name;
        EXPECT_EQ(b.getDisplayType(), a.getDisplayType()) << name;
        EXPECT_EQ(b.getShowCoords(), a.getShowCoords()) << name;
        EXPECT_EQ(b.getShowComment(), a.getShowComment()) << name;
        EXPECT_EQ(b.getCreationTime(), a.getCreationTime()) << name;
        // The icon settings are compared only for markers drawn as icons; for the triangle nothing
        // is expected of them.
        if (a.getDisplayType() == Icon) {
            EXPECT_EQ(b.getIconIndex(), a.getIconIndex()) << name;
            EXPECT_EQ(b.getCustomIconPath(), a.getCustomIconPath()) << name;
        }
    }
}

TEST(MarkerFiles, OnlyTheSuffixMrkWritesTheFullFormat)
{
    QTemporaryDir dir;
    const MarkerList markers = {marker("m", 57.1, -2.5)};
    struct Case {
        const char* name;
        int fields;
    };
    // The match is case-sensitive, and mrk has to be all that follows the first dot: a.b.mrk gets
    // the shortened format just as a.MRK does.
    for (const Case c : {Case{"a.mrk", 17}, Case{"a.MRK", 7}, Case{"a.txt", 7}, Case{"a.csv", 7}, Case{"a.b.mrk", 7}}) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(saveMarkersFile(path, markers, kWgs84)) << c.name;
        EXPECT_EQ(fileText(path).trimmed().split(',').size(), c.fields) << c.name;
        MarkerList back;
        // Loading has to pick the format by the same rule as saving. With different rules a.MRK
        // would be written with 7 fields and read as 17, and the latitude below would not come
        // back.
        ASSERT_TRUE(loadMarkersFile(path, back));
        ASSERT_EQ(back.size(), 1u) << c.name;
        EXPECT_NEAR(back[0]->getPosition().latitude, 57.1, 1e-7) << c.name;
    }
    // Saving does not create a missing folder; it reports the failure.
    EXPECT_FALSE(saveMarkersFile(dir.filePath("missing/a.mrk"), markers, kWgs84));
    MarkerList none;
    EXPECT_FALSE(loadMarkersFile(dir.filePath("absent.csv"), none));
}

TEST(MarkerFiles, ShortAndFullLinesTakeTheirDefaultsAndIcons)
{
    // An untouched marker supplies the expected default colour, so the test does not depend on its
    // value.
    const ChartMarker fresh;
    // The first line stops after its three leading fields, and what is absent takes a default,
    // such as Circle and time 0. The last line fills all seven, with the comment fourth, the icon
    // path sixth and the time seventh.
    const MarkerList shortened = readLines("m1,-2.5,57.1\n\nm2,3,4,note,3,C:/icons/x.png,01/02/2003 04:05:06\n", false);
    ASSERT_EQ(shortened.size(), 2u) << "empty lines are skipped";
    EXPECT_EQ(shortened[0]->getId(), "m1");
    EXPECT_DOUBLE_EQ(shortened[0]->getPosition().latitude, 57.1) << "longitude comes first";
    EXPECT_DOUBLE_EQ(shortened[0]->getPosition().longitude, -2.5);
    EXPECT_EQ(shortened[0]->getDisplayType(), Circle);
    EXPECT_EQ(shortened[0]->getCreationTime(), 0);
    EXPECT_EQ(shortened[0]->getDrawColour(), fresh.getDrawColour());
    EXPECT_EQ(shortened[1]->getIconIndex(), CustomMarkerIconIndex);
    EXPECT_EQ(shortened[1]->getCustomIconPath(), "C:/icons/x.png");
    EXPECT_EQ(shortened[1]->getComment(), "note");

    struct Case {
        const char* icon;
        int index;
        const char* path;
    };
    // The icon field has two readings: a number is an icon index with an empty path, other text is
    // a path and sets the custom index.
    for (const Case c : {Case{"C:/icons/x.png", CustomMarkerIconIndex, "C:/icons/x.png"}, Case{"4", 4, ""}}) {
        const QString line = QStringLiteral("id7,0,500000,6300000,0,V,30,9,6,05/03/21 14:07:09,3,ffff0000,ff00ff00,"
                                            "ff00ff00,7,%1,hello")
                                 .arg(c.icon);
        const MarkerList full = readLines(line, true);
        ASSERT_EQ(full.size(), 1u);
        EXPECT_EQ(full[0]->getIconIndex(), c.index) << c.icon;
        EXPECT_EQ(full[0]->getCustomIconPath(), c.path) << c.icon;
        // Colours are eight hex digits with the alpha first: ffff0000 is ff alpha, ff red, 00
        // green, 00 blue.
        EXPECT_EQ(full[0]->getDrawColour(), QColor(255, 0, 0));
        EXPECT_TRUE(full[0]->getShowCoords());
        EXPECT_TRUE(full[0]->getShowComment());
        EXPECT_EQ(full[0]->getCreationTime(), parseMarkerTime("05/03/2021 14:07:09")) << "21 is 2021";
    }
    // A single field is enough for a marker; no line is refused for being short.
    const MarkerList bare = readLines("lonely", true);
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0]->getDisplaySize(), 9.0f);
    EXPECT_EQ(bare[0]->getDrawColour(), QColor(0x80, 0x80, 0x80));
    // A colour that is present but unreadable becomes black, whereas the absent one above becomes
    // grey. The unreadable time "t" does not cost the marker either.
    EXPECT_EQ(readLines("x,0,1,2,3,V,30,9,5,t,0,nothex", true)[0]->getDrawColour(), QColor(Qt::black));
}

TEST(MarkerFiles, AContactListFindsItsPictureBesideTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(dir.filePath("contact1.png")));
    // A column after the known ones does not stop the heading from being recognised, and the lines
    // below it may be shorter than the heading.
    const QString text = kHeading.join(',') + ",Extra\n" +
                         contactLine("c1", "05/03/2021 14:07:09", 57.5, -5.25, "D:/survey/images/contact1.png",
                                     "anchor chain") +
                         "\n" + contactLine("c2", "06/03/2021 01:00:00", 57.6, -5.3, "", "") + "\n";

    // The picture's path names a folder that does not exist here. Only its last part,
    // contact1.png, is looked up in the folder passed in, which is why the path expected below
    // lies in dir.
    const MarkerList markers = readLines(text, false, dir.path());
    // The heading is used up: three lines give two markers.
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->getId(), "c1");
    // A contact list has the latitude before the longitude, the reverse of a shortened line, so
    // the two checks here would catch a swap.
    EXPECT_DOUBLE_EQ(markers[0]->getPosition().latitude, 57.5);
    EXPECT_DOUBLE_EQ(markers[0]->getPosition().longitude, -5.25);
    EXPECT_EQ(markers[0]->getComment(), "anchor chain");
    EXPECT_EQ(markers[0]->getDisplayType(), Icon);
    EXPECT_EQ(markers[0]->getIconIndex(), CustomMarkerIconIndex);
    EXPECT_EQ(markers[0]->getCustomIconPath(), QFileInfo(dir.filePath("contact1.png")).absoluteFilePath());
    EXPECT_EQ(markers[0]->getCreationTime(), parseMarkerTime("05/03/2021 14:07:09"));
    EXPECT_EQ(markers[1]->getDisplayType(), Circle) << "no picture";

    // One name short: the heading is an ordinary shortened line.
    const QString shortHeading = QStringList(kHeading.mid(0, 49)).join(',') + "\n";
    EXPECT_FALSE(isContactListHeading(shortHeading.trimmed()));
    const MarkerList ordinary = readLines(shortHeading, false, dir.path());
    ASSERT_EQ(ordinary.size(), 1u);
    // The names standing where the coordinates belong do not cause the line to be refused.
    EXPECT_EQ(ordinary[0]->getId(), "TargetName");
}

// Identifiers, comments and icon paths holding commas, quotes and line breaks
// come back whole from either format; the shortened file is also read by
// Python's csv module, as a spreadsheet would read it.
TEST(MarkerFiles, TextWithCommasQuotesAndLineBreaksComesBackWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One marker carries each hazard: a comma in the identifier, quotes, a comma and a line break
    // in the comment, and a comma in the icon path.
    auto odd = marker("wreck, stern", 57.1, -2.5);
    odd->setComment("said \"keep off\", then\nleft");
    odd->setDisplayType(Icon);
    odd->setIconIndex(CustomMarkerIconIndex);
    odd->setCustomIconPath("/data/icons/a,b.png");
    auto plain = marker("plain", 57.2, -2.6);
    plain->setComment("5\" gun");   // a quote inside plain text stays plain
    const MarkerList written = {odd, plain};
    for (const char* name : {"odd.mrk", "odd.csv"}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(saveMarkersFile(path, written, kWgs84)) << name;
        MarkerList back;
        ASSERT_TRUE(loadMarkersFile(path, back)) << name;
        ASSERT_EQ(back.size(), 2u) << name;
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i]->getId(), written[i]->getId()) << name;
            EXPECT_EQ(back[i]->getComment(), written[i]->getComment()) << name;
            EXPECT_EQ(back[i]->getDisplayType(), written[i]->getDisplayType()) << name;
            EXPECT_NEAR(back[i]->getPosition().latitude, written[i]->getPosition().latitude, 1e-7) << name;
        }
        EXPECT_EQ(back[0]->getCustomIconPath(), "/data/icons/a,b.png") << name;
    }

    // newline='' keeps Python from altering the line break inside the quoted comment, and printing
    // the rows as JSON carries commas, quotes and breaks through the output unharmed.
    QProcess python;
    python.start("python3", {"-c", "import csv, json, sys\n"
                                   "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                                   "print(json.dumps(rows))",
                             dir.filePath("odd.csv")});
    // This also fails when python3 cannot be started, so the test needs it on the path.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 2);
    const QJsonArray first = rows[0].toArray();
    ASSERT_EQ(first.size(), 7);
    EXPECT_EQ(first[0].toString(), "wreck, stern");
    EXPECT_EQ(first[3].toString(), "said \"keep off\", then\nleft");
    EXPECT_EQ(first[5].toString(), "/data/icons/a,b.png");
    EXPECT_EQ(rows[1].toArray()[3].toString(), "5\" gun");
    EXPECT_TRUE(fileText(dir.filePath("odd.csv")).contains("\nplain,-2.6,57.2,5\" gun,0,,"))
        << "a line without commas, leading quotes or line breaks in its text is written as before";
}

// Files from before quoting: a quote that opens a field and never closes is
// plain text, and the lines after it are still their own markers.
TEST(MarkerFiles, AnUnclosedQuoteIsReadAsPlainText)
{
    // The first quote closes right before a comma and so spans two lines. The one before odd finds
    // no partner up to the end of the text; taken as an opening quote it would swallow m3.
    const MarkerList markers = readLines("m1,3,4,\"one\ntwo\",0\n\"odd,1,2\nm3,5,6\n", false);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0]->getId(), "m1");
    EXPECT_EQ(markers[0]->getComment(), "one\ntwo") << "a closed quote spans its lines";
    EXPECT_EQ(markers[1]->getId(), "\"odd");
    EXPECT_DOUBLE_EQ(markers[1]->getPosition().latitude, 2.0);
    EXPECT_EQ(markers[2]->getId(), "m3");
    EXPECT_DOUBLE_EQ(markers[2]->getPosition().latitude, 6.0);
}

TEST(MarkerFiles, AQuoteClosedWithMoreOfItsFieldAfterItIsPlainTextAsBeforeQuoting)
{
    // A quote closes a field only when a comma or the end of the line follows. After "Big" comes a
    // space, so the quotes stay in the comment. The quote before Pipeline next meets the one in
    // 12" pipe, which is followed by a space too; accepting it would merge m2 and m3 into one
    // marker.
    const MarkerList markers = readLines("m1,-2.5,57.1,\"Big\" rock,0,,\n"
                                         "m2,-2.5,57.2,\"Pipeline start,0,,\n"
                                         "m3,-2.5,57.3,12\" pipe,0,,\n",
                                         false);
    ASSERT_EQ(markers.size(), 3u) << "each line its own marker";
    EXPECT_EQ(markers[0]->getComment(), "\"Big\" rock");
    EXPECT_EQ(markers[1]->getComment(), "\"Pipeline start");
    EXPECT_EQ(markers[2]->getId(), "m3");
    EXPECT_EQ(markers[2]->getComment(), "12\" pipe");
    EXPECT_DOUBLE_EQ(markers[2]->getPosition().latitude, 57.3);
}

// The system's own encoding for the length of a test.
class LocaleEncoding {
public:
    // The codec in force is saved before the body replaces it; the setting is global to the
    // process.
    explicit LocaleEncoding(const char* name) : m_was(QTextCodec::codecForLocale())
    {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(name));
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so later
    // tests get their encoding back.
    ~LocaleEncoding() { QTextCodec::setCodecForLocale(m_was); }

private:
    // Qt owns its codecs; the pointer is only kept to be set again, never deleted.
    QTextCodec* m_was;
};

// Text beyond the system's own encoding survives a save and a load, the file
// being UTF-8 whatever the system uses; an older file in the system's
// encoding still reads.
TEST(MarkerFiles, FilesAreUtf8AndOlderOnesInTheSystemsEncodingStillRead)
{
    const LocaleEncoding latin1("ISO-8859-1");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString id = QString::fromUtf8("S\u00fcdhafen");
    // Latin-1 has no code for most of these characters, so a file written in the system's encoding
    // would lose them.
    const QString comment = QString::fromUtf8("\u0141\u00f3d\u017a \u6e2f \u2713");
    auto m = marker(id, 57.1, -2.5);
    m->setComment(comment);
    for (const char* name : {"u.mrk", "u.csv"}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(saveMarkersFile(path, {m}, kWgs84)) << name;
        // Read as raw bytes, because fileText would decode them with the Latin-1 set above.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The identifier has to be the very first bytes, so a byte order mark would fail here.
        EXPECT_TRUE(bytes.startsWith(id.toUtf8() + ',')) << name;
        EXPECT_TRUE(bytes.contains(comment.toUtf8())) << name;
        MarkerList back;
        ASSERT_TRUE(loadMarkersFile(path, back)) << name;
        ASSERT_EQ(back.size(), 1u) << name;
        EXPECT_EQ(back[0]->getId(), id) << name;
        EXPECT_EQ(back[0]->getComment(), comment) << name;
    }

    const QString older = dir.filePath("older.csv");
    {
        // The inner block closes the file, which puts its bytes on disk before the load.
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The literal is split because \xfc would otherwise take the d after it as another hex
        // digit. A lone fc byte is not valid UTF-8, which lets such a file be told from a new one.
        file.write("S\xfc" "dhafen,-2.5,57.1,K\xf6nig\n");
    }
    MarkerList back;
    ASSERT_TRUE(loadMarkersFile(older, back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->getId(), id);
    EXPECT_EQ(back[0]->getComment(), QString::fromUtf8("K\u00f6nig"));
}

TEST(MarkerTimes, TextsReadAsUtcWithShortYearsAndCarries)
{
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // The day comes first. Values past their range carry over: 32 January is 1 February and second
    // 60 is the next minute; month 13 of 2020 is January 2021, and its hour 25 is 01:00 on the
    // 2nd.
    const Case cases[] = {
        {"05/03/2021 14:07:09", QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9), Qt::UTC)},
        {"05/03/21  14:07:09", QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9), Qt::UTC)},
        {"32/01/2021 00:00:60", QDateTime(QDate(2021, 2, 1), QTime(0, 1, 0), Qt::UTC)},
        {"01/13/2020 25:00:00", QDateTime(QDate(2021, 1, 2), QTime(1, 0, 0), Qt::UTC)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMarkerTime(c.text), c.expected.toSecsSinceEpoch()) << c.text;
    // Extreme numbers in any field (the three marker formats share this
    // reader): the sanitizers of the test build catch an overflow in the carries.
    for (const char* extreme : {"-2147483648/01/2021 00:00:00", "01/-2147483648/2021 00:00:00",
                                "01/01/-2147483648 00:00:00", "2147483647/2147483647/2147483647 00:00:00",
                                "01/01/2021 -2147483648:-2147483648:-2147483648"})
        (void)parseMarkerTime(extreme);
    // A time too far out of range gives 0, the same value as malformed text and as a marker line
    // without a time.
    EXPECT_EQ(parseMarkerTime("01/-2147483648/2021 00:00:00"), 0);
    for (const char* malformed : {"", "05/03/2021", "05/03/2021 14:07:09 extra"})
        EXPECT_EQ(parseMarkerTime(malformed), 0) << malformed;
    const std::int64_t t = QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58), Qt::UTC).toSecsSinceEpoch();
    // Two seconds before a new year, any difference in time zone between writer and reader would
    // change the result.
    EXPECT_EQ(parseMarkerTime(markerTimeText(t)), t);
}

} // namespace
} // namespace gui
