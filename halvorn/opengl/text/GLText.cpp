/*
 * Turns strings into textured quads with glyph bitmaps from FreeType, in the scene or flat on the
 * viewport. initialiseGL must succeed on a current context first: it loads the font and makes the
 * program, the textures and the vertex buffer. A draw call measures the text for its alignment,
 * then tries to get every glyph into one cache texture. If that works the whole string goes out in
 * one draw call; otherwise glyphs are drawn one at a time. Binds must go through bindTexture,
 * which records the bound texture. After cleanup, initialiseGL can build everything again.
 */
#include "opengl/text/GLText.h"

#include "opengl/format/GLUtils.h"
#include "opengl/render/GLContext.h"
#include "opengl/resources/GlResources.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/text/FontFace.h"

#include "logger/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLFunctions>
#include <QStandardPaths>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace opengl {

namespace {

// The printable ASCII characters after the space, 33 to 126, 94 in all. Their largest width and
// height set the size of the cache slots.
constexpr ushort kFirstStandard = '!';
constexpr ushort kLastStandard = '~';
// Enough for the labels of a busy frame; a texture is filled again only after as many later glyphs.
constexpr std::size_t kGlyphTexturesInTurn = 256;

// Without render the glyph is loaded but not drawn to a bitmap, which is enough to measure it. The
// monochrome flags matter just for a rendered glyph: they ask for one bit per pixel, which
// glyphPixels expands.
FT_Int32 loadFlags(bool render, bool monochrome)
{
    FT_Int32 flags = render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT;
    if (render && monochrome)
        flags |= FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    return flags;
}

// The glyph bitmap of the face's slot as tightly packed 8-bit rows.
std::vector<std::uint8_t> glyphPixels(const FT_Bitmap& bitmap)
{
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return expandMonochrome(bitmap.buffer, bitmap.pitch, width, rows);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        // Rows in FreeType's buffer lie pitch bytes apart, which can be more than the width. With
        // width 5 and pitch 8, row 2 is read from byte 16 and written at byte 10.
        const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + width, out.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    return out;
}

} // namespace

GLText::GLText() : m_face(std::make_unique<FontFace>()) {}

// Makes no GL calls, as no context is at hand here. Textures and buffer must be released before by
// cleanup, with their context current.
GLText::~GLText()
{
    m_cachedGlyphMap.clear();
    m_freeGlyphSlots.clear();
}

QString GLText::defaultFontName() { return QStringLiteral("DejaVuSans.ttf"); }

void GLText::initialiseGL(GLContext& gl)
{
    initialiseGL(gl, QStandardPaths::writableLocation(QStandardPaths::FontsLocation) + QLatin1Char('/') +
                         defaultFontName());
}

// Looks in three places in turn: the path as given, a fonts folder beside the program, then the
// built-in resources. Only the last fills resourceBytes, so empty bytes tell the caller to load
// from the path. A name found nowhere still returns the resource path, and the caller checks that
// it exists.
QString GLText::resolveFont(const QString& fontPath, QByteArray& resourceBytes) const
{
    if (QFileInfo::exists(fontPath))
        return fontPath;
    const QString name = QFileInfo(fontPath).fileName();
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/") + name;
    if (QFileInfo::exists(besideProgram))
        return besideProgram;
    ensureResources();
    QFile resource(QStringLiteral(":/fonts/") + name);
    if (resource.open(QIODevice::ReadOnly))
        resourceBytes = resource.readAll();
    return resource.fileName();
}

