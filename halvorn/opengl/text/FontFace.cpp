/*
 * Opens FreeType faces on one library handle that is counted by instance: the first object starts
 * the library and the last one shuts it down. Without the library both load methods return -1.
 */
#include "opengl/text/FontFace.h"

#include <QFile>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace opengl {

namespace {

FT_Library g_library = nullptr;
int g_instances = 0;

} // namespace

FontFace::FontFace()
{
    ++g_instances;
    if (!g_library && FT_Init_FreeType(&g_library) != 0)
        g_library = nullptr;
}

FontFace::~FontFace()
{
    // The face must go before the library, because FT_Done_FreeType also destroys the faces still
    // open on it.
    if (m_face)
        FT_Done_Face(m_face);
    if (--g_instances == 0 && g_library) {
        FT_Done_FreeType(g_library);
        g_library = nullptr;
    }
}

bool FontFace::libraryReady() const { return g_library != nullptr; }

int FontFace::loadFile(const QString& path)
{
    if (!g_library)
        return -1;
    return FT_New_Face(g_library, QFile::encodeName(path).constData(), 0, &m_face);
}

int FontFace::loadMemory(const QByteArray& bytes)
{
    if (!g_library)
        return -1;
    m_bytes = bytes;
    return FT_New_Memory_Face(g_library, reinterpret_cast<const FT_Byte*>(m_bytes.constData()),
                              static_cast<FT_Long>(m_bytes.size()), 0, &m_face);
}

int FontFace::liveFaces() { return g_instances; }

} // namespace opengl
