// What the shipped programs draw: one full-view quad through a program, with
// small textures whose values are chosen so the pixel read back shows the
// rule that the program applied.

#include "opengl/shaders/ShaderMgr.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <QMatrix4x4>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <vector>

namespace opengl {
namespace {

// Gives each test its own offscreen context and a list of the textures it made. A test fills
// texture units, sets the program's uniforms and compares the one pixel that draw() returns with
// the expected colour.
class ShaderOutput : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. TearDown still runs, but the list is
    // then empty, so it makes no GL call.
    void SetUp() override { ASSERT_TRUE(offscreen.valid()); }
    void TearDown() override
    {
        // googletest runs this before the members are destroyed, so the context still exists when
        // the textures are deleted.
        for (GLuint texture : textures)
            gl()->glDeleteTextures(1, &texture);
    }

    GLContext& gl() { return offscreen.gl(); }

    // A texture of RGBA bytes on a unit, nearest filtering.
    GLuint texture(int unit, int width, const std::vector<uchar>& rgba)
    {
        GLuint id = 0;
        gl()->glActiveTexture(GL_TEXTURE0 + unit);
        gl()->glGenTextures(1, &id);
        gl()->glBindTexture(GL_TEXTURE_2D, id);
        // Only one mipmap level is uploaded, and the default minifying filter needs a full chain.
        // Nearest also keeps neighbouring palette entries from mixing.
        gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl()->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl()->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl()->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        gl()->glActiveTexture(GL_TEXTURE0);
        textures.push_back(id);
        return id;
    }

    // A palette whose entry i is (i, 255 - i, 0): the red of a pixel is the
    // index the program looked up.
    void palette(int unit)
    {
        // A nearest lookup at 100/255 lands at 100.39 of 256 texels, so it reads entry 100 and
        // gives red 100. Blue is 0 in each entry, which tells a drawn pixel from the blue
        // background.
        std::vector<uchar> rgba;
        for (int i = 0; i < 256; ++i)
            rgba.insert(rgba.end(), {uchar(i), uchar(255 - i), 0, 255});
        texture(unit, 256, rgba);
    }

    void uniform(GLuint program, const char* name, float value)
    {
        // Sets a uniform of the program in use, so glUseProgram must come first. A name the
        // program lacks gives location -1, which GL ignores, so one list of uniforms serves
        // several programs.
        gl()->glUniform1f(gl()->glGetUniformLocation(program, name), value);
    }

