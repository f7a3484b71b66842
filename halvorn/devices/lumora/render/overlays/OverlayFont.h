#pragma once
// The font of the minified-mode overlays: the free font the program ships in
// its resources, loaded once.

#include <QFont>

namespace gui {

// False with the widget's font left as it is when the font does not load.
bool applyOverlayFont(QWidget* widget, int pointSize);

} // namespace gui
