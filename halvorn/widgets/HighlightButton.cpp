/*
 * Switches a button's enabled state and green outline together, overwriting its style sheet; null
 * is ignored.
 */
#include "widgets/HighlightButton.h"

#include <QPushButton>

namespace widgets {

void highlightButton(QPushButton* button, bool on)
{
    if (!button)
        return;
    button->setEnabled(on);
    button->setStyleSheet(on ? QStringLiteral("QPushButton{border:2px solid #00ff00;}") : QString());
}

} // namespace widgets
