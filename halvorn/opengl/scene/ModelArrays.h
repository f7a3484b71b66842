#pragma once
// The arrays of one imported 3-D model as the meshes draw them: triangle
// indices and 9 floats per vertex (position, normal, colour), and their
// ".vlm" file form: the words 0, index count, index offset, vertex-value
// count, vertex-value offset, then the indices and the values, all 32-bit
// little-endian. Nothing read from a file is used before its counts have been
// checked against the bytes present and every index against the vertices.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace opengl {

constexpr int kElementsPerVertex = 9;
// Far beyond any vehicle model; keeps a damaged count from a huge allocation.
constexpr std::uint32_t kMaxModelValues = 64u * 1024u * 1024u;

struct ModelArrays {
    std::vector<std::uint32_t> indices;
    std::vector<float> vertices;

    std::size_t vertexCount() const { return vertices.size() / kElementsPerVertex; }
    // Whole vertices and triangles, every index naming a vertex.
    bool isValid() const;
};

std::optional<ModelArrays> readModelFile(const QByteArray& bytes, QString* error = nullptr);
QByteArray writeModelFile(const ModelArrays& model);

} // namespace opengl
