// The meshes on a real context: uploads, refusals, rebuilds, releases and
// what a model draws.

#include "opengl/scene/Icosphere.h"
#include "opengl/scene/Lights.h"
#include "opengl/scene/MarkerMeshes.h"
#include "opengl/scene/Solids.h"
#include "opengl/scene/Texture.h"
#include "opengl/scene/VellmoraMesh.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/testsupport/OffscreenGL.h"

#include "logger/Logger.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QTemporaryDir>

#include <boost/log/core.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace opengl {
namespace {

// Zero is ruled out first, as it is the id a mesh reports when it holds no buffer.
bool isBuffer(GLContext& gl, GLuint id) { return id != 0 && gl->glIsBuffer(id) == GL_TRUE; }

// A mesh built from arrays the test hands it.
class ArraysMesh : public Mesh {
public:
    // Hands the arrays to the inherited build, so a test can try to upload arrays that no builder
    // would produce.
    ArraysMesh(GLContext& gl, MeshArrays arrays) { build(gl, std::move(arrays)); }
};

// The ids are copied before the release because the getters report 0 afterwards, and the driver
// has to be asked about the old names.
TEST(MeshUpload, SolidsUploadOnceAndReleaseOnce)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    Torus torus(gl);
    ASSERT_TRUE(torus.created());
    EXPECT_EQ(torus.getVertexCount(), 1443u);
    const GLuint vertices = torus.vertexBuffer();
    const GLuint lines = torus.lineIndexBuffer();
    ASSERT_TRUE(isBuffer(gl, vertices));
    ASSERT_TRUE(isBuffer(gl, torus.indexBuffer()));
    ASSERT_TRUE(isBuffer(gl, lines));
    GLint size = 0;
    gl->glBindBuffer(GL_ARRAY_BUFFER, vertices);
    gl->glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Six floats per vertex make 24 bytes, 34632 in total; a buffer that also carried extras would
    // be larger.
    EXPECT_EQ(size, 1443 * 24);   // position and normal only

    torus.cleanup(gl);
    EXPECT_FALSE(torus.created());
    EXPECT_EQ(torus.vertexBuffer(), 0u);
    EXPECT_FALSE(isBuffer(gl, vertices));
    torus.cleanup(gl);   // a second release has nothing left to delete
    EXPECT_FALSE(torus.created());
}

TEST(MeshUpload, AnIndexBeyondTheVerticesIsRefused)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    MeshArrays arrays = buildFrustum({});
    // The frustum has 12 vertices, numbered 0 to 11. One bad index refuses the whole mesh, so no
    // vertex buffer is made either.
    arrays.triangles.back() = 12;   // one past the last vertex
    ArraysMesh mesh(offscreen.gl(), arrays);
    EXPECT_FALSE(mesh.created());
    EXPECT_EQ(mesh.vertexBuffer(), 0u);
    mesh.draw(offscreen.gl(), true);   // draws nothing and does not fault
    mesh.draw_wireframe(offscreen.gl());
}