// Can be run again after cleanup: a loaded face is kept, and the textures and the buffer are made
// only while their names are 0. A failing step logs and returns before the later ones.
void GLText::initialiseGL(GLContext& gl, const QString& fontPath)
{
    if (!m_face->libraryReady()) {
        SYS_LOG(debug) << "GLText ERROR: Could not initialise freetype library";
        return;
    }
    if (!m_face->loaded()) {
        QByteArray resourceBytes;
        const QString path = resolveFont(fontPath, resourceBytes);
        if (resourceBytes.isEmpty() && !QFileInfo::exists(path)) {
            SYS_LOG(debug) << "GLText ERROR: ttf does not exist " << fontPath.toStdString();
            return;
        }
        const int error = resourceBytes.isEmpty() ? m_face->loadFile(path) : m_face->loadMemory(resourceBytes);
        if (error != 0) {
            SYS_LOG(debug) << "GLText ERROR: could not create font face " << error << " "
                           << QFileInfo(path).absolutePath().toStdString();
            return;
        }
    }
    // A width of 0 means the same as the height. The size has to be set before createCache
    // measures the glyphs at the end.
    FT_Set_Pixel_Sizes(m_face->face(), 0, m_fontsize);

    m_program = ShaderMgr::getProgram(QStringLiteral("default_text"), gl);
    if (m_program == 0) {
        SYS_LOG(debug) << "GLText ERROR: shader program failed:" << m_program;
        return;
    }
    if (m_textureID == 0) {
        gl->glGenTextures(1, &m_textureID);
        bindTexture(gl, m_textureID);
        setSampling(gl);
        bindTexture(gl, 0);
    }

    m_coordAttribute = glutils::glAttribLocation(gl, m_program, "coord");
    m_textureUniform = glutils::glUniformLocation(gl, m_program, "tex");
    m_colourUniform = glutils::glUniformLocation(gl, m_program, "color");
    if (m_coordAttribute == -1 || m_textureUniform == -1 || m_colourUniform == -1) {
        SYS_LOG(debug) << "GLText ERROR: Uniforms failed:" << m_coordAttribute << " " << m_textureUniform << " "
                       << m_colourUniform;
        return;
    }
    m_mvMatrixUniform = glutils::glUniformLocation(gl, m_program, "modelViewMatrix");
    m_projMatrixUniform = glutils::glUniformLocation(gl, m_program, "projMatrix");
    if (m_mvMatrixUniform == -1 || m_projMatrixUniform == -1) {
        SYS_LOG(debug) << "GLText ERROR: Matrix Uniforms failed:" << m_mvMatrixUniform << " " << m_projMatrixUniform;
        return;
    }
    if (m_vbo == 0)
        gl->glGenBuffers(1, &m_vbo);
    if (m_vbo == 0) {
        SYS_LOG(debug) << "GLText ERROR: VBO creation failed.";
        return;
    }
    if (m_allowCaching && m_cachedGlyphTexture == 0)
        createCache(gl);
}

// Needs the context that owns the objects to be current. Names go back to 0 so that initialiseGL
// makes new objects. Advances stay, because they hold widths and not places on a texture.
void GLText::cleanup(GLContext& gl)
{
    for (GLuint* texture : {&m_textureID, &m_cachedGlyphTexture}) {
        if (*texture != 0)
            gl->glDeleteTextures(1, texture);
        *texture = 0;
    }
    if (!m_glyphTextures.empty())
        gl->glDeleteTextures(static_cast<GLsizei>(m_glyphTextures.size()), m_glyphTextures.data());
    m_glyphTextures.clear();
    m_nextGlyphTexture = 0;
    if (m_vbo != 0)
        gl->glDeleteBuffers(1, &m_vbo);
    m_vbo = 0;
    m_boundTexture = 0;
    // The glyphs lived on the deleted texture.
    m_cachedGlyphMap.clear();
    m_freeGlyphSlots.clear();
}

void GLText::bindTexture(GLContext& gl, GLuint texture)
{
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    m_boundTexture = texture;
}

// Hands out textures in rotation, so that a glyph isn't overwritten by the one drawn right after
// it. The list normally grows by one per call up to 256; call 257 wraps through 256 % 256 = 0 and
// refills the first. If no texture could be made, m_textureID serves instead.
void GLText::bindNextGlyphTexture(GLContext& gl)
{
    if (m_nextGlyphTexture == m_glyphTextures.size() && m_glyphTextures.size() < kGlyphTexturesInTurn) {
        GLuint texture = 0;
        gl->glGenTextures(1, &texture);
        if (texture != 0) {
            bindTexture(gl, texture);
            setSampling(gl);
            m_glyphTextures.push_back(texture);
        }
    }
    if (m_glyphTextures.empty()) {
        bindTexture(gl, m_textureID);
        return;
    }
    // Must follow the empty check, as a modulo by size 0 is undefined. It also brings the index
    // back into the list when making a new texture failed.
    m_nextGlyphTexture %= m_glyphTextures.size();
    bindTexture(gl, m_glyphTextures[m_nextGlyphTexture++]);
}

