/*
 * Searches a folder tree for model files and sorts the names it finds into sonar housings and
 * everything else. One search result can feed both list functions, and a chosen sonar entry is
 * then turned back into a path below the same folder by a second table. Nothing is cached, so a
 * fresh search sees files added since the last one.
 */
#include "devices/vehicle/model/VehicleShippedModels.h"

#include <QDirIterator>
#include <QFileInfo>

namespace gui::vehicle {

namespace {

struct SonarModel {
    const char* fileNamePart;
    const char* entry;
};

// The part includes the extension, so "Lumora R130.vlm" gives "R130" while "Lumora R130 old.vlm"
// gives no entry.
constexpr SonarModel kSonarModels[] = {
    {"Lumora R130.vlm", "R130"}, {"Lumora R261.vlm", "R261"},         {"Lumora R161.vlm", "R161"},
    {"ZephalLumora.vlm", "ZephalLumora"}, {"Lumora R140.vlm", "R140"}, {"Lumora R210.vlm", "R210"},
};

// No extension here: a name that holds one of these stays out of the other models' list whatever
// follows it.
constexpr const char* kSonarNames[] = {"Lumora R130", "Lumora R161", "Lumora R261",
                                       "Lumora R140", "ZephalLumora", "Lumora R210"};

} // namespace

QStringList shippedModelFiles(const QString& folder)
{
    QStringList files;
    if (folder.isEmpty())
        return files;
    QDirIterator it(folder, {QStringLiteral("*.vlm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

QStringList lumoraModelEntries(const QStringList& files)
{
    QStringList entries;
    for (const QString& file : files)
        for (const SonarModel& sonar : kSonarModels)
            if (QFileInfo(file).fileName().contains(QLatin1String(sonar.fileNamePart))) {
                entries << QString::fromLatin1(sonar.entry);
                // One file gives at most one entry. Files of the same name in two subfolders still
                // give two.
                break;
            }
    return entries;
}

QString lumoraModelFile(const QString& entry)
{
    // Tested in this order; "Zephal" names the one housing of that make.
    const struct {
        const char* part;
        const char* file;
    } order[] = {{"Zephal", "/ZephalLumora.vlm"}, {"R140", "/Lumora R140.vlm"}, {"R130", "/Lumora R130.vlm"},
                 {"R161", "/Lumora R161.vlm"},    {"R261", "/Lumora R261.vlm"}, {"R210", "/Lumora R210.vlm"}};
    // The part is looked for inside the entry, so "R130" and "Lumora R130" both give "/Lumora
    // R130.vlm".
    for (const auto& o : order)
        if (entry.contains(QLatin1String(o.part)))
            return QString::fromLatin1(o.file);
    return QString();
}

QStringList otherModelEntries(const QStringList& files, bool blueRov2Mode, bool outlandMode)
{
    QStringList entries;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        bool sonar = false;
        for (const char* sonarName : kSonarNames)
            sonar = sonar || name.contains(QLatin1String(sonarName));
        if (sonar)
            continue;
        // "Skid.v2.vlm" is listed as "Skid"; a name that starts with a dot gives an empty entry
        // and is skipped.
        const QString entry = name.section(QLatin1Char('.'), 0, 0);
        if (entry.isEmpty())
            continue;
        if (entry.contains(QLatin1String("BROV2")) && !blueRov2Mode)
            continue;
        if (entry.contains(QLatin1String("Outland")) && !outlandMode)
            continue;
        entries << entry;
    }
    return entries;
}

} // namespace gui::vehicle