    // Draws the quad over the whole view with identity matrices and returns
    // the pixel in its middle; the view is cleared to blue first.
    QColor draw(GLuint program, const char* position, const char* texCoord)
    {
        offscreen.begin(Qt::blue);
        gl()->glUseProgram(program);
        const QMatrix4x4 identity;
        for (const char* matrix : {"projMatrix", "modelViewMatrix"})
            gl()->glUniformMatrix4fv(gl()->glGetUniformLocation(program, matrix), 1, GL_FALSE, identity.constData());
        // With identity matrices the corners at -1 and 1 reach the edges of the view. The order
        // suits a strip: two triangles that share a diagonal.
        const float positions[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        const float coordinates[] = {0, 0, 1, 0, 0, 1, 1, 1};
        const GLint p = gl()->glGetAttribLocation(program, position);
        const GLint t = gl()->glGetAttribLocation(program, texCoord);
        // EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns one.
        EXPECT_GE(p, 0);
        EXPECT_GE(t, 0);
        gl()->glEnableVertexAttribArray(GLuint(p));
        // GL reads this local array at the draw call, so the draw must come before the function
        // returns, with no array buffer bound.
        gl()->glVertexAttribPointer(GLuint(p), 3, GL_FLOAT, GL_FALSE, 0, positions);
        gl()->glEnableVertexAttribArray(GLuint(t));
        gl()->glVertexAttribPointer(GLuint(t), 2, GL_FLOAT, GL_FALSE, 0, coordinates);
        gl()->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl()->glDisableVertexAttribArray(GLuint(p));
        gl()->glDisableVertexAttribArray(GLuint(t));
        gl()->glUseProgram(0);
        const QImage image = offscreen.read();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    test::OffscreenGL offscreen;
    std::vector<GLuint> textures;
};

TEST_F(ShaderOutput, SonarSamplesGoThroughTheDynamicRangeGainAndPalette)
{
    struct Case {
        const char* what;
        uchar sample;
        float minimum, maximum, gain;
        bool leftOut;   // the zoom area covers the pixel
        int red;        // -1: nothing drawn, the background shows
    };
    // The expected red is the sample times 255 / maximum times the gain: 100 * 255 / 200 = 127.5,
    // so 128, and 200 * 0.5 = 100. The minimum is a threshold that gives 0 below it; it is not
    // subtracted, or the third case would give about 121.
    const std::vector<Case> cases = {
        {"plain", 100, 10, 255, 1, false, 100},
        {"below the minimum", 100, 120, 255, 1, false, 0},
        {"stretched to the maximum", 100, 10, 200, 1, false, 128},
        {"maximum 0 does not stretch", 100, 0, 0, 1, false, 100},
        {"half gain", 200, 0, 255, 0.5f, false, 100},
        {"inside the zoom area", 100, 10, 255, 1, true, -1},
    };
    for (const char* name : {"default_sonar", "mechanical_sonar", "combined_freq_sonar"}) {
        const GLuint program = ShaderMgr::getProgram(name, gl());
        ASSERT_NE(program, 0u) << name;
        // A location of -1 means the program has no zoom area, so the case that needs one is
        // skipped for it.
        const bool hasArea = gl()->glGetUniformLocation(program, "areaMin") >= 0;
        for (const Case& c : cases) {
            if (c.leftOut && !hasArea)
                continue;
            texture(1, 1, {c.sample, 0, 0, 255});
            palette(0);
            gl()->glUseProgram(program);
            gl()->glUniform1i(gl()->glGetUniformLocation(program, "paletteTexture"), 0);
            gl()->glUniform1i(gl()->glGetUniformLocation(program, "sonarTexture"), 1);
            // Both sonar samplers read unit 1 and so the same sample; a program without this one
            // ignores the call.
            gl()->glUniform1i(gl()->glGetUniformLocation(program, "hiFreqTexture"), 1);
            uniform(program, "dynamicMinimum", c.minimum);
            uniform(program, "dynamicMaximum", c.maximum);
            uniform(program, "gain", c.gain);
            uniform(program, "alpha", 1.0f);
            // Beyond the blend band the low frequency shows.
            uniform(program, "blendDist", 0.0f);
            uniform(program, "blendRegionSize", 0.0f);
            // An area from 0 to 0 is empty; from 0 to 1 it spans the whole texture, the middle
            // pixel included.
            const float area = c.leftOut ? 1.0f : 0.0f;
            gl()->glUniform2f(gl()->glGetUniformLocation(program, "areaMin"), 0.0f, 0.0f);
            gl()->glUniform2f(gl()->glGetUniformLocation(program, "areaMax"), area, area);
            const QColor pixel = draw(program, "position", "texCoord");
            if (c.red < 0) {
                EXPECT_EQ(pixel, QColor(Qt::blue)) << name << ": " << c.what;
            } else {
                EXPECT_NEAR(pixel.red(), c.red, 2) << name << ": " << c.what;
                EXPECT_EQ(pixel.blue(), 0) << name << ": " << c.what;
            }
        }
    }
}

TEST_F(ShaderOutput, TexturedQuadsLeaveTransparentTexelsOutAndTint)
{
    struct Case {
        const char* program;
        std::vector<uchar> texel;
        QColor colour;
        QColor expected;   // blue: the texel was left out
    };
    // The tint multiplies channel by channel: (200, 100, 50) with green leaves (0, 100, 0). The
    // greyscale case shows the usual weight of red, 0.299 * 255 = 76. A texel with alpha 0 expects
    // the blue of the cleared view.
    const std::vector<Case> cases = {
        {"basic_texture_3d", {200, 100, 50, 255}, QColor(255, 255, 255), QColor(200, 100, 50)},
        {"basic_texture_3d", {200, 100, 50, 255}, QColor(0, 255, 0), QColor(0, 100, 0)},
        {"basic_texture_3d", {200, 100, 50, 0}, QColor(255, 255, 255), QColor(Qt::blue)},
        {"greyscale_3d", {255, 0, 0, 255}, QColor(255, 255, 255), QColor(76, 76, 76)},
        // A unit icon: the grey rim takes the unit colour, the yellow number turns white.
        {"zephalnav_trail", {128, 77, 128, 255}, QColor(255, 0, 0), QColor(128, 0, 0)},
        {"zephalnav_trail", {255, 255, 0, 255}, QColor(255, 0, 0), QColor(255, 255, 255)},
        {"zephalnav_trail", {255, 255, 255, 0}, QColor(255, 0, 0), QColor(Qt::blue)},
    };
    for (const Case& c : cases) {
        const GLuint program = ShaderMgr::getProgram(c.program, gl());
        ASSERT_NE(program, 0u) << c.program;
        texture(0, 1, c.texel);
        gl()->glUseProgram(program);
        gl()->glUniform1i(gl()->glGetUniformLocation(program, "tex"), 0);
        gl()->glUniform4f(gl()->glGetUniformLocation(program, "colour"), float(c.colour.redF()),
                          float(c.colour.greenF()), float(c.colour.blueF()), 1.0f);
        const QColor pixel = draw(program, "position", "texCoord");
        // Several cases share a program, so the message adds the expected colour to tell them
        // apart.
        EXPECT_NEAR(pixel.red(), c.expected.red(), 2) << c.program << " " << c.expected.name().toStdString();
        EXPECT_NEAR(pixel.green(), c.expected.green(), 2) << c.program << " " << c.expected.name().toStdString();
        EXPECT_NEAR(pixel.blue(), c.expected.blue(), 2) << c.program << " " << c.expected.name().toStdString();
    }
}

} // namespace
} // namespace opengl
