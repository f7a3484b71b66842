#pragma once
// An S-57 exchange set read from its catalogue file: one cell per catalogue
// entry, decoded on request, and the union of their areas.
//
// Cell paths are resolved against the catalogue's own folder; the process's
// working directory is never changed. Entries whose path leaves that folder
// are refused. Every entry that makes no cell (a missing field, a refused
// path) is logged and kept in a list that says which and why, so that the
// user learns why a catalogue draws less than it names.

#include "charts/geometry/GeoBounds.h"
#include "charts/iso8211/Iso8211File.h"
#include "charts/s57/S57Cell.h"

#include <memory>
#include <string>
#include <vector>

class S57Catalogue : public Iso8211File {
public:
    explicit S57Catalogue(const std::string& cataloguePath);

    bool isLoaded() const { return m_loaded; }
    std::vector<S57Cell*> getCells() const;
    void computeArea();
    GeoBounds getArea() const { return m_area; }
    // The entries that made no cell, in catalogue order: the entry's number
    // (from 1), its FILE when it has one, and the reason.
    const std::vector<std::string>& skippedEntries() const { return m_skipped; }

    // The path of a catalogue FILE entry inside the exchange set's folder, or
    // empty when it is absolute or would leave the folder.
    static std::string resolveCellPath(const std::string& catalogueFolder, const std::string& entry);

private:
    void readEntries(const std::string& cataloguePath);
    void skip(const std::string& cataloguePath, const std::string& why);

    std::vector<std::unique_ptr<S57Cell>> m_cells;
    std::vector<std::string> m_skipped;
    GeoBounds m_area;
    bool m_loaded = false;
};
