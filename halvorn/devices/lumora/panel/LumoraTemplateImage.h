#pragma once
// The tracker's template as a picture: rows are range lines, the first one
// nearest the sonar, so the picture shows them in reverse order to put the
// sonar at the bottom.

#include "devices/lumora/tracking/TargetTracking.h"

#include <QImage>

namespace gui::lumora_panel {

// An 8-bit grey picture of the template turned upside down; a null image
// when the template is empty or its pixels do not fill its size.
QImage uprightTemplateImage(const lumora::TemplateImage& templateImage);

} // namespace gui::lumora_panel
