#pragma once
// A scanning sonar's acoustic-zoom image as a band of the sonar plane: the
// zoom window's range band within its bearing band, coloured as the scan
// image is. Drawn by the sonar-view renderer of the acoustic-zoom view in
// place of the scan. GUI thread only.

#include "devices/mechanical/render/ScanMesh.h"

#include <QObject>
#include <QString>

#include <memory>

namespace gui {
class DeviceMechanicalSonar;
}

namespace opengl {

struct GLContext;

class MechanicalSonarAcousticZoomRenderer : public QObject {
    Q_OBJECT
public:
    explicit MechanicalSonarAcousticZoomRenderer(std::shared_ptr<gui::DeviceMechanicalSonar> device);

    virtual void initialiseGL(GLContext& gl);
    virtual void paintGL(GLContext& gl);
    virtual void cleanup(GLContext& gl);
    virtual void uploadZoom(GLContext& gl);

    GLuint program() const { return m_program; }
    const ScanMesh& mesh() const { return m_mesh; }

private:
    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    GLuint m_program = 0;
    GLuint m_paletteTexture = 0;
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
};

} // namespace opengl