// The setters store the angles and leave the mesh alone until setNewDimensions builds it again.
// From -30 to 90 degrees makes an aperture of 120, and with 20 degrees vertical the counts go from
// 780 to 840 vertices.
TEST(MeshUpload, FieldOfViewChangesOnlyWhenRebuiltAndKeepsOneSetOfBuffers)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    LumoraFOV fov(gl);
    EXPECT_EQ(fov.getVertexCount(), 780u);
    fov.setHorizontalAperture(-30, 90);
    fov.setVerticalAperture(20);
    EXPECT_EQ(fov.getHorizontalAperture(), 120.0);
    EXPECT_EQ(fov.getStartAngle(), -30.0);
    EXPECT_EQ(fov.getEndAngle(), 90.0);
    EXPECT_EQ(fov.getVertexCount(), 780u);   // not rebuilt yet

    // Collects the names from before and after the first rebuild; the second rebuild then has to
    // have released those it does not use.
    std::vector<GLuint> earlier = {fov.vertexBuffer(), fov.indexBuffer(), fov.lineIndexBuffer()};
    fov.setNewDimensions(gl);
    earlier.insert(earlier.end(), {fov.vertexBuffer(), fov.indexBuffer(), fov.lineIndexBuffer()});
    fov.setNewDimensions(gl);
    EXPECT_EQ(fov.getVertexCount(), 840u);
    // A driver may hand a deleted name out again, so an old name is checked for deletion only if
    // it is not among the current ones.
    const std::vector<GLuint> now = {fov.vertexBuffer(), fov.indexBuffer(), fov.lineIndexBuffer()};
    for (GLuint id : now)
        EXPECT_TRUE(isBuffer(gl, id));
    // Names the driver did not hand out again are gone: nothing piles up.
    for (GLuint id : earlier)
        if (std::find(now.begin(), now.end(), id) == now.end()) {
            EXPECT_FALSE(isBuffer(gl, id)) << id;
        }
    fov.cleanup(gl);
}

TEST(MeshUpload, VehicleBoxResizesInPlace)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    VehicleMesh box(gl, 0.625f, 0.39f);
    const GLuint vertices = box.vertexBuffer();
    const GLuint indices = box.indexBuffer();
    box.setNewDimensions(gl, QVector3D(2.0f, 1.0f, 0.5f));
    // The same names after the resize mean the data was replaced inside the existing buffers, so
    // anything holding those ids stays valid.
    EXPECT_EQ(box.vertexBuffer(), vertices);
    EXPECT_EQ(box.indexBuffer(), indices);
    EXPECT_EQ(box.getLength(), 2.0f);   // the getters follow the new size
    EXPECT_EQ(box.getHeight(), 0.5f);
    // The vector is length, width, height, while the mesh has width on X, height on Y and length
    // on Z: half of 1, 0.5 and 2 gives this corner.
    EXPECT_EQ(box.arrays().position(0), QVector3D(-0.5f, -0.25f, 1.0f));
    box.cleanup(gl);
}

// Asks the driver for the size in bytes and leaves the target with nothing bound, whatever was
// bound before.
GLint bufferSize(GLContext& gl, GLenum target, GLuint buffer)
{
    GLint size = 0;
    gl->glBindBuffer(target, buffer);
    gl->glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    gl->glBindBuffer(target, 0);
    return size;
}

// A rebuild without a context must change neither the buffers nor the CPU arrays. If the arrays
// moved on alone, a draw would take its count from 280 triangles while the buffer held 260, and
// read past its end.
TEST(MeshUpload, ResizingWithoutTheContextKeepsWhatIsUploadedAndDrawn)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    GLContext gone(nullptr);

    LumoraFOV fov(gl);
    fov.setVerticalAperture(20);
    fov.setNewDimensions(gone);
    // The counts a draw uses still match the buffers it draws from.
    EXPECT_EQ(fov.getVertexCount(), 780u);
    // 260 triangles of three 4-byte indices make 3120 bytes, before and after the refused rebuild.
    EXPECT_EQ(bufferSize(gl, GL_ELEMENT_ARRAY_BUFFER, fov.indexBuffer()),
              GLint(fov.arrays().triangles.size() * sizeof(std::uint32_t)));
    EXPECT_EQ(bufferSize(gl, GL_ELEMENT_ARRAY_BUFFER, fov.lineIndexBuffer()),
              GLint(fov.arrays().lines.size() * sizeof(std::uint32_t)));
    fov.setNewDimensions(gl);   // the stored aperture is taken up with the context
    EXPECT_EQ(fov.getVertexCount(), 840u);
    EXPECT_EQ(bufferSize(gl, GL_ELEMENT_ARRAY_BUFFER, fov.indexBuffer()),
              GLint(fov.arrays().triangles.size() * sizeof(std::uint32_t)));
    fov.cleanup(gl);

    VehicleMesh box(gl, 0.625f, 0.39f);
    box.setNewDimensions(gone, QVector3D(2.0f, 1.0f, 0.5f));
    // The corner still has the old half sizes, 0.39 / 2 and 0.625 / 2. The same call with the real
    // context then takes effect.
    EXPECT_EQ(box.arrays().position(0), QVector3D(-0.195f, -0.195f, 0.3125f));
    box.setNewDimensions(gl, QVector3D(2.0f, 1.0f, 0.5f));
    EXPECT_EQ(box.arrays().position(0), QVector3D(-0.5f, -0.25f, 1.0f));
    box.cleanup(gl);
}

