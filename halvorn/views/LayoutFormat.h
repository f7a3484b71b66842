#pragma once
// The saved view grid: the "gui" node of a project. Each "cell" holds a
// frame's grid rectangle, its size, the saved view ("widget") and its overlay
// frames ("overlay", nesting); "grid" holds the row and column stretches.

#include "views/GridModel.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace views {

using boost::property_tree::ptree;

struct OverlayAnchor {
    int horizontal = SideLeft;
    int vertical = SideTop;
    int edge = SideLeft;
    bool operator==(const OverlayAnchor& o) const
    {
        return horizontal == o.horizontal && vertical == o.vertical && edge == o.edge;
    }
};

struct SavedOverlay;

struct SavedFrame {
    int width = 1;
    int height = 1;
    std::shared_ptr<const ptree> widget;   // the view's own node; empty when none was saved
    std::vector<SavedOverlay> overlays;
};

struct SavedOverlay {
    OverlayAnchor anchor;
    SavedFrame frame;
};

struct SavedCell {
    CellRect cell;
    SavedFrame frame;
};

struct SavedLayout {
    std::vector<SavedCell> cells;
    std::vector<int> rowStretches;
    std::vector<int> columnStretches;
};

// Appends a new child "gui" (never replaces one) holding the layout.
void writeLayout(ptree& node, const SavedLayout& layout);

enum class LayoutReadStatus {
    NoLayout,   // no "gui" child: build the default layout, silently
    Loaded,
    Failed,     // a saved layout that could not be read; `cells` holds what was read before
};

struct LayoutReadResult {
    LayoutReadStatus status = LayoutReadStatus::NoLayout;
    SavedLayout layout;
    std::string error;
};

// Bounds of what a saved layout may ask for; beyond them the layout fails to
// load (and the default layout is built) instead of allocating without limit.
constexpr int maxSavedCells = 256;
constexpr int maxGridExtent = 64;   // rows, columns, spans and stretch entries

// Reads the first "gui" child of the node; never throws.
LayoutReadResult readLayout(const ptree& node);

// Progress after the k-th of n cells (k from 1): whole percent of k / (n + 1).
int loadProgressPercent(int k, int n);

// A comma-joined stretch list: empty parts and parts that are no integer are 0.
std::vector<int> parseStretchList(const std::string& text);
std::string joinStretchList(const std::vector<int>& stretches);

} // namespace views
