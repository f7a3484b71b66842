/*
 * Builds the source lists from the vehicle's type, the run mode and the device names, and finds a
 * stored source again in such a list. An entry is mostly a label, a dash and a source, while the
 * settings hold just the source, so selectStoredSource rebuilds likely entry texts and tries them
 * in turn. If the user has made no choice and nothing usable is stored, it picks the first fitting
 * entry and returns its source for the caller to send. The combo box must already hold the entries
 * from sourceEntries, with "None" in the first row. Selections are made with the combo's signals
 * blocked, so the returned text is the only notice of a new choice.
 */
#include "devices/vehicle/panel/VehicleSourceLists.h"

#include "devices/vehicle/model/DeviceVehicle.h"

#include "application/cmdline/RunModes.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <initializer_list>

namespace gui::vehiclepanel {

namespace {

// These texts serve both as list entries and as stored values and are compared exactly, so
// changing one would orphan settings saved with it.
const QString kNone = QStringLiteral("None");
const QString kDataPort = QStringLiteral("Data Port");
const QString kManager = QStringLiteral("vLBV Vehicle Data Manager");
const QString kAhrs = QStringLiteral("KA200/500 + AHRS");

// Matches anywhere in the text and is case-sensitive.
bool containsAny(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (text.contains(QLatin1String(word)))
            return true;
    return false;
}

// "None" has to stay first: selectText treats the first row as no selection, and the fallbacks
// below go to row 0.
QStringList vehicleEntries(const DeviceVehicle& vehicle)
{
    QStringList entries{kNone};
    if (vehicle.typeId() == DeviceVehicle::kTypeVlbv)
        entries << kManager;
    else if (app::getOutlandMode())
        entries << kDataPort;
    return entries;
}

// The first entry that qualifies becomes current; its source is returned.
template <typename Qualifies>
QString chooseFirst(QComboBox* combo, Qualifies qualifies)
{
    // The order of the list decides, not the order of the words in the caller's test. If nothing
    // qualifies, the current entry stays and an empty text is returned.
    for (int i = 0; i < combo->count(); ++i) {
        if (!qualifies(combo->itemText(i)))
            continue;
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(i);
        return sourceOfEntry(combo->itemText(i));
    }
    return QString();
}

// The first entry holding all the words and none of the excluded one.
bool selectContaining(QComboBox* combo, const QStringList& words, const QString& excluded = QString())
{
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        // An empty exclusion has to be tested apart, since every text contains the empty string
        // and nothing would match.
        bool all = excluded.isEmpty() || !text.contains(excluded);
        for (const QString& word : words)
            all = all && text.contains(word);
        if (all)
            return selectText(combo, text);
    }
    return false;
}

QString prefixed(const QString& prefix, const QString& stored, const QString& whole)
{
    // With the prefix "GPS", a stored "COM4" gives "GPS - COM4", while a stored "GPS" is already
    // the whole entry and stays as it is.
    return stored == whole ? stored : prefix + QStringLiteral(" - ") + stored;
}

bool managerOnPlainVehicle(const QString& stored, const DeviceVehicle& vehicle)
{
    // Other vehicle types are not offered this entry, so the stored value could not be found and
    // counts as unset.
    return stored == kManager && vehicle.typeId() != DeviceVehicle::kTypeVlbv;
}

bool reselectCompassFirst(QComboBox* combo, const QString& s)
{
    // These are complete entries already: "Compass (2)" is looked up unchanged, whereas "COM4" is
    // looked up as "Compass - COM4".
    if (s == kNone || s == kManager || s == kDataPort || s == QLatin1String("Compass") ||
        s.startsWith(QLatin1String("Compass (")))
        return selectText(combo, s);
    return selectText(combo, QStringLiteral("Compass - ") + s);
}

} // namespace

QString sourceOfEntry(const QString& entry)
{
    // Skips the dash and the space after it: in "GPS - COM4" the dash is at 4 and the source
    // starts at 6. Only the first dash counts, so a source may contain dashes itself, but a label
    // may not.
    const int dash = entry.indexOf(QLatin1Char('-'));
    const QString suffix = dash < 0 ? QString() : entry.mid(dash + 2);
    return suffix.isEmpty() ? entry : suffix;
}

