/*
 * Copies a tracker template row by row into a greyscale QImage, last row first, once its pixel
 * count is found to match its size.
 */
#include "devices/lumora/panel/LumoraTemplateImage.h"

#include <cstring>

namespace gui::lumora_panel {

QImage uprightTemplateImage(const lumora::TemplateImage& templateImage)
{
    const int width = templateImage.width;
    const int height = templateImage.height;
    if (width <= 0 || height <= 0 ||
        templateImage.pixels.size() != std::size_t(width) * std::size_t(height))
        return QImage();
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    // QImage pads scan lines to four bytes, so a 5-pixel row takes 8 and copying the buffer whole
    // would skew the picture.
    for (int row = 0; row < height; ++row)
        std::memcpy(image.scanLine(height - 1 - row), templateImage.pixels.data() + std::size_t(row) * std::size_t(width),
                    std::size_t(width));
    return image;
}

} // namespace gui::lumora_panel