// Sets the texture bound at the moment, so bind first. Nearest filtering keeps the hard edges of
// monochrome glyphs, and clamping stops a quad's border from picking up the opposite edge.
void GLText::setSampling(GLContext& gl)
{
    const GLint filter = m_monochrome ? GL_NEAREST : GL_LINEAR;
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// A load overwrites the face's one glyph slot. Callers must take the bitmap, offsets and advance
// from it before loading another character.
bool GLText::loadGlyph(ushort character, bool render, bool monochrome)
{
    if (!m_face->loaded())
        return false;
    return FT_Load_Char(m_face->face(), character, loadFlags(render, monochrome)) == 0;
}

// Measures a character once and then answers from the map. A failed load isn't stored: it returns
// a shared empty Advance, and the next call tries the font again.
const GLText::Advance& GLText::advanceOf(ushort character)
{
    auto it = m_cachedGlyphAdvance.find(character);
    if (it != m_cachedGlyphAdvance.end())
        return it->second;
    Advance advance;
    if (loadGlyph(character, false, false)) {
        advance.x = m_face->face()->glyph->advance.x;
        advance.y = m_face->face()->glyph->advance.y;
        return m_cachedGlyphAdvance[character] = advance;
    }
    static const Advance none;
    return none;
}

// Allocates the cache texture and divides it into slots but uploads no glyphs; cacheGlyph does
// that on first use. The loop loads the standard glyphs just to find the largest width and height
// and to store their advances. Zero filling keeps the unused space blank when linear filtering
// samples just beyond a glyph.
void GLText::createCache(GLContext& gl)
{
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glGenTextures(1, &m_cachedGlyphTexture);
    bindTexture(gl, m_cachedGlyphTexture);
    setSampling(gl);
    const std::vector<std::uint8_t> zeros(kGlyphCacheSize * kGlyphCacheSize, 0);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, kGlyphCacheSize, kGlyphCacheSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     zeros.data());
    bindTexture(gl, 0);

    int largestWidth = 0;
    int largestHeight = 0;
    for (ushort c = kFirstStandard; c <= kLastStandard; ++c) {
        if (!loadGlyph(c, true, false))
            continue;
        const FT_GlyphSlot glyph = m_face->face()->glyph;
        m_cachedGlyphAdvance[c] = Advance{glyph->advance.x, glyph->advance.y};
        largestWidth = qMax(largestWidth, static_cast<int>(glyph->bitmap.width));
        largestHeight = qMax(largestHeight, static_cast<int>(glyph->bitmap.rows));
    }
    m_freeGlyphSlots = makeCacheSlots(largestWidth, largestHeight);
}

// Copies the bitmap now in the face's slot to the bound texture. With whole set it replaces the
// texture's storage with one of the glyph's size and ignores x and y; otherwise it writes in place
// at x, y. A blank glyph such as the space has no pixels, so the partial write is skipped, yet the
// counter still rises.
void GLText::uploadGlyphBitmap(GLContext& gl, int x, int y, bool whole)
{
    const FT_Bitmap& bitmap = m_face->face()->glyph->bitmap;
    const std::vector<std::uint8_t> pixels = glyphPixels(bitmap);
    const auto width = static_cast<GLsizei>(bitmap.width);
    const auto rows = static_cast<GLsizei>(bitmap.rows);
    // The glyph's rows lie tight, whatever another renderer left the context's unpacking at.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (whole)
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, rows, 0, GL_RED, GL_UNSIGNED_BYTE,
                         pixels.empty() ? nullptr : pixels.data());
    else if (!pixels.empty())
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, rows, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    ++m_glyphUploads;
}