bool selectText(QComboBox* combo, const QString& text)
{
    const QSignalBlocker block(combo);
    // Needs the exact text. When it is missing the previous entry stays current, which lets
    // callers try one spelling after another.
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
    // "None" in row 0 is a success, but any other text found in row 0 is reported as a failure.
    return !(combo->currentIndex() <= 0 && text != kNone) && index >= 0;
}

QStringList sourceEntries(SourceKind kind, const DeviceVehicle& vehicle, const QStringList& names)
{
    QStringList entries;
    // Keeps the order of the names within one call, so the order of the calls sets which group
    // comes first.
    const auto add = [&](auto qualifies) {
        for (const QString& name : names)
            if (qualifies(name))
                entries << name;
    };
    switch (kind) {
    case SourceKind::Heading:
        entries = vehicleEntries(vehicle);
        // GPS names go in ahead of the compasses, so a first heading choice falls on a GPS
        // whenever one is present.
        add([](const QString& n) { return n.contains(QLatin1String("GPS")); });
        add([](const QString& n) { return containsAny(n, {"Compass", "KA200/500 + AHRS"}); });
        break;
    case SourceKind::PitchRoll:
        entries = vehicleEntries(vehicle);
        add([](const QString& n) { return containsAny(n, {"Compass", "KA200/500 + AHRS"}); });
        break;
    case SourceKind::Depth: {
        entries = vehicleEntries(vehicle);
        // A sonar is offered as a depth source only once the vehicle has seen integrated depth,
        // and its compass entries are left out even then.
        const bool sonarDepth = vehicle.integratedDepthSeen();
        add([sonarDepth](const QString& n) {
            return containsAny(n, {"Bathy", "Depth"}) ||
                   (sonarDepth && n.contains(QLatin1String("ZephalLumora")) && !n.contains(QLatin1String("Compass")));
        });
        break;
    }
    case SourceKind::Altitude:
        entries << kNone;
        // Differs from vehicleEntries: the data manager is never offered for altitude, and the
        // data port depends on the run mode alone, whatever the vehicle's type.
        if (app::getOutlandMode())
            entries << kDataPort;
        add([](const QString& n) { return containsAny(n, {"Altimeter", "KA200/500 + AHRS", "Bathy"}); });
        break;
    case SourceKind::Gps:
        entries << kNone;
        add([](const QString& n) { return containsAny(n, {"GPS", "ZephalNav"}); });
        break;
    case SourceKind::Lumora:
        entries << kNone;
        add([](const QString& n) { return n.contains(QLatin1String("Lumora")) && !n.contains(QLatin1String("Compass")); });
        break;
    }
    return entries;
}

