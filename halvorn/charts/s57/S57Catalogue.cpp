/*
 * Turns the CATD entries of an exchange set catalogue into S57Cell objects. The constructor does
 * all the catalogue reading: an entry becomes a cell only when its subfields are complete and
 * resolveCellPath() accepts its path, otherwise skip() records why. Cells stay undecoded here
 * until computeArea() decodes them one by one, and getArea() is unbounded until then.
 */
#include "charts/s57/S57Catalogue.h"

#include "logger/Log.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

S57Catalogue::S57Catalogue(const std::string& cataloguePath) : Iso8211File(cataloguePath)
{
    m_area.setUnbounded();
    readEntries(cataloguePath);
    reader().close();
}

void S57Catalogue::readEntries(const std::string& cataloguePath)
{
    if (!readDDR())
        return;
    const std::string folder = fs::path(cataloguePath).parent_path().string();
    int entry = 0;
    while (readNextRecord()) {
        while (hasMoreFields()) {
            // A field that cannot be read ends the reading; the cells made so far stay.
            if (!readNextField())
                return;
            if (currentTag() != "CATD")
                continue;
            // Set before the entry is checked, so a catalogue whose entries are all refused still
            // counts as loaded.
            m_loaded = true;
            ++entry;
            selectField();
            const Iso8211Reader& r = reader();
            GeoBounds bounds;
            std::string file, lfil, impl;
            // Every subfield is read, so that the reason names each one missing.
            std::string missing;
            const auto need = [&missing](bool present, const char* name) {
                if (!present)
                    missing += (missing.empty() ? "" : ", ") + std::string(name);
            };
            need(r.getDouble("SLAT", 1.0, bounds.south), "SLAT");
            need(r.getDouble("NLAT", 1.0, bounds.north), "NLAT");
            need(r.getDouble("WLON", 1.0, bounds.west), "WLON");
            need(r.getDouble("ELON", 1.0, bounds.east), "ELON");
            need(r.getString("FILE", file), "FILE");
            need(r.getString("LFIL", lfil), "LFIL");
            need(r.getString("IMPL", impl), "IMPL");
            std::ostringstream named;
            named << "entry " << entry;
            if (!file.empty())
                named << " (\"" << file << "\")";
            if (!missing.empty()) {
                // A third entry without SLAT and FILE gives "entry 3 has no SLAT, FILE field".
                skip(cataloguePath, named.str() + " has no " + missing + " field");
                continue;
            }
            const std::string path = resolveCellPath(folder, file);
            if (path.empty()) {
                skip(cataloguePath, named.str() + " lies outside the exchange set");
                continue;
            }
            m_cells.push_back(std::make_unique<S57Cell>(path, bounds, lfil));
        }
    }
}

void S57Catalogue::skip(const std::string& cataloguePath, const std::string& why)
{
    SYS_LOG(warning) << cataloguePath << ": catalogue " << why << " and is not read";
    m_skipped.push_back(why);
}

std::string S57Catalogue::resolveCellPath(const std::string& catalogueFolder, const std::string& entry)
{
    std::string relative = entry;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (relative.empty() || relative.find('\0') != std::string::npos)
        return {};
    const fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name())
        return {};
    // A ".." part is refused wherever it stands, even in "a/../b", which would stay inside.
    for (const fs::path& part : rel) {
        if (part == "..")
            return {};
    }
    const fs::path base = catalogueFolder.empty() ? fs::path(".") : fs::path(catalogueFolder);
    const fs::path candidate = base / rel;
    // A symbolic link inside the set may still point out of it.
    std::error_code error;
    // weakly_canonical() resolves links in the part that exists and accepts a missing rest, so a
    // cell file that is not there still gets a path.
    const fs::path realBase = fs::weakly_canonical(base, error);
    if (error)
        return {};
    const fs::path realCandidate = fs::weakly_canonical(candidate, error);
    if (error)
        return {};
    auto b = realBase.begin();
    auto c = realCandidate.begin();
    // Comparing whole path parts keeps "/set2" from passing as inside "/set", as a text prefix
    // test would let it.
    for (; b != realBase.end(); ++b, ++c) {
        if (c == realCandidate.end() || *b != *c)
            return {};
    }
    return candidate.string();
}

// The pointers stay owned by the catalogue and are valid only as long as it lives.
std::vector<S57Cell*> S57Catalogue::getCells() const
{
    std::vector<S57Cell*> cells;
    for (const auto& cell : m_cells)
        cells.push_back(cell.get());
    return cells;
}

// A cell that fails to decode adds nothing; if none decodes, the area stays empty.
void S57Catalogue::computeArea()
{
    m_area = GeoBounds::empty();
    bool any = false;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (!m_cells[i]->decode())
            continue;
        // The first cell that decodes gives the area, also when an earlier one failed.
        if (!any)
            m_area = m_cells[i]->getArea();
        else
            m_area.unite(m_cells[i]->getArea());
        any = true;
        std::ostringstream text;
        text << m_area;
        SYS_LOG(debug) << "Catalogue " << i << " area = " << text.str();
    }
}
