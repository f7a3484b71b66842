#pragma once
// The colour tables of the sonar images by display name. Every Palettes object
// reads the one process-wide store, filled once from ":/palettes/palettes" on
// the GUI thread and never changed afterwards.

#include "opengl/palettes/PaletteFile.h"

#include <QString>
#include <QStringList>

class QGradient;

namespace opengl {

class Palettes {
public:
    Palettes();   // loads the store on first use

    static void ensureLoaded();
    bool isLoaded() const;
    // The table of an unknown name is that of the first name in name order.
    const PaletteTable& getPalette(const QString& name) const;
    bool hasPalette(const QString& name) const;
    void paletteNames(QStringList& names) const;
    // 256 stops, stop k at k / 256; false for an unknown name.
    bool fillGradient(const QString& name, QGradient* gradient) const;
};

namespace palettes_detail {
// Loads the store from another folder; only for tests of the loading rules.
void reloadFrom(const QString& folder);
} // namespace palettes_detail

} // namespace opengl