// Puts one glyph into the last free slot. It returns false, with the slot still free, when the
// glyph can't be loaded or is too large. Slots aren't taken back while drawing, so once they run
// out new characters go through the uncached paths.
bool GLText::cacheGlyph(GLContext& gl, ushort character)
{
    if (m_freeGlyphSlots.empty() || !loadGlyph(character, true, m_monochrome))
        return false;
    const FT_GlyphSlot glyph = m_face->face()->glyph;
    GlyphData slot = m_freeGlyphSlots.back();
    // A glyph larger than the standard ones would spill into its neighbours.
    if (glyph->bitmap.width > slot.width || glyph->bitmap.rows > slot.height)
        return false;
    m_freeGlyphSlots.pop_back();
    if (m_boundTexture != m_cachedGlyphTexture)
        bindTexture(gl, m_cachedGlyphTexture);
    uploadGlyphBitmap(gl, slot.loc.x(), slot.loc.y(), false);
    // The slot shrinks to the glyph's real size, so that the quad covers just its pixels. On a
    // cache 1000 texels wide, for example, a glyph 10 wide that starts at u = 0.2 would end at
    // 0.21.
    slot.width = static_cast<float>(glyph->bitmap.width);
    slot.height = static_cast<float>(glyph->bitmap.rows);
    slot.u[1] = slot.u[0] + slot.width / kGlyphCacheSize;
    slot.v[1] = slot.v[0] + slot.height / kGlyphCacheSize;
    slot.bitmap_left = static_cast<float>(glyph->bitmap_left);
    slot.bitmap_top = static_cast<float>(glyph->bitmap_top);
    // emplace keeps an advance that is already stored, so drawing steps by the same width that
    // alignment measured.
    m_cachedGlyphAdvance.emplace(character, Advance{glyph->advance.x, glyph->advance.y});
    m_cachedGlyphMap[character] = slot;
    return true;
}

// All or nothing: returns the number of characters to draw, or 0 when one can't be cached, and
// then the text must not be batched. Two lines of three characters give 6, as the line break needs
// no quad. Empty text gives 0 too, and the slower path then draws nothing. Glyphs cached before a
// failure stay cached.
int GLText::preloadGlyphs(GLContext& gl, const QString& text)
{
    if (!m_allowCaching || m_cachedGlyphTexture == 0)
        return 0;
    bindTexture(gl, m_cachedGlyphTexture);
    int count = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            continue;
        ++count;
        if (!m_cachedGlyphMap.count(c.unicode()) && !cacheGlyph(gl, c.unicode()))
            return 0;
    }
    return count;
}

// FreeType advances count 64ths of a pixel, and the shift cuts them to whole pixels before
// scaling. Advances of 640 and 710 at scale 0.5 give (10 + 11) * 0.5 = 10.5. The height comes from
// the font size alone.
void GLText::getWidthAndHeight(const QString& text, float scale, float& width, float& height)
{
    height = static_cast<float>(m_fontsize) * scale;
    width = 0.0f;
    for (const QChar c : text)
        width += static_cast<float>(advanceOf(c.unicode()).x >> 6) * scale;
}

// Gives the shift from the anchor to the start of the baseline, with y pointing up. Text 100 wide
// and 20 high, centred both ways, starts at (-50, -10); aligned to the top it starts 20 below the
// anchor. Left and bottom need no shift. If both bits are set, centre wins over right and top over
// vertical centre.
QPointF GLText::alignedOrigin(const QString& text, int alignment, float scale)
{
    float width = 0.0f;
    float height = 0.0f;
    getWidthAndHeight(text, scale, width, height);
    QPointF origin;
    if (alignment & Qt::AlignHCenter)
        origin.rx() -= width / 2.0f;
    else if (alignment & Qt::AlignRight)
        origin.rx() -= width;
    if (alignment & Qt::AlignTop)
        origin.ry() -= height;
    else if (alignment & Qt::AlignVCenter)
        origin.ry() -= height / 2.0f;
    return origin;
}

