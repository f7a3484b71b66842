#pragma once
// The apply-pending look of a settings panel's push button, shared by the
// panels of several instrument families. GUI thread only.

class QPushButton;

namespace widgets {

// Enables the button and outlines it in green when on; disables it and
// removes any style sheet otherwise.
void highlightButton(QPushButton* button, bool on);

} // namespace widgets
