/*
 * Keeps one process-wide extraction source under a mutex and hands out copies, so callers run it
 * unlocked; it is empty until set.
 */
#include "opengl/sonar/ImageExtraction.h"

#include <mutex>

namespace opengl {

namespace {

std::mutex g_sourceMutex;
ImageExtractionSource g_source;

} // namespace

void setDefaultImageExtractionSource(ImageExtractionSource source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(source);
}

ImageExtractionSource defaultImageExtractionSource()
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    return g_source;
}

} // namespace opengl