// Four corners of nine floats each: position, a normal along +Z and the colour red. The two
// triangles share the diagonal from corner 0 to corner 2. With identity matrices the square fills
// the whole view, so the centre pixel is covered.
std::shared_ptr<ModelArrays> redSquare()
{
    auto model = std::make_shared<ModelArrays>();
    for (auto corner : {std::make_pair(-1.0f, -1.0f), {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
        model->vertices.insert(model->vertices.end(), {corner.first, corner.second, 0, 0, 0, 1, 1, 0, 0});
    model->indices = {0, 1, 2, 0, 2, 3};
    return model;
}

// Sets the program and its uniforms before dispatch, which sets none itself, and returns the
// centre pixel. White ambient light and a black directional light leave the vertex colour as the
// expected result.
QColor drawModel(test::OffscreenGL& offscreen, VellmoraMesh& mesh)
{
    GLContext& gl = offscreen.gl();
    offscreen.begin(Qt::black);
    const GLuint program = ShaderMgr::getProgram("scene_model", gl);
    gl->glUseProgram(program);
    const QMatrix4x4 identity;
    for (const char* name : {"model", "view", "projection"})
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, name), 1, GL_FALSE, identity.constData());
    gl->glUniform4f(gl->glGetUniformLocation(program, "modelCol"), 1, 1, 1, 1);
    gl->glUniform3f(gl->glGetUniformLocation(program, "ambientCol"), 1, 1, 1);
    gl->glUniform3f(gl->glGetUniformLocation(program, "lightCol"), 0, 0, 0);
    gl->glUniform3f(gl->glGetUniformLocation(program, "lightDir"), 0, 0, 1);
    // The image must depend on the model alone, not on depth values already in the buffer.
    gl->glDisable(GL_DEPTH_TEST);
    mesh.dispatch(gl);
    gl->glUseProgram(0);
    const QImage image = offscreen.read();
    return QColor(image.pixel(image.width() / 2, image.height() / 2));
}

// Covers the life of a model: a release before the upload, an upload, a second initialise and a
// release. The second initialise keeps the buffer, since a new one would change the id and leave
// the first behind.
TEST(ModelMesh, DrawsItsVertexColoursOnceInitialised)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    VellmoraMesh mesh(redSquare());
    mesh.cleanup(offscreen.gl());   // never initialised: nothing to release
    mesh.initialise(offscreen.gl());
    const GLuint vertices = mesh.vertexBuffer();
    ASSERT_TRUE(isBuffer(offscreen.gl(), vertices));
    mesh.initialise(offscreen.gl());
    EXPECT_EQ(mesh.vertexBuffer(), vertices);   // created once
    EXPECT_EQ(drawModel(offscreen, mesh), QColor(Qt::red));
    mesh.cleanup(offscreen.gl());
    // The release also destroys the vertex array object, and its absence is what dispatch tests to
    // choose the CPU path. The colour must come out the same on both paths.
    EXPECT_FALSE(isBuffer(offscreen.gl(), vertices));
    // Without its buffers the model is drawn from the CPU arrays.
    EXPECT_EQ(drawModel(offscreen, mesh), QColor(Qt::red));
}

