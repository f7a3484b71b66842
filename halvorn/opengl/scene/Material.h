#pragma once
// Lighting materials by name; shininess is 128 times the table's factor.

#include <QVector3D>

namespace opengl {

enum MaterialType : int {
    emerald, jade, obsidian, pearl, ruby, turquoise, brass, bronze, chrome, copper, gold, silver,
    black_plastic, cyan_plastic, green_plastic, red_plastic, white_plastic, yellow_plastic,
    black_rubber, cyan_rubber, green_rubber, red_rubber, white_rubber, yellow_rubber,
    kMaterialCount
};

class Material {
public:
    struct Properties {
        QVector3D ambient;
        QVector3D diffuse;
        QVector3D specular;
        float shininess;
    };

    Material();   // chrome
    // A number outside the table leaves the material as it is.
    void setMaterial(int type);
    Properties getMaterial() const { return m_properties; }

private:
    Properties m_properties;
};

} // namespace opengl