// An empty result means there is nothing to send, either because a stored source was looked up or
// because no entry qualified for a first choice.
QString selectStoredSource(SourceKind kind, QComboBox* combo, DeviceVehicle& vehicle)
{
    const devset::DeviceVehicleSettings& settings = vehicle.settings();
    switch (kind) {
    case SourceKind::Heading: {
        const QString s = QString::fromStdString(settings.headingSource);
        // A "None" that the user chose is respected; only an untouched one is replaced.
        if (!vehicle.userChoseHeading() && (s == kNone || managerOnPlainVehicle(s, vehicle)))
            return chooseFirst(combo, [](const QString& t) { return containsAny(t, {"Compass", "GPS", "KA200/500 + AHRS"}); });
        // A stored "COM4" is tried as "Compass - COM4", then "GPS - COM4", then with the AHRS
        // label, and the first hit ends the search. If all miss, the current entry stays.
        if (!reselectCompassFirst(combo, s) && !selectText(combo, prefixed(QStringLiteral("GPS"), s, QStringLiteral("GPS"))))
            selectText(combo, prefixed(kAhrs, s, kAhrs));
        return QString();
    }
    case SourceKind::PitchRoll: {
        const QString s = QString::fromStdString(settings.pitchRollSource);
        if (!vehicle.userChosePitchRoll() && (s == kNone || managerOnPlainVehicle(s, vehicle)))
            return chooseFirst(combo, [](const QString& t) { return containsAny(t, {"Compass", "KA200/500 + AHRS"}); });
        if (!reselectCompassFirst(combo, s))
            selectText(combo, prefixed(kAhrs, s, kAhrs));
        return QString();
    }
    case SourceKind::Depth: {
        const QString s = QString::fromStdString(settings.depthSource);
        if (!vehicle.userChoseDepth() && (s == kNone || managerOnPlainVehicle(s, vehicle)))
            return chooseFirst(combo, [](const QString& t) { return containsAny(t, {"Depth", "Bathy", "ZephalLumora"}); });
        // The bathy label is tried first, so it wins if the same source also appears under a
        // pressure or sonar label.
        const bool first = (s == kNone || s == kManager || s == kDataPort || s == QLatin1String("Duskfin Bathy"))
                               ? selectText(combo, s)
                               : selectText(combo, QStringLiteral("Duskfin Bathy - ") + s);
        // The sonar comes last and is matched by its words, as the rest of its entry text is not
        // fixed here. When that fails too, the list returns to "None".
        if (!first && !selectText(combo, prefixed(QStringLiteral("Pressure/Depth"), s, QStringLiteral("Pressure/Depth"))) &&
            !selectContaining(combo, {QStringLiteral("ZephalLumora"), s})) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(0);
        }
        return QString();
    }
    case SourceKind::Altitude: {
        const QString s = QString::fromStdString(settings.altitudeSource);
        if (!vehicle.userChoseAltitude() && s == kNone) {
            const QString chosen =
                chooseFirst(combo, [](const QString& t) { return containsAny(t, {"Altimeter", "Bathy", "KA200/500 + AHRS"}); });
            // sourceOfEntry drops the label, so "Altimeter MKII - COM4" leaves just "COM4". The
            // flag remembers which label to put back when the source is looked up later.
            if (!chosen.isEmpty())
                vehicle.setAltimeterMk2Selected(combo->currentText().contains(QLatin1String("MKII")));
            return chosen;
        }
        bool found = false;
        // A stored text that already names an altimeter is a full entry; anything else needs the
        // label picked by the MKII flag.
        if (s == kNone || s == kDataPort || s.contains(QLatin1String("Altimeter")))
            found = selectText(combo, s);
        else
            found = selectText(combo, (vehicle.altimeterMk2Selected() ? QStringLiteral("Altimeter MKII - ")
                                                                       : QStringLiteral("Altimeter - ")) + s);
        if (!found && !selectText(combo, prefixed(QStringLiteral("Duskfin Bathy"), s, QStringLiteral("Duskfin Bathy"))))
            selectText(combo, prefixed(kAhrs, s, kAhrs));
        return QString();
    }
    case SourceKind::Gps: {
        const QString s = QString::fromStdString(settings.gpsSource);
        if (!vehicle.userChoseGps() && s == kNone)
            return chooseFirst(combo, [](const QString& t) { return containsAny(t, {"GPS", "ZephalNav"}); });
        // These names stand as whole entries; any other source is looked up behind the GPS label,
        // with no further spelling tried.
        if (s == kNone || s == QLatin1String("Default") || s == QLatin1String("ZephalNav") ||
            s == QLatin1String("ZephalNav 200") || s == QLatin1String("GPS"))
            selectText(combo, s);
        else
            selectText(combo, QStringLiteral("GPS - ") + s);
        return QString();
    }
    case SourceKind::Lumora: {
        const QString s = QString::fromStdString(settings.lumoraSource);
        if (!vehicle.userChoseLumora() && s == kNone)
            return chooseFirst(combo, [](const QString& t) {
                return t.contains(QLatin1String("Lumora")) && !t.contains(QLatin1String("Compass"));
            });
        // Matches by words because the label before the source can vary. Compass entries are
        // excluded here just as in sourceEntries, and a miss goes back to "None".
        if (!selectContaining(combo, {QStringLiteral("Lumora"), s}, QStringLiteral("Compass"))) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(0);
        }
        return QString();
    }
    }
    return QString();
}

} // namespace gui::vehiclepanel
