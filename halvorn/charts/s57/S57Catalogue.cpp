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
    while (readNextRecord()) {
        while (hasMoreFields()) {
            if (!readNextField())
                return;
            if (currentTag() != "CATD")
                continue;
            m_loaded = true;
            selectField();
            const Iso8211Reader& r = reader();
            GeoBounds bounds;
            std::string file, lfil, impl;
            const bool complete = r.getDouble("SLAT", 1.0, bounds.south) && r.getDouble("NLAT", 1.0, bounds.north) &&
                                  r.getDouble("WLON", 1.0, bounds.west) && r.getDouble("ELON", 1.0, bounds.east) &&
                                  r.getString("FILE", file) && r.getString("LFIL", lfil) &&
                                  r.getString("IMPL", impl);
            if (!complete)
                continue;
            const std::string path = resolveCellPath(folder, file);
            if (path.empty()) {
                SYS_LOG(warning) << cataloguePath << ": catalogue entry \"" << file
                                 << "\" lies outside the exchange set and is not read";
                continue;
            }
            m_cells.push_back(std::make_unique<S57Cell>(path, bounds, lfil));
        }
    }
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
    for (const fs::path& part : rel) {
        if (part == "..")
            return {};
    }
    const fs::path base = catalogueFolder.empty() ? fs::path(".") : fs::path(catalogueFolder);
    const fs::path candidate = base / rel;
    // A symbolic link inside the set may still point out of it.
    std::error_code error;
    const fs::path realBase = fs::weakly_canonical(base, error);
    if (error)
        return {};
    const fs::path realCandidate = fs::weakly_canonical(candidate, error);
    if (error)
        return {};
    auto b = realBase.begin();
    auto c = realCandidate.begin();
    for (; b != realBase.end(); ++b, ++c) {
        if (c == realCandidate.end() || *b != *c)
            return {};
    }
    return candidate.string();
}

std::vector<S57Cell*> S57Catalogue::getCells() const
{
    std::vector<S57Cell*> cells;
    for (const auto& cell : m_cells)
        cells.push_back(cell.get());
    return cells;
}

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