TEST(ModelMesh, EveryUploadReportsTheDriverAndTheMemoryItCannotTell)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    // With either extension a memory query may succeed, and the zeros and the error text expected
    // below would not appear.
    if (gl.m_context->hasExtension("GL_NVX_gpu_memory_info") || gl.m_context->hasExtension("GL_ATI_meminfo"))
        GTEST_SKIP() << "this driver reports its memory";
    const auto named = [&gl](GLenum name) { return std::string(reinterpret_cast<const char*>(gl->glGetString(name))); };
    const std::string driver = named(GL_VENDOR) + "," + named(GL_RENDERER) + "," + named(GL_VERSION);

    auto log = boost::make_shared<std::ostringstream>();
    // Captures the debug log in a string stream. The sink has to be in place before initialise,
    // because the report is written during the upload.
    logger::addDebuggerSink("SYSLF", logger::severity_level::debug, log);
    VellmoraMesh mesh(redSquare());
    mesh.initialise(gl);
    // Takes away every sink of the process-wide logging core, not just this one, so later tests do
    // not write into the stream.
    boost::log::core::get()->remove_all_sinks();
    const std::string text = log->str();
    // 0x500 is GL_INVALID_ENUM, the answer to a query name the driver does not know. The logged
    // value is in hexadecimal.
    EXPECT_NE(text.find("GPU_MEM_INFO_TOTAL_AVAILABLE_MEM_NVX failed, 0x500"), std::string::npos) << text;
    EXPECT_NE(text.find(driver), std::string::npos) << text;
    EXPECT_NE(text.find("Total OpenGL memory=0, currently available=0"), std::string::npos) << text;
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));   // the failed queries leave no error behind
    mesh.cleanup(gl);
}

TEST(ModelMesh, AModelWithAnIndexBeyondItsVerticesIsNeverDrawn)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    // The index is spoilt before the mesh is made, because the mesh checks the arrays once, in its
    // constructor. Four vertices allow 0 to 3, so 4 is one too far.
    auto model = redSquare();
    model->indices[5] = 4;
    VellmoraMesh mesh(model);
    EXPECT_FALSE(mesh.drawable());
    // Still a valid call: it returns without creating buffers, and the picture keeps its black
    // background.
    mesh.initialise(offscreen.gl());
    EXPECT_EQ(mesh.vertexBuffer(), 0u);
    EXPECT_EQ(drawModel(offscreen, mesh), QColor(Qt::black));
}

} // namespace
} // namespace opengl

namespace opengl {
namespace {

// Takes the unit as GL_TEXTUREn, not as a number, and leaves it active. The tests that use it go
// back to GL_TEXTURE0 at the end.
GLint boundTexture(GLContext& gl, GLenum unit)
{
    gl->glActiveTexture(unit);
    GLint bound = 0;
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

TEST(TextureAndLight, TextureLoadsOrStaysZero)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder.filePath("plate.png")));

    Texture plate(gl, folder.filePath("plate.png"));
    ASSERT_NE(plate.id(), 0u);
    // Without a unit argument the texture goes to unit 1, which is why GL_TEXTURE1 is asked.
    plate.UseTexture(gl);
    EXPECT_EQ(boundTexture(gl, GL_TEXTURE1), GLint(plate.id()));
    Texture missing(gl, folder.filePath("missing.png"));
    EXPECT_EQ(missing.id(), 0u);
    // Using a texture that did not load still selects the unit and binds 0 there, so no earlier
    // texture shows through on it.
    missing.UseTexture(gl, 3);
    EXPECT_EQ(boundTexture(gl, GL_TEXTURE3), 0);
    plate.cleanup(gl);
    EXPECT_EQ(plate.id(), 0u);
    gl->glActiveTexture(GL_TEXTURE0);
}

