#pragma once
// One imported 3-D model of a vehicle's body: where it came from, how it is
// placed and drawn, and its triangles. Models are shared by the vehicle's
// settings, meshes and renderers.

#include <QColor>
#include <QVector3D>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMatrix4x4;

namespace devset {

struct VellmoraModel {
    static constexpr std::size_t kElementsPerVertex = 9;   // position, normal, colour

    // File empty, name "MODEL" and a process-wide count of constructed models.
    VellmoraModel();

    std::string file;
    std::string name;
    bool visible = true;
    std::int32_t parent = -1;
    QColor colour{255, 255, 255};
    QVector3D offset;
    QVector3D rotation;   // degrees
    float scale = 1.0f;
    std::vector<std::uint32_t> indices;   // three per triangle
    std::vector<float> vertices;          // kElementsPerVertex per vertex

    // Reads a model file; false when it cannot be read, is in an older layout,
    // is truncated or names a vertex it does not hold (the model is then unchanged).
    bool loadFile(const std::string& path);
    // Writes the arrays as a model file, creating missing folders.
    bool saveFile(const std::string& path) const;
    // Translation, then rotations about y, x and z, then the uniform scale.
    void getTransform(QMatrix4x4& matrix) const;
};

using VellmoraModelPtr = std::shared_ptr<VellmoraModel>;

// Arrays a model may hold: every index names a vertex, whole vertices only.
bool modelArraysValid(const std::vector<std::uint32_t>& indices, const std::vector<float>& vertices);

// A colour part in 0 to 1; anything else, NaN included, goes to the nearer end
// (QColor would complain about it).
double unitInterval(double part);

// The largest model file that is read.
constexpr std::uint64_t kMaxModelFileBytes = 512ull * 1024 * 1024;

} // namespace devset
