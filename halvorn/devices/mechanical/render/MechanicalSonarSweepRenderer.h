#pragma once
// The translucent red wedge at the bearing a scanning sonar pinged last,
// fading across its width, drawn only while the head is inside its sector.
// A component of the sonar-view renderer. GUI thread only.

#include <QObject>

#include <QtGui/qopengl.h>

#include <memory>
#include <vector>

namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

struct GLContext;

// The wedge of width w (degrees; 0 is taken as 1) at range R: 51 rim and
// centre pairs, the fade u running 0..1, or 1..0 when `increasing`.
void buildSweepWedge(std::vector<float>& vertices, float range, float width, bool increasing);
// The head bearing lies in the sector (start, end; through 0 when start > end).
bool sweepVisible(double start, double end, double head);

class MechanicalSonarSweepRenderer : public QObject {
    Q_OBJECT
public:
    explicit MechanicalSonarSweepRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device);

    virtual void initialiseGL(GLContext& gl);
    virtual void paintGL(GLContext& gl);
    virtual void cleanup(GLContext&) {}

    const std::vector<float>& wedge() const { return m_vertices; }
    int builds() const { return m_builds; }
    int draws() const { return m_draws; }

private:
    void build(float range, float width, bool increasing);

    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    GLuint m_program = 0;
    int m_vertexLocation = -1;
    int m_texCoordLocation = -1;
    int m_modelViewLocation = -1;
    int m_projLocation = -1;
    int m_colourLocation = -1;
    std::vector<float> m_vertices;
    float m_range = 0.0f;
    float m_width = 0.9f;
    bool m_increasing = true;
    int m_builds = 0;
    int m_draws = 0;
};

} // namespace opengl