TEST(TextureAndLight, DirectionalLightLooksDownAtTheOriginWithItsShadowMap)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    DirectionalLight light(gl);
    EXPECT_EQ(light.getAmbient(), QVector3D(0.3f, 0.3f, 0.3f));
    ShadowMap* map = light.getShadowMapPtr();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->complete());
    EXPECT_EQ(map->getShadowWidth(), 1024);
    // An argument of 2 ends up at GL_TEXTURE12, ten units higher. Read also leaves that unit
    // active.
    map->Read(gl, 2);
    GLint active = 0;
    gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GLint(GL_TEXTURE12));
    EXPECT_EQ(boundTexture(gl, GL_TEXTURE12), GLint(map->getShadowMap()));
    gl->glActiveTexture(GL_TEXTURE0);
    // The origin lies in the middle of the light's view, 5 units out.
    const QVector3D origin = light.getLightSpaceMatrix().map(QVector3D(0, 0, 0));
    EXPECT_NEAR(origin.x(), 0.0, 1e-4);
    EXPECT_NEAR(origin.y(), 0.0, 1e-3);
    // Depth runs linearly from 0.1 to 50 and is mapped to -1 to 1, so a point 5 units out lands at
    // about -0.804.
    EXPECT_NEAR(origin.z(), (5.0 - 0.1) / (50.0 - 0.1) * 2.0 - 1.0, 1e-3);

    // Copied first, since the map reports 0 after the release while the driver must be asked about
    // the old texture. The map object itself stays usable, and a second release does nothing.
    const GLuint texture = map->getShadowMap();
    light.cleanup(gl);
    EXPECT_EQ(map->getShadowMap(), 0u);
    EXPECT_FALSE(gl->glIsTexture(texture));
    light.cleanup(gl);
}

} // namespace
} // namespace opengl

namespace opengl {
namespace {

// The colour index the vertex buffer holds for a face's three vertices.
std::vector<float> faceColours(GLContext& gl, const Icosphere& sphere, std::size_t face)
{
    // The buffer holds the positions of the whole sphere, then the normals, then one colour float
    // per vertex. For face 7 of the 960-vertex sphere that is 5760 x 4 + 7 x 12 = byte 23124.
    // Mapping comes from the extra functions, as the basic set has no glMapBufferRange.
    QOpenGLExtraFunctions* extra = gl.m_context->extraFunctions();
    const std::size_t offset = (sphere.arrays().positions.size() + sphere.arrays().normals.size()) * 4 + face * 12;
    gl->glBindBuffer(GL_ARRAY_BUFFER, sphere.vertexBuffer());
    const auto* mapped = static_cast<const float*>(
        extra->glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), 12, GL_MAP_READ_BIT));
    // A failed mapping gives an empty vector, which differs from any three expected values and so
    // fails the test instead of reading null.
    std::vector<float> values = mapped ? std::vector<float>(mapped, mapped + 3) : std::vector<float>();
    extra->glUnmapBuffer(GL_ARRAY_BUFFER);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return values;
}

// Reads the colours back from the driver, so it checks that the coverage's decisions reach the
// buffer and not merely the CPU state. Face 8 is looked at too, to catch a write that spills past
// the three vertices of face 7.
TEST(CalibrationSphere, VisitedFacesChangeColourInTheVertexBuffer)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    Icosphere sphere(gl, 2);
    ASSERT_TRUE(sphere.created());
    EXPECT_EQ(sphere.getVertexCount(), 960u);
    const QVector3D towardsFace7 = sphere.coverage().normals()[7];
    sphere.draw(gl);   // the pending reset paints every face red
    EXPECT_EQ(faceColours(gl, sphere, 7), std::vector<float>(3, kUncalibrated));
    // The draw above painted the faces but did not use up the coverage's own reset, so this vector
    // is still spent on it.
    sphere.illuminate(gl, towardsFace7);   // spent on the reset
    EXPECT_EQ(faceColours(gl, sphere, 7), std::vector<float>(3, kUncalibrated));
    sphere.illuminate(gl, towardsFace7);
    EXPECT_EQ(faceColours(gl, sphere, 7), std::vector<float>(3, kFirstPass));
    EXPECT_EQ(faceColours(gl, sphere, 8), std::vector<float>(3, kUncalibrated));
    // Moving to face 100 makes the next vector for face 7 a return; without it the face would stay
    // at its first pass.
    sphere.illuminate(gl, sphere.coverage().normals()[100]);
    sphere.illuminate(gl, towardsFace7);
    EXPECT_EQ(faceColours(gl, sphere, 7), std::vector<float>(3, kCalibrated));
    // Takes no context, so it cannot touch the buffer itself; the following draw writes the
    // colours.
    sphere.resetCalibration();
    sphere.draw(gl);
    EXPECT_EQ(faceColours(gl, sphere, 7), std::vector<float>(3, kUncalibrated));
    EXPECT_EQ(sphere.getCalibrationProgress(), 0);
    sphere.cleanup(gl);
}

} // namespace
} // namespace opengl

