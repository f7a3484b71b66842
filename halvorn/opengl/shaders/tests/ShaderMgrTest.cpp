#include "opengl/shaders/ShaderContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/testsupport/FoundVersion.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <QOpenGLFunctions>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace opengl {
namespace {

bool linked(GLContext& gl, GLuint program)
{
    GLint status = GL_FALSE;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &status);
    return program != 0 && status == GL_TRUE;
}

TEST(ShaderMgr, EveryShippedProgramLinks)
{
    test::FoundVersion version(4, 5);
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    for (const char* name : {"background_texture", "basic_texture", "default_text", "lines_smooth", "points_round",
                             "scene_model", "scene_objects", "scene_transparent_model", "scene_transparent_unlit",
                             "transparencies_blit"}) {
        const GLuint program = ShaderMgr::getProgram(name, offscreen.gl());
        EXPECT_TRUE(linked(offscreen.gl(), program)) << name;
        EXPECT_EQ(ShaderMgr::getProgram(name, offscreen.gl()), program) << name;   // looked up, not linked again
    }
}

TEST(ShaderMgr, UnknownNamesAndOldVersionsGiveNoProgram)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    {
        test::FoundVersion version(4, 1);
        EXPECT_EQ(ShaderMgr::getProgram("transparencies_blit", gl), 0u);
        EXPECT_EQ(ShaderMgr::getProgram("transparencies_blit", gl), 0u);
    }
    {
        // Not recorded below 4.2, so a later look-up on 4.2 still links it.
        test::FoundVersion version(4, 2);
        EXPECT_TRUE(linked(gl, ShaderMgr::getProgram("transparencies_blit", gl)));
    }
    const GLuint before = gl->glCreateProgram();
    EXPECT_EQ(ShaderMgr::getProgram("no_such_program", gl), 0u);
    EXPECT_EQ(ShaderMgr::getProgram("no_such_program", gl), 0u);
    const GLuint after = gl->glCreateProgram();
    EXPECT_EQ(after, before + 1);   // no program object was made for the missing name
    gl->glDeleteProgram(before);
    gl->glDeleteProgram(after);

    GLContext other(nullptr);
    EXPECT_EQ(ShaderMgr::getProgram("scene_model", other), 0u);   // a context without a shader set
}

TEST(ShaderMgr, ALaterContextBuildsFromTheBinaryAndEachContextCleansItsOwn)
{
    auto first = std::make_unique<test::OffscreenGL>();
    ASSERT_TRUE(first->valid());
    ASSERT_TRUE(linked(first->gl(), ShaderMgr::getProgram("scene_objects", first->gl())));
    GLint formats = 0;
    first->gl()->glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats > 0)
        EXPECT_TRUE(ShaderContext::binaryShaderMap().count("scene_objectsscene_objects"));
    QOpenGLContext* firstContext = first->context();
    first.reset();
    EXPECT_FALSE(ShaderMgr::hasShaders(firstContext));

    test::OffscreenGL second;
    ASSERT_TRUE(second.valid());
    const GLuint program = ShaderMgr::getProgram("scene_objects", second.gl());
    EXPECT_TRUE(linked(second.gl(), program));
    ShaderMgr::loadShaders(second.context());   // a second load changes nothing
    EXPECT_EQ(ShaderMgr::getProgram("scene_objects", second.gl()), program);
}

TEST(ShaderMgr, SingleShaders)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    EXPECT_EQ(ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, "/no/such/shader.vert"), 0u);
    const GLuint vertex = ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, ":/opengl/shaders/lines_smooth.vert");
    const GLuint fragment = ShaderMgr::loadShader(gl, GL_FRAGMENT_SHADER, ":/opengl/shaders/lines_smooth.frag");
    ASSERT_NE(vertex, 0u);
    ASSERT_NE(fragment, 0u);
    const GLuint program = ShaderMgr::linkShader(gl, vertex, fragment);
    EXPECT_TRUE(linked(gl, program));
    GLint attached = -1;
    gl->glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0);   // a clean link leaves nothing attached
    gl->glDeleteProgram(program);
    gl->glDeleteShader(vertex);
    gl->glDeleteShader(fragment);
}

} // namespace
} // namespace opengl
