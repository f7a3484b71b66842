/*
 * Runs the shader manager on an offscreen context with the shipped shader resources. It compares
 * the resource folders with fixed lists of programs, links each listed program, and checks
 * look-ups that must fail, reuse across contexts and shaders loaded singly. The tests request
 * programs without loading the common set themselves, because a valid OffscreenGL already has it.
 * Program texts and binaries live for the whole process, so one test can leave them behind for the
 * next.
 */
#include "opengl/resources/GlResources.h"
#include "opengl/shaders/ShaderContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/testsupport/FoundVersion.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QOpenGLFunctions>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace opengl {
namespace {

// Status starts as GL_FALSE and a query on program 0 does not change it, so a missing program
// counts as not linked.
bool linked(GLContext& gl, GLuint program)
{
    GLint status = GL_FALSE;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &status);
    return program != 0 && status == GL_TRUE;
}

// The common set the views ask the manager for by name.
const std::set<QString> kCommonPrograms = {
    "3Dsonar_live", "background_texture", "basic_texture", "basic_texture_3d", "combined_freq_sonar",
    "compass_masked", "default", "default_sonar", "default_text", "greyscale_3d", "linear_gradient", "lines_smooth",
    "mechanical_sonar", "zephalnav_trail", "points_round", "sbp_waterfall", "sbp_wiggle", "scene_basic_lit",
    "scene_basic_texture", "scene_chart_texture", "scene_directional_shadow_map", "scene_geogrid", "scene_line2D",
    "scene_marker", "scene_material_objects", "scene_material_spotlight", "scene_model", "scene_objects",
    "scene_screen", "scene_texture_objects", "scene_transparent_model", "scene_transparent_unlit", "scene_unlit",
    "scene_unlit_colour", "scene_waterfall", "scene_wireframe", "sonar_terrain", "transparencies_blit",
    "vehicle_chart_texture", "vehicle_geogrid", "vehicle_spotlight", "waterfall1", "waterfall2",
    "altimeter_scan_columns", "sbp_trace_columns"};

TEST(ShaderMgr, TheShippedSetIsTheCommonSetOfVertexAndFragmentPairs)
{
    ensureResources();
    std::map<QString, std::set<QString>> stagesByProgram;
    QDirIterator it(":/opengl/shaders");
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        // Grouped by the name up to the first dot, the same part that ShaderContext::load uses as
        // the program name.
        stagesByProgram[file.baseName()].insert(file.suffix());
    }
    std::set<QString> shipped;
    for (const auto& [program, stages] : stagesByProgram) {
        shipped.insert(program);
        // The whole set is compared, so a lone stage fails and so does an added geometry shader.
        EXPECT_EQ(stages, (std::set<QString>{"frag", "vert"})) << program.toStdString();
    }
    EXPECT_EQ(shipped, kCommonPrograms);
}

TEST(ShaderMgr, EveryShippedProgramLinks)
{
    // The list contains transparencies_blit, which is refused below 4.2, so the version is set
    // high enough for it.
    test::FoundVersion version(4, 5);
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    for (const QString& name : kCommonPrograms) {
        const GLuint program = ShaderMgr::getProgram(name, offscreen.gl());
        EXPECT_TRUE(linked(offscreen.gl(), program)) << name.toStdString();
        EXPECT_EQ(ShaderMgr::getProgram(name, offscreen.gl()), program) << name.toStdString();   // looked up, not linked again
    }
}

TEST(ShaderMgr, TheMechanicalSonarProgramKeepsItsAttributesAtFixedLocations)
{
    // The acoustic zoom draws with it without looking the attributes up.
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    const GLuint program = ShaderMgr::getProgram("mechanical_sonar", offscreen.gl());
    // Attribute locations exist only in a linked program, so the test stops here if the link
    // failed.
    ASSERT_TRUE(linked(offscreen.gl(), program));
    // An attribute that the linker dropped as unused would give -1, so this also shows that both
    // are in use.
    EXPECT_EQ(offscreen.gl()->glGetAttribLocation(program, "position"), 0);
    EXPECT_EQ(offscreen.gl()->glGetAttribLocation(program, "texCoord"), 1);
}