namespace opengl {
namespace {

// Line width, polygon offset and the error flag are shared by everything drawn in the context, so
// a mesh that left them changed would alter whatever is drawn next.
TEST(MarkerMeshes, DrawsLeaveTheStateAsTheyFoundIt)
{
    test::OffscreenGL offscreen;
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    offscreen.begin(Qt::black);

    Crosshair cross(gl);
    cross.draw(gl);
    GLfloat width = 0;
    gl->glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);

    SurfaceGrid grid(gl, 5, 5, 30.0f);
    grid.drawSurface(gl);
    EXPECT_FALSE(gl->glIsEnabled(GL_POLYGON_OFFSET_FILL));
    // Started at -1 so that a query that writes nothing cannot pass for the expected 0.
    GLfloat factor = -1, units = -1;
    gl->glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    gl->glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(factor, 0.0f);
    EXPECT_EQ(units, 0.0f);
    EXPECT_EQ(grid.getVerticalOffset(), 0.0f);

    // The plate's image is among the shipped resources: it loads into a texture.
    Surface plate(gl);
    EXPECT_NE(plate.texture().id(), 0u);
    plate.draw(gl, false);
    plate.draw(gl, true);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    const GLuint gridBuffer = grid.vertexBuffer();
    GLContext gone(nullptr);
    // The ids must survive this call: with them lost, the release with the real context below
    // could not delete the buffer.
    grid.cleanup(gone);   // without a context nothing is touched
    EXPECT_EQ(grid.vertexBuffer(), gridBuffer);
    grid.cleanup(gl);
    EXPECT_FALSE(gl->glIsBuffer(gridBuffer));
    cross.cleanup(gl);
    plate.cleanup(gl);
}

TEST(MarkerMeshes, CrosshairDrawsOnlyAsLines)
{
    test::OffscreenGL offscreen(QSize(64, 64));
    ASSERT_TRUE(offscreen.valid());
    GLContext& gl = offscreen.gl();
    const GLuint program = ShaderMgr::getProgram("lines_smooth", gl);
    QMatrix4x4 projection;
    projection.ortho(-1, 1, -1, 1, -5, 5);
    auto drawn = [&](bool lines) {
        offscreen.begin(Qt::black);
        gl->glUseProgram(program);
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, "projMatrix"), 1, GL_FALSE, projection.constData());
        gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, "modelViewMatrix"), 1, GL_FALSE,
                               QMatrix4x4().constData());
        gl->glUniform4f(gl->glGetUniformLocation(program, "color"), 1, 1, 1, 1);
        gl->glDisable(GL_DEPTH_TEST);
        Crosshair cross(gl, MeshAxis::Z, 1.6f, 1.6f, 0.0f);
        cross.draw(gl, lines);
        gl->glUseProgram(0);
        const QImage image = offscreen.read();
        // Released inside the lambda, after the image was read, so each call starts with a
        // crosshair of its own.
        cross.cleanup(gl);
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += qGray(image.pixel(x, y)) > 128;
        return std::make_pair(lit, qGray(image.pixel(32, 32)));
    };
    const auto withLines = drawn(true);
    EXPECT_GT(withLines.first, 50);
    EXPECT_LT(withLines.second, 128);   // the centre stays open
    // Without the lines flag nothing at all is drawn, not even faces.
    EXPECT_EQ(drawn(false).first, 0);
}

} // namespace
} // namespace opengl

