#pragma once
// A scanning sonar's scan image on an OpenGL surface: the model's block of
// 8-bit intensities (a row per bearing line, a column per range bin) as a
// single-channel texture on a fan mesh, coloured through a 256-entry
// palette with the dynamic-range stretch. A component owned by the
// sonar-view renderer, the chart renderer and the snapshot surface, called
// from their drawing with their context current. GUI thread only.

#include "devices/mechanical/render/ScanMesh.h"

#include <QMatrix4x4>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

struct GLContext;
class Palettes;

class MechanicalSonarRenderer : public QObject {
    Q_OBJECT
public:
    explicit MechanicalSonarRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device);
    ~MechanicalSonarRenderer() override;

    virtual void initialiseGL(GLContext& gl);
    virtual void paintGL(GLContext& gl);
    virtual void cleanup(GLContext& gl);
    virtual void uploadScan(GLContext& gl);
    virtual void updateDisplayRadius(GLContext& gl, gui::DeviceMechanicalSonar& device);

    void updatePalette(GLContext& gl, const Palettes& palettes, const QString& name);
    void drawWithMatrices(GLContext& gl, gui::DeviceMechanicalSonar& device, const QMatrix4x4& modelView,
                          const QMatrix4x4& projection);

    // Whether a view of the grid shows the sonar (then that view drives its
    // bin count); installed by the program, none in tests.
    static void setViewLookup(std::function<bool(const gui::DeviceMechanicalSonar&)> shown);

    GLuint program() const { return m_program; }
    GLuint paletteTexture() const { return m_paletteTexture; }
    const ScanMesh& mesh() const { return m_mesh; }
    int meshBuilds() const { return m_meshBuilds; }
    int paletteUploads() const { return m_paletteUploads; }
    // The texture filter the last upload chose.
    GLint scanFilter() const { return m_filter; }

private:
    void buildMesh(unsigned lines, unsigned bins, double range, double b0, double b1, bool continuous);
    void draw(GLContext& gl, const QMatrix4x4& modelView, const QMatrix4x4& projection, float minimum, float maximum);

    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    GLuint m_program = 0;
    GLuint m_paletteTexture = 0;
    int m_positionLocation = -1;
    int m_texCoordLocation = -1;
    int m_sonarTextureLocation = -1;
    int m_paletteTextureLocation = -1;
    int m_modelViewLocation = -1;
    int m_projLocation = -1;
    float m_gain = 1.0f;
    int m_gainLocation = -1;
    QString m_paletteName;
    int m_dynamicMinimumLocation = -1;
    int m_dynamicMaximumLocation = -1;
    float m_defaultMinimum = 10.0f;
    float m_defaultMaximum = 180.0f;
    ScanMesh m_mesh;
    unsigned m_lines = 0;
    unsigned m_bins = 0;
    double m_range = 0.0;
    double m_firstBearing = 0.0;
    double m_lastBearing = 0.0;
    bool m_continuous = false;
    // The mesh lives in a buffer (drawing from client memory needs a compatibility profile).
    GLuint m_vertexBuffer = 0;
    bool m_bufferStale = true;
    int m_meshBuilds = 0;
    int m_paletteUploads = 0;
    GLint m_filter = 0;
};

// The model matrix of the sonar's plane: its mounting, and minus the latest
// heading when it is shown north-up.
QMatrix4x4 scanModelMatrix(const gui::DeviceMechanicalSonar& device, bool withNorthUp = true);

} // namespace opengl