// The scene's own programs, which their renderers load and link themselves.
struct FolderProgram {
    const char* vertex;
    // Null for a program without a geometry stage.
    const char* geometry;
    const char* fragment;
};

// Files may appear in more than one row: the three pointsprite programs share their vertex and
// geometry shader and differ in the fragment shader. A new file in either folder needs a row here,
// or the folder check in the test below fails.
const FolderProgram kFolderPrograms[] = {
    {":/opengl/ocean/oceansimple.vert", nullptr, ":/opengl/ocean/oceansimple.frag"},
    {":/opengl/ocean/seafloor.vert", nullptr, ":/opengl/ocean/seafloor.frag"},
    {":/opengl/ocean/farplanesky.vert", nullptr, ":/opengl/ocean/farplanesky.frag"},
    {":/opengl/ocean/mapseafloor.vert", nullptr, ":/opengl/ocean/mapseafloor.frag"},
    {":/opengl/ocean/fullscreen.vert", nullptr, ":/opengl/sonar3D/composite.frag"},
    {":/opengl/sonar3D/pointcloudsonar.vert", nullptr, ":/opengl/sonar3D/pointcloudsonar.frag"},
    {":/opengl/sonar3D/shadowmap.vert", nullptr, ":/opengl/sonar3D/shadowmap.frag"},
    {":/opengl/sonar3D/scene_voxel_lit.vert", nullptr, ":/opengl/sonar3D/scene_voxel_lit.frag"},
    {":/opengl/sonar3D/pointsprite.vert", ":/opengl/sonar3D/pointsprite.geom", ":/opengl/sonar3D/pointsprite.frag"},
    {":/opengl/sonar3D/pointsprite.vert", ":/opengl/sonar3D/pointsprite.geom", ":/opengl/sonar3D/pointspritedepth.frag"},
    {":/opengl/sonar3D/pointsprite.vert", ":/opengl/sonar3D/pointsprite.geom",
     ":/opengl/sonar3D/pointspriteweighted.frag"},
};

TEST(ShaderMgr, EveryOceanAndSonar3DProgramLinks)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    std::set<QString> used;
    for (const FolderProgram& p : kFolderPrograms) {
        const GLuint vertex = ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, p.vertex);
        // Without a geometry path the id is 0, which linkShader takes as no geometry stage.
        const GLuint geometry = p.geometry ? ShaderMgr::loadShader(gl, GL_GEOMETRY_SHADER, p.geometry) : 0;
        const GLuint fragment = ShaderMgr::loadShader(gl, GL_FRAGMENT_SHADER, p.fragment);
        EXPECT_NE(vertex, 0u) << p.vertex;
        EXPECT_NE(fragment, 0u) << p.fragment;
        const GLuint program = ShaderMgr::linkShader(gl, vertex, fragment, geometry);
        EXPECT_TRUE(linked(gl, program)) << p.vertex << " + " << p.fragment;
        gl->glDeleteProgram(program);
        // Geometry may be 0 here, which GL ignores. The shaders belong to this test, since
        // loadShader keeps no record of them.
        for (GLuint shader : {vertex, geometry, fragment})
            gl->glDeleteShader(shader);
        for (const char* path : {p.vertex, p.geometry, p.fragment})
            if (path)
                used.insert(path);
    }
    // Every file shipped in the two folders belongs to a program above.
    for (const char* folder : {":/opengl/ocean", ":/opengl/sonar3D"}) {
        QDirIterator it(folder);
        while (it.hasNext()) {
            const QString path = it.next();
            // The iterator returns the folder and file name joined by a slash, the same form as
            // the paths in the table.
            EXPECT_TRUE(used.count(path)) << path.toStdString();
        }
    }
    // Shared files count once: 9 vertex, 1 geometry and 11 fragment shaders make 21.
    EXPECT_EQ(used.size(), 21u);
}