namespace opengl {
namespace {

// Reads one float at a byte offset. A failed mapping returns -99, so the comparison in the test
// fails instead of reading through null.
float bufferFloat(GLContext& gl, GLuint buffer, std::size_t offset)
{
    QOpenGLExtraFunctions* extra = gl.m_context->extraFunctions();
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto* mapped = static_cast<const float*>(
        extra->glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), 4, GL_MAP_READ_BIT));
    const float value = mapped ? *mapped : -99.0f;
    extra->glUnmapBuffer(GL_ARRAY_BUFFER);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return value;
}

// Runs the same visits on smooth and flat sides, whose vertices are laid out differently. A vertex
// takes 28 bytes, six floats of position and normal and then the colour at byte 24.
TEST(CalibrationCylinder, SidesTurnRedAndVisitedSectorsChangeWhileTheCapsKeepTheBase)
{
    for (bool smooth : {false, true}) {
        test::OffscreenGL offscreen;
        ASSERT_TRUE(offscreen.valid());
        GLContext& gl = offscreen.gl();
        CylinderParams p;
        p.sectorCount = 48;
        p.baseRadius = p.topRadius = 1.0f;
        p.height = 0.2f;
        p.smooth = smooth;
        p.stackCount = 2;
        Cylinder ring(gl, p);
        ring.draw(gl);   // the pending reset
        const GLuint vbo = ring.vertexBuffer();
        // First cap vertex after the sides. With two stacks, smooth sides have 3 rings of 49
        // vertices, 147 in all; flat ones have 4 vertices for each of 48 x 2 quads, 384. The
        // smooth cap's colour is thus at byte 28 x 147 + 24 = 4140.
        const std::size_t capCentre = smooth ? 3 * 49 : 4 * 48 * 2;
        EXPECT_EQ(bufferFloat(gl, vbo, 28 * capCentre + 24), kBaseColour) << smooth;
        for (std::size_t slot : ring.sectorSlots(5))
            EXPECT_EQ(bufferFloat(gl, vbo, slot), kUncalibrated) << smooth;

        ring.illuminate(gl, ring.coverage().normals()[5]);   // spent on the reset
        ring.illuminate(gl, ring.coverage().normals()[5]);
        for (std::size_t slot : ring.sectorSlots(5))
            EXPECT_EQ(bufferFloat(gl, vbo, slot), kFirstPass) << smooth;
        // Visiting sector 20 lets sector 5 count as left, so the next vector there calibrates it.
        ring.illuminate(gl, ring.coverage().normals()[20]);
        ring.illuminate(gl, ring.coverage().normals()[5]);
        for (std::size_t slot : ring.sectorSlots(5))
            EXPECT_EQ(bufferFloat(gl, vbo, slot), kCalibrated) << smooth;
        // The slots are byte offsets of colours in the buffer. Smooth sides have one for each of
        // the three rings, and flat sides report four.
        EXPECT_EQ(ring.sectorSlots(5).size(), smooth ? 3u : 4u);
        EXPECT_EQ(bufferFloat(gl, vbo, 28 * capCentre + 24), kBaseColour) << smooth;
        // Sectors 5 and 20 are the two visited; the second visit to 5 adds nothing to this figure,
        // and 4.17 is cut down to 4.
        EXPECT_EQ(ring.getCalibrationProgress(), 4);   // 2 x 100 / 48
        ring.cleanup(gl);
    }
}

} // namespace
} // namespace opengl
