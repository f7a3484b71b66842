#pragma once
// Applies a model plan to the panel's form: refills the combos it names,
// shows and hides controls by object name, sets the aperture ranges, removes
// the engineering and development tabs. Signals stay blocked while it writes.

#include "devices/lumora/panel/LumoraPanelOptions.h"

class QWidget;

namespace gui {

struct LumoraPanelForm;

void applyPanelModelOptions(QWidget* panel, LumoraPanelForm& form, const lumora_panel::PanelModelOptions& options);

} // namespace gui