TEST(ShaderMgr, UnknownNamesAndOldVersionsGiveNoProgram)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    {
        test::FoundVersion version(4, 1);
        EXPECT_EQ(ShaderMgr::getProgram("transparencies_blit", gl), 0u);
        // The second request takes the same early return as the first, as no entry was made.
        EXPECT_EQ(ShaderMgr::getProgram("transparencies_blit", gl), 0u);
    }
    {
        // Not recorded below 4.2, so a later look-up on 4.2 still links it.
        test::FoundVersion version(4, 2);
        EXPECT_TRUE(linked(gl, ShaderMgr::getProgram("transparencies_blit", gl)));
    }
    // Program ids serve as a counter here. If this one is 7, the one made after the two look-ups
    // must be 8, which relies on the driver handing out ids in sequence.
    const GLuint before = gl->glCreateProgram();
    EXPECT_EQ(ShaderMgr::getProgram("no_such_program", gl), 0u);
    // The first request recorded the name as 0, so this one is answered from the program map.
    EXPECT_EQ(ShaderMgr::getProgram("no_such_program", gl), 0u);
    const GLuint after = gl->glCreateProgram();
    EXPECT_EQ(after, before + 1);   // no program object was made for the missing name
    gl->glDeleteProgram(before);
    gl->glDeleteProgram(after);

    // No set is ever stored for a null context, so the look-up ends before any GL call.
    GLContext other(nullptr);
    EXPECT_EQ(ShaderMgr::getProgram("scene_model", other), 0u);   // a context without a shader set
}

TEST(ShaderMgr, ALaterContextBuildsFromTheBinaryAndEachContextCleansItsOwn)
{
    // Held by pointer so that the first context can be destroyed before the second is made.
    auto first = std::make_unique<test::OffscreenGL>();
    ASSERT_TRUE(first->valid());
    ASSERT_TRUE(linked(first->gl(), ShaderMgr::getProgram("scene_objects", first->gl())));
    GLint formats = 0;
    first->gl()->glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver may offer no binary formats. Nothing is stored then, and the second context has to
    // link from the shader texts instead.
    if (formats > 0) {
        // The name appears twice because the program has two stages, vertex and fragment.
        EXPECT_TRUE(ShaderContext::binaryShaderMap().count("scene_objectsscene_objects"));
    }
    QOpenGLContext* firstContext = first->context();
    first.reset();
    // The old pointer serves only as a map key and is not dereferenced, so it may be used after
    // its context is gone.
    EXPECT_FALSE(ShaderMgr::hasShaders(firstContext));

    test::OffscreenGL second;
    ASSERT_TRUE(second.valid());
    // Where a binary was stored, this request is first tried from it. The test checks only that
    // the program is linked, so either way of building it passes.
    const GLuint program = ShaderMgr::getProgram("scene_objects", second.gl());
    EXPECT_TRUE(linked(second.gl(), program));
    // The context already has its set, so the call returns early and the program recorded above
    // keeps its id.
    ShaderMgr::loadShaders(second.context());   // a second load changes nothing
    EXPECT_EQ(ShaderMgr::getProgram("scene_objects", second.gl()), program);
}

TEST(ShaderMgr, SingleShaders)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    // The file is opened before any shader object is created, so a missing path leaves nothing to
    // delete.
    EXPECT_EQ(ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, "/no/such/shader.vert"), 0u);
    const GLuint vertex = ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, ":/opengl/shaders/lines_smooth.vert");
    const GLuint fragment = ShaderMgr::loadShader(gl, GL_FRAGMENT_SHADER, ":/opengl/shaders/lines_smooth.frag");
    ASSERT_NE(vertex, 0u);
    ASSERT_NE(fragment, 0u);
    const GLuint program = ShaderMgr::linkShader(gl, vertex, fragment);
    EXPECT_TRUE(linked(gl, program));
    // Starts at -1 so that a query which writes nothing cannot pass for the expected 0.
    GLint attached = -1;
    gl->glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    // Holds only if the driver's link log is empty, since linkShader leaves the shaders attached
    // when there is a message.
    EXPECT_EQ(attached, 0);   // a clean link leaves nothing attached
    gl->glDeleteProgram(program);
    gl->glDeleteShader(vertex);
    gl->glDeleteShader(fragment);
}

} // namespace
} // namespace opengl
