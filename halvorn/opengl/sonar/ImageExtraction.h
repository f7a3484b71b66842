#pragma once
// Extraction of the sonar view's pictures to files (from a replayed log, as
// the settings page offers it): when switched on, every new sonar image the
// view renders off-screen is also written as a JPEG picture whose longer side
// is the frame size, numbered on into the folder.

#include <QString>

#include <functional>

namespace opengl {

struct ImageExtractionSettings {
    bool on = false;
    QString folder;
    int frameSize = 1080;   // pixels, the picture's longer side
};

// Asked at every new image, so a change on the settings page applies at once.
using ImageExtractionSource = std::function<ImageExtractionSettings()>;

// What the program installs once its settings exist; views ask it at every new image.
void setDefaultImageExtractionSource(ImageExtractionSource source);
ImageExtractionSource defaultImageExtractionSource();

} // namespace opengl
