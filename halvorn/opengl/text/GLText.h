#pragma once
// Text in an OpenGL view: FreeType glyphs drawn as textured quads, in world
// space or in viewport pixels. With caching allowed, glyphs are kept on one
// shared 128 x 128 texture and a string is drawn in one call. Owned by a
// renderer and called from its initialiseGL, paintGL and cleanup.

#include "opengl/text/GlyphLayout.h"

#include <QColor>
#include <QMatrix4x4>
#include <QPointF>
#include <QString>
#include <QVector2D>

#include <QtGui/qopengl.h>

#include <map>
#include <memory>
#include <vector>

namespace opengl {

struct GLContext;
class FontFace;

// Labels laid out once into one batch of glyph quads, each label at its own
// place in the batch's plane, and drawn in one call for as long as they
// stand: a view that redraws the same labels at every frame lays them out,
// and looks up their glyphs, only when they change.
struct TextBatch {
    std::vector<GLfloat> vertices;   // per glyph two triangles of (x, y, u, v)
    bool usable = true;              // false once a glyph could not be cached
    void clear()
    {
        vertices.clear();
        usable = true;
    }
};

class GLText {
public:
    GLText();
    ~GLText();
    GLText(const GLText&) = delete;
    GLText& operator=(const GLText&) = delete;

    // The font shipped with the program.
    static QString defaultFontName();

    void initialiseGL(GLContext& gl);
    // The file at fontPath, else the application's "fonts" folder, else the
    // program's resources (read from memory, nothing is written).
    void initialiseGL(GLContext& gl, const QString& fontPath);
    void cleanup(GLContext& gl);

    void draw(GLContext& gl, const QString& text, const QMatrix4x4& cameraMatrix, const QMatrix4x4& projectionMatrix,
              const QMatrix4x4& modelMatrix, int alignment, float scale);
    void draw(GLContext& gl, const QString& text, const QMatrix4x4& modelMatrix, int alignment, float scale);
    void draw(GLContext& gl, const QString& text, const QMatrix4x4& modelMatrix, const QMatrix4x4& imageMatrix,
              int alignment, float scale);
    void drawDepthRange(GLContext& gl, const QString& text, const QMatrix4x4& modelMatrix, int alignment, float scale,
                        QVector2D depthRange);
    // pos in viewport pixels, origin bottom-left.
    void draw2D(GLContext& gl, const QString& text, QPointF pos, int alignment, float scale);
    // With caching allowed: adds `text`, aligned and scaled as draw does, at
    // `placement` in the batch's plane (a move, turn or mirror within z = 0).
    // A glyph that cannot be cached leaves the batch unusable.
    void appendToBatch(GLContext& gl, TextBatch& batch, const QString& text, const QMatrix4x4& placement,
                       int alignment, float scale);
    // Draws a usable batch whose plane stands at `modelView`.
    void drawTextBatch(GLContext& gl, const TextBatch& batch, const QMatrix4x4& modelView,
                       const QMatrix4x4& projection);

    void setFontSize(unsigned int pixels) { m_fontsize = pixels; }
    unsigned int getFontSize() const { return m_fontsize; }
    void setColour(const QColor& colour) { m_colour = colour; }
    void setMonochrome(bool monochrome) { m_monochrome = monochrome; }
    void setAllowCaching(bool allow) { m_allowCaching = allow; }
    void getWidthAndHeight(const QString& text, float scale, float& width, float& height);

    bool ready() const { return m_program != 0 && m_textureID != 0; }
    std::size_t cachedGlyphCount() const { return m_cachedGlyphMap.size(); }
    int glyphUploads() const { return m_glyphUploads; }
    // The count of non-newline characters, 0 when one could not be cached.
    int preloadGlyphs(GLContext& gl, const QString& text);

private:
    struct Advance {
        long x = 0;   // 26.6 fixed point
        long y = 0;
    };
    QString resolveFont(const QString& fontPath, QByteArray& resourceBytes) const;
    void setSampling(GLContext& gl);
    void createCache(GLContext& gl);
    bool cacheGlyph(GLContext& gl, ushort character);
    bool loadGlyph(ushort character, bool render, bool monochrome);
    const Advance& advanceOf(ushort character);
    void uploadGlyphBitmap(GLContext& gl, int x, int y, bool whole);
    void beginDraw(GLContext& gl, const QMatrix4x4& modelView, const QMatrix4x4& projection);
    void endDraw(GLContext& gl);
    QPointF alignedOrigin(const QString& text, int alignment, float scale);
    void drawBatch(GLContext& gl, const QString& text, QPointF origin, float scale, bool snap, int count);
    void drawUncached3D(GLContext& gl, const QString& text, QPointF origin, float scale);
    void drawUncached2D(GLContext& gl, const QString& text, QPointF origin, float scale);
    void drawQuad(GLContext& gl, float x, float y, float w, float h, const GlyphData& glyph);
    void bindTexture(GLContext& gl, GLuint texture);
    void bindNextGlyphTexture(GLContext& gl);

    GLuint m_program = 0;
    GLuint m_textureID = 0;
    // Glyphs drawn one by one take these textures in turn: a texture that a
    // draw still in flight samples makes a software rasteriser finish that
    // draw before it can be filled again.
    std::vector<GLuint> m_glyphTextures;
    std::size_t m_nextGlyphTexture = 0;
    int m_textureUniform = 0;
    int m_coordAttribute = 0;
    int m_colourUniform = 0;
    int m_mvMatrixUniform = 0;
    int m_projMatrixUniform = 0;
    GLuint m_vbo = 0;
    std::unique_ptr<FontFace> m_face;
    unsigned int m_fontsize = 16;
    QColor m_colour{128, 128, 128, 255};
    bool m_monochrome = false;
    bool m_allowCaching = false;
    GLuint m_cachedGlyphTexture = 0;
    GLuint m_boundTexture = 0;
    std::map<ushort, GlyphData> m_cachedGlyphMap;
    std::vector<GlyphData> m_freeGlyphSlots;
    std::map<ushort, Advance> m_cachedGlyphAdvance;
    int m_glyphUploads = 0;
};

} // namespace opengl
