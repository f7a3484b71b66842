/*
 * Keeps the colour tables in one static map that all Palettes objects share, so the objects hold
 * no state of their own. The first construction fills the map from the resource folder, and the
 * lookups then read it without locking. Loading leaves at least one table behind, which the
 * fallback for unknown names depends on.
 */
#include "opengl/palettes/Palettes.h"

#include "opengl/resources/GlResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGradient>

#include <map>

namespace opengl {

namespace {

struct Store {
    std::map<QString, PaletteTable> tables;
    bool loaded = false;
};

Store& store()
{
    static Store s;
    return s;
}

void loadFolder(const QString& folder)
{
    Store& s = store();
    // Destroys the stored tables, so references handed out earlier by getPalette dangle after a
    // reload.
    s.tables.clear();
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix() != QLatin1String("clt"))
            continue;
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<PaletteFile> palette = parsePaletteFile(file.readAll());
        // Files come in name order, so of two with the same display name the later one wins.
        if (palette && !palette->name.isEmpty())
            s.tables[palette->name] = palette->table;
    }
    // Without a usable file a green ramp stands in, entry 200 being (0, 200, 0). This keeps the
    // map from being empty.
    if (s.tables.empty()) {
        PaletteTable green{};
        for (int k = 0; k < kPaletteEntries; ++k)
            green[static_cast<std::size_t>(k * 3 + 1)] = static_cast<std::uint8_t>(k);
        s.tables[QStringLiteral("Default")] = green;
    }
    // Set even when the ramp was used, so ensureLoaded does not try the folder again.
    s.loaded = true;
}

} // namespace

Palettes::Palettes() { ensureLoaded(); }

void Palettes::ensureLoaded()
{
    if (store().loaded)
        return;
    ensureResources();
    loadFolder(QStringLiteral(":/palettes/palettes"));
}

bool Palettes::isLoaded() const { return store().loaded; }

const PaletteTable& Palettes::getPalette(const QString& name) const
{
    const auto& tables = store().tables;
    const auto it = tables.find(name);
    // begin() is valid only on a filled map, which the constructor ensures. The reference points
    // into the store; nothing is copied.
    return it != tables.end() ? it->second : tables.begin()->second;
}

bool Palettes::hasPalette(const QString& name) const { return store().tables.count(name) > 0; }

void Palettes::paletteNames(QStringList& names) const
{
    names.clear();
    for (const auto& entry : store().tables)
        names.append(entry.first);
}

bool Palettes::fillGradient(const QString& name, QGradient* gradient) const
{
    const auto& tables = store().tables;
    const auto it = tables.find(name);
    if (it == tables.end() || !gradient)
        return false;
    QGradientStops stops;
    stops.reserve(kPaletteEntries);
    for (int k = 0; k < kPaletteEntries; ++k) {
        const auto* rgb = &it->second[static_cast<std::size_t>(k * 3)];
        // The last stop lies at 255 / 256, just short of 1.
        stops.append({k / 256.0, QColor(rgb[0], rgb[1], rgb[2], 255)});
    }
    gradient->setStops(stops);
    return true;
}

namespace palettes_detail {
void reloadFrom(const QString& folder)
{
    ensureResources();
    loadFolder(folder);
}
} // namespace palettes_detail

} // namespace opengl