// Sets up the state that the quads of one text share; pair it with endDraw. Uniform calls act on
// the program in use, so glUseProgram comes first. m_colour is read here, so a change counts from
// the next text.
void GLText::beginDraw(GLContext& gl, const QMatrix4x4& modelView, const QMatrix4x4& projection)
{
    gl->glUseProgram(m_program);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glUniform4f(m_colourUniform, float(m_colour.redF()), float(m_colour.greenF()), float(m_colour.blueF()),
                    float(m_colour.alphaF()));
    gl->glUniformMatrix4fv(m_mvMatrixUniform, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(m_projMatrixUniform, 1, GL_FALSE, projection.constData());
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const auto coord = static_cast<GLuint>(m_coordAttribute);
    gl->glEnableVertexAttribArray(coord);
    // A vertex is four floats, x, y, u and v, packed tight. The pointer takes the buffer bound at
    // this moment, so glBindBuffer must come before; later glBufferData calls refill that same
    // buffer and need no new pointer.
    gl->glVertexAttribPointer(coord, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glUniform1i(m_textureUniform, 0);
}

void GLText::endDraw(GLContext& gl)
{
    gl->glDisableVertexAttribArray(static_cast<GLuint>(m_coordAttribute));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Unbinding through bindTexture keeps m_boundTexture true, so the next text doesn't skip a
    // bind it needs.
    bindTexture(gl, 0);
    gl->glUseProgram(0);
    gl->glDisable(GL_BLEND);
}

// Lays the text out on the CPU and draws it with a single call. Use it only after preloadGlyphs
// returned count for the same text, because the map lookup below would otherwise insert an empty
// glyph.
void GLText::drawBatch(GLContext& gl, const QString& text, QPointF origin, float scale, bool snap, int count)
{
    std::vector<GLfloat> vertices;
    // Two triangles of three vertices with four floats make 24 floats a character, so 10
    // characters reserve 240.
    vertices.reserve(static_cast<std::size_t>(count) * 24);
    float x = static_cast<float>(origin.x());
    float y = static_cast<float>(origin.y());
    const float lineHeight = static_cast<float>(m_fontsize) * scale;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            x = static_cast<float>(origin.x());
            y -= lineHeight;
            continue;
        }
        const GlyphData& g = m_cachedGlyphMap[c.unicode()];
        float x2 = x + g.bitmap_left * scale;
        float y2 = -y - g.bitmap_top * scale;
        // Whole pixel corners keep flat text sharp. y2 is negated, so floor moves the top edge up:
        // y2 = -10.5 becomes -11 and the edge is drawn at 11.
        if (snap) {
            x2 = std::floor(x2);
            y2 = std::floor(y2);
        }
        const float w = g.width * scale;
        const float h = g.height * scale;
        const GLfloat quad[] = {x2,     -y2,     g.u[0], g.v[0], x2 + w, -y2,     g.u[1], g.v[0],
                                x2,     -y2 - h, g.u[0], g.v[1], x2,     -y2 - h, g.u[0], g.v[1],
                                x2 + w, -y2,     g.u[1], g.v[0], x2 + w, -y2 - h, g.u[1], g.v[1]};
        vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
        const Advance& advance = advanceOf(c.unicode());
        x += static_cast<float>(advance.x >> 6) * scale;
        y += static_cast<float>(advance.y >> 6) * scale;
    }
    bindTexture(gl, m_cachedGlyphTexture);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GLfloat)), vertices.data(),
                     GL_DYNAMIC_DRAW);
    gl->glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 4));
}

// Adds a text to a batch that drawTextBatch later draws in one call. The placement is worked into
// the corners here, because the texts of a batch share one model view matrix; of the result x and
// y are kept. A text that can't be cached makes the batch unusable, and later calls return at
// once. An empty text adds nothing and leaves a ready batch usable.
void GLText::appendToBatch(GLContext& gl, TextBatch& batch, const QString& text, const QMatrix4x4& placement,
                           int alignment, float scale)
{
    if (!batch.usable)
        return;
    if (!ready() || !m_face->loaded() || preloadGlyphs(gl, text) == 0) {
        batch.usable = text.isEmpty() && ready();
        return;
    }
    const QPointF origin = alignedOrigin(text, alignment, scale);
    float x = static_cast<float>(origin.x());
    float y = static_cast<float>(origin.y());
    const float lineHeight = static_cast<float>(m_fontsize) * scale;
    const auto corner = [&](float cx, float cy, float u, float v) {
        const QVector3D p = placement.map(QVector3D(cx, cy, 0.0f));
        batch.vertices.insert(batch.vertices.end(), {p.x(), p.y(), u, v});
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            x = static_cast<float>(origin.x());
            y -= lineHeight;
            continue;
        }
        const GlyphData& g = m_cachedGlyphMap[c.unicode()];
        // As drawBatch lays a glyph: its top left at (x2, -y2) with y up.
        const float x2 = x + g.bitmap_left * scale;
        const float top = y + g.bitmap_top * scale;
        const float w = g.width * scale;
        const float h = g.height * scale;
        corner(x2, top, g.u[0], g.v[0]);
        corner(x2 + w, top, g.u[1], g.v[0]);
        corner(x2, top - h, g.u[0], g.v[1]);
        corner(x2, top - h, g.u[0], g.v[1]);
        corner(x2 + w, top, g.u[1], g.v[0]);
        corner(x2 + w, top - h, g.u[1], g.v[1]);
        const Advance& advance = advanceOf(c.unicode());
        x += static_cast<float>(advance.x >> 6) * scale;
        y += static_cast<float>(advance.y >> 6) * scale;
    }
}

