#pragma once
// Where the tracking template images are kept.

#include <QString>

namespace gui::lumora {

// The program's data folder's "template_images"; true when it exists.
bool findTemplateImagesFolder(QString& folder);

} // namespace gui::lumora
