/*
 * Converts a saved layout to and from a property tree. The writing and reading halves share their
 * key names, so a key has to change in both. Frames recurse through their overlays in writeFrame
 * and readFrame, while cells and stretch lists are handled at the top level. The reading helpers
 * report broken limits by throwing, and readLayout turns that into a Failed result that keeps the
 * cells read so far.
 */
#include "views/LayoutFormat.h"

#include <boost/property_tree/ptree.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace views {

namespace {

void writeFrame(ptree& node, const SavedFrame& frame)
{
    node.put("width", frame.width);
    node.put("height", frame.height);
    if (frame.widget)
        node.add_child("widget", *frame.widget);
    for (const SavedOverlay& overlay : frame.overlays) {
        // add_child appends even when the key exists, so several overlays stay separate siblings
        // in their order. The anchor and the overlay's own frame share this node.
        ptree& o = node.add_child("overlay", ptree());
        o.put("horizontal", overlay.anchor.horizontal);
        o.put("vertical", overlay.anchor.vertical);
        o.put("edge", overlay.anchor.edge);
        writeFrame(o, overlay.frame);
    }
}

// Overlays nest; a hostile file must not recurse the reader into the ground.
constexpr int maxOverlayDepth = 16;

// Missing or unparsable numbers take the defaults given here. If there are several "widget"
// children the first one counts, and it is copied, so the result does not depend on the source
// tree.
SavedFrame readFrame(const ptree& node, int depth)
{
    SavedFrame frame;
    frame.width = node.get<int>("width", 1);
    frame.height = node.get<int>("height", 1);
    for (const auto& child : node) {
        if (child.first == "widget" && !frame.widget) {
            frame.widget = std::make_shared<const ptree>(child.second);
        } else if (child.first == "overlay") {
            // A cell's frame has depth 0, so 16 nested levels are read and an overlay inside the
            // sixteenth throws.
            if (depth >= maxOverlayDepth)
                throw std::runtime_error("overlays nested too deeply");
            SavedOverlay overlay;
            overlay.anchor.horizontal = child.second.get<int>("horizontal", SideLeft);
            overlay.anchor.vertical = child.second.get<int>("vertical", SideTop);
            overlay.anchor.edge = child.second.get<int>("edge", SideLeft);
            overlay.frame = readFrame(child.second, depth + 1);
            frame.overlays.push_back(std::move(overlay));
        }
    }
    return frame;
}

void checkCell(const CellRect& c)
{
    // Each value is limited to 63 before the sums are formed, so these cannot overflow. Row 60
    // with a span of 4 ends at 64 and passes; a span of 5 throws.
    auto inside = [](int v, int low) { return v >= low && v < maxGridExtent; };
    // Spans of 0 (missing keys) are read as 1 when the frame is placed.
    if (!inside(c.row, 0) || !inside(c.column, 0) || !inside(c.rowSpan, 0) || !inside(c.columnSpan, 0)
        || c.row + c.rowSpan > maxGridExtent || c.column + c.columnSpan > maxGridExtent)
        throw std::runtime_error("cell outside the grid's bounds");
}

int parseStretch(const std::string& part)
{
    if (part.empty())
        return 0;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(part.c_str(), &end, 10);
    // The whole part must be a number: "12x" gives 0. The range test matters where long is wider
    // than int.
    if (errno != 0 || end == part.c_str() || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

} // namespace

void writeLayout(ptree& node, const SavedLayout& layout)
{
    ptree& gui = node.add_child("gui", ptree());
    for (const SavedCell& cell : layout.cells) {
        ptree& c = gui.add_child("cell", ptree());
        c.put("row", cell.cell.row);
        c.put("column", cell.cell.column);
        c.put("row_span", cell.cell.rowSpan);
        c.put("column_span", cell.cell.columnSpan);
        writeFrame(c, cell.frame);
    }
    // Written even when there are no stretches, because readLayout fails on a layout without this
    // node.
    ptree& grid = gui.add_child("grid", ptree());
    grid.put("rows", joinStretchList(layout.rowStretches));
    grid.put("columns", joinStretchList(layout.columnStretches));
}

LayoutReadResult readLayout(const ptree& node)
{
    LayoutReadResult result;
    const auto gui = node.find("gui");
    if (gui == node.not_found())
        return result;
    try {
        for (const auto& child : gui->second) {
            if (child.first != "cell")
                continue;
            // Tested before the cell is read: 256 cells pass and the next one throws.
            if (static_cast<int>(result.layout.cells.size()) >= maxSavedCells)
                throw std::runtime_error("too many cells");
            SavedCell cell;
            cell.frame = readFrame(child.second, 0);
            cell.cell.row = child.second.get<int>("row", 0);
            cell.cell.column = child.second.get<int>("column", 0);
            cell.cell.rowSpan = child.second.get<int>("row_span", 0);
            cell.cell.columnSpan = child.second.get<int>("column_span", 0);
            checkCell(cell.cell);
            result.layout.cells.push_back(std::move(cell));
        }
        // Throws when the node is missing, unlike the lookups with a default.
        const ptree& grid = gui->second.get_child("grid");
        result.layout.rowStretches = parseStretchList(grid.get<std::string>("rows", ""));
        result.layout.columnStretches = parseStretchList(grid.get<std::string>("columns", ""));
        if (static_cast<int>(result.layout.rowStretches.size()) > maxGridExtent
            || static_cast<int>(result.layout.columnStretches.size()) > maxGridExtent)
            throw std::runtime_error("too many rows or columns");
        // Set last, so an exception at any earlier step cannot leave the status at Loaded.
        result.status = LayoutReadStatus::Loaded;
    } catch (const std::exception& e) {
        result.status = LayoutReadStatus::Failed;
        result.error = e.what();
    }
    return result;
}

int loadProgressPercent(int k, int n)
{
    // Dividing by n + 1 keeps the last cell below 100: 5 of 5 gives 83, the fraction being cut
    // off. It also avoids dividing by zero when n is 0.
    return static_cast<int>(double(k) / double(n + 1) * 100.0);
}

// Yields one value more than there are commas: "1,,3," gives 1, 0, 3, 0, and an empty text gives a
// single 0. An empty list therefore does not survive joinStretchList and back.
std::vector<int> parseStretchList(const std::string& text)
{
    std::vector<int> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        values.push_back(parseStretch(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return values;
}

std::string joinStretchList(const std::vector<int>& stretches)
{
    std::string text;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(stretches[i]);
    }
    return text;
}

} // namespace views