// Draws with the colour set now, not the one set when the texts were added. The vertices hold
// places on the cache texture, so a batch filled before cleanup must be filled again after it.
void GLText::drawTextBatch(GLContext& gl, const TextBatch& batch, const QMatrix4x4& modelView,
                           const QMatrix4x4& projection)
{
    if (!ready() || !batch.usable || batch.vertices.empty() || m_cachedGlyphTexture == 0)
        return;
    beginDraw(gl, modelView, projection);
    bindTexture(gl, m_cachedGlyphTexture);
    gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(GLfloat)),
                     batch.vertices.data(), GL_DYNAMIC_DRAW);
    gl->glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices.size() / 4));
    endDraw(gl);
}

// Draws one glyph from the bound texture, between beginDraw and endDraw. As a strip it needs four
// corners, where the separate triangles of drawBatch need six.
void GLText::drawQuad(GLContext& gl, float x2, float y2, float w, float h, const GlyphData& g)
{
    const GLfloat quad[] = {x2,     -y2,     g.u[0], g.v[0], x2 + w, -y2,     g.u[1], g.v[0],
                            x2,     -y2 - h, g.u[0], g.v[1], x2 + w, -y2 - h, g.u[1], g.v[1]};
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_DYNAMIC_DRAW);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Draws a scene text that preloadGlyphs couldn't fully cache, uploading glyph after glyph.
// Positions stay unrounded, as the matrices decide where the pixels fall. A character the font
// can't load is skipped without moving on.
void GLText::drawUncached3D(GLContext& gl, const QString& text, QPointF origin, float scale)
{
    float x = static_cast<float>(origin.x());
    float y = static_cast<float>(origin.y());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            x = static_cast<float>(origin.x());
            y -= static_cast<float>(m_fontsize) * scale;
            continue;
        }
        if (!loadGlyph(c.unicode(), true, false))
            continue;
        const FT_GlyphSlot glyph = m_face->face()->glyph;
        // Comes before the upload, which writes to whichever texture is bound.
        bindNextGlyphTexture(gl);
        uploadGlyphBitmap(gl, 0, 0, true);
        GlyphData whole;
        whole.u[1] = 1.0f;
        whole.v[1] = 1.0f;
        drawQuad(gl, x + glyph->bitmap_left * scale, -y - glyph->bitmap_top * scale,
                 static_cast<float>(glyph->bitmap.width) * scale, static_cast<float>(glyph->bitmap.rows) * scale,
                 whole);
        x += static_cast<float>(glyph->advance.x >> 6) * scale;
        y += static_cast<float>(glyph->advance.y >> 6) * scale;
    }
}

// Unlike the 3D path, this one still takes single glyphs from the cache, or adds them, and uses a
// texture in turn for the rest. Corners are rounded as in drawBatch, so both ways of drawing place
// a glyph alike.
void GLText::drawUncached2D(GLContext& gl, const QString& text, QPointF origin, float scale)
{
    float x = static_cast<float>(origin.x());
    float y = static_cast<float>(origin.y());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            x = static_cast<float>(origin.x());
            y -= static_cast<float>(m_fontsize) * scale;
            continue;
        }
        const ushort code = c.unicode();
        GlyphData glyph;
        if (m_allowCaching && (m_cachedGlyphMap.count(code) || cacheGlyph(gl, code))) {
            glyph = m_cachedGlyphMap[code];
            // A glyph drawn from another texture just before leaves that one bound. Comparing
            // first spares the bind within a run of cached glyphs.
            if (m_boundTexture != m_cachedGlyphTexture)
                bindTexture(gl, m_cachedGlyphTexture);
        } else {
            bindNextGlyphTexture(gl);
            if (loadGlyph(code, true, m_monochrome)) {
                const FT_GlyphSlot slot = m_face->face()->glyph;
                m_cachedGlyphAdvance.emplace(code, Advance{slot->advance.x, slot->advance.y});
                uploadGlyphBitmap(gl, 0, 0, true);
                glyph.u[1] = 1.0f;
                glyph.v[1] = 1.0f;
                glyph.width = static_cast<float>(slot->bitmap.width);
                glyph.height = static_cast<float>(slot->bitmap.rows);
                glyph.bitmap_left = static_cast<float>(slot->bitmap_left);
                glyph.bitmap_top = static_cast<float>(slot->bitmap_top);
            } else {
                // Stores an empty advance, if none is there, so that advanceOf below doesn't load
                // the failing character again.
                m_cachedGlyphAdvance.emplace(code, Advance{});
            }
        }
        drawQuad(gl, std::floor(x + glyph.bitmap_left * scale), std::floor(-y - glyph.bitmap_top * scale),
                 glyph.width * scale, glyph.height * scale, glyph);
        const Advance& advance = advanceOf(code);
        x += static_cast<float>(advance.x >> 6) * scale;
        y += static_cast<float>(advance.y >> 6) * scale;
    }
}

// The model matrix acts on the text first, then the camera. The fallback is chosen for the whole
// string: one glyph that can't be cached sends all of them through drawUncached3D.
void GLText::draw(GLContext& gl, const QString& text, const QMatrix4x4& cameraMatrix,
                  const QMatrix4x4& projectionMatrix, const QMatrix4x4& modelMatrix, int alignment, float scale)
{
    if (!ready() || !m_face->loaded())
        return;
    beginDraw(gl, cameraMatrix * modelMatrix, projectionMatrix);
    const QPointF origin = alignedOrigin(text, alignment, scale);
    const int count = preloadGlyphs(gl, text);
    if (count > 0)
        drawBatch(gl, text, origin, scale, false, count);
    else
        drawUncached3D(gl, text, origin, scale);
    endDraw(gl);
}

void GLText::draw(GLContext& gl, const QString& text, const QMatrix4x4& modelMatrix, int alignment, float scale)
{
    draw(gl, text, gl.m_camera, gl.m_projection, modelMatrix, alignment, scale);
}

// The image matrix acts after the camera, so it changes the finished view and not the text's own
// place in the scene.
void GLText::draw(GLContext& gl, const QString& text, const QMatrix4x4& modelMatrix, const QMatrix4x4& imageMatrix,
                  int alignment, float scale)
{
    draw(gl, text, imageMatrix * gl.m_camera, gl.m_projection, modelMatrix, alignment, scale);
}

void GLText::drawDepthRange(GLContext& gl, const QString& text, const QMatrix4x4& modelMatrix, int alignment,
                            float scale, QVector2D depthRange)
{
    const float factor = depthFadeFactor(gl.m_camera(2, 3), depthRange);
    const QColor colour = m_colour;
    if (colour.alphaF() * factor <= 0.0)
        return;
    m_colour.setAlphaF(qBound(0.0, colour.alphaF() * factor, 1.0));
    draw(gl, text, modelMatrix, alignment, scale * factor);
    m_colour = colour;
}

// Draws in viewport pixels with the origin at the bottom left and y up, so in a viewport 800 wide
// x = 400 is the middle. The depth test is off meanwhile, so that the scene can't hide the text,
// and on when it returns.
void GLText::draw2D(GLContext& gl, const QString& text, QPointF pos, int alignment, float scale)
{
    if (!ready() || !m_face->loaded())
        return;
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    QMatrix4x4 projection;
    projection.ortho(0.0f, static_cast<float>(viewport[2]), 0.0f, static_cast<float>(viewport[3]), -1.0f, 1.0f);
    gl->glDisable(GL_DEPTH_TEST);
    beginDraw(gl, QMatrix4x4(), projection);
    bindTexture(gl, m_allowCaching && m_cachedGlyphTexture ? m_cachedGlyphTexture : m_textureID);
    const QPointF origin = pos + alignedOrigin(text, alignment, scale);
    const int count = preloadGlyphs(gl, text);
    if (count > 0)
        drawBatch(gl, text, origin, scale, true, count);
    else
        drawUncached2D(gl, text, origin, scale);
    endDraw(gl);
    gl->glEnable(GL_DEPTH_TEST);
}

} // namespace opengl
