/*
 * Converts between a byte array and the index and vertex arrays of a model. Reading settles the
 * header size, the layout word and the counts before it reserves memory, and the filled arrays
 * must then pass isValid before the caller gets them. Writing emits the same word order without
 * validating the model. Both directions go through the little-endian word helpers, so the host's
 * byte order does not matter.
 */
#include "opengl/scene/ModelArrays.h"

#include <QtEndian>

#include <cstring>

namespace opengl {

namespace {

constexpr int kHeaderWords = 5;

// The index counts words, not bytes, and the caller must already have checked that it lies within
// the array.
std::uint32_t word(const QByteArray& bytes, std::size_t index)
{
    return qFromLittleEndian<quint32>(bytes.constData() + index * 4);
}

void appendWord(QByteArray& out, std::uint32_t value)
{
    char buffer[4];
    qToLittleEndian<quint32>(value, buffer);
    out.append(buffer, 4);
}

std::optional<ModelArrays> fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

bool ModelArrays::isValid() const
{
    if (vertices.size() % kElementsPerVertex != 0 || indices.size() % 3 != 0)
        return false;
    // Empty arrays pass, but without vertices even index 0 is rejected, since 0 >= 0.
    const std::size_t count = vertexCount();
    for (std::uint32_t index : indices)
        if (index >= count)
            return false;
    return true;
}

std::optional<ModelArrays> readModelFile(const QByteArray& bytes, QString* error)
{
    if (bytes.size() < kHeaderWords * 4)
        return fail(error, QStringLiteral("shorter than its header"));
    if (word(bytes, 0) != 0)
        return fail(error, QStringLiteral("not in the current layout"));
    const std::uint32_t indexCount = word(bytes, 1);
    const std::uint32_t valueCount = word(bytes, 3);
    if (indexCount > kMaxModelValues || valueCount > kMaxModelValues)
        return fail(error, QStringLiteral("counts beyond the model limit"));
    // One triangle has 3 indices and 27 values and needs (5 + 3 + 27) * 4 = 140 bytes; a longer
    // array is accepted.
    const std::uint64_t needed = (kHeaderWords + std::uint64_t(indexCount) + valueCount) * 4;
    if (needed > static_cast<std::uint64_t>(bytes.size()))
        return fail(error, QStringLiteral("shorter than its counts"));

    ModelArrays model;
    model.indices.resize(indexCount);
    for (std::uint32_t i = 0; i < indexCount; ++i)
        model.indices[i] = word(bytes, kHeaderWords + i);
    model.vertices.resize(valueCount);
    for (std::uint32_t i = 0; i < valueCount; ++i) {
        const std::uint32_t bits = word(bytes, kHeaderWords + indexCount + i);
        // Copying the bits keeps the float exactly as stored, without a numeric conversion.
        std::memcpy(&model.vertices[i], &bits, sizeof(float));
    }
    if (!model.isValid())
        return fail(error, QStringLiteral("an index beyond its vertices or a partial vertex or triangle"));
    return model;
}

QByteArray writeModelFile(const ModelArrays& model)
{
    QByteArray out;
    const auto indexCount = static_cast<std::uint32_t>(model.indices.size());
    const auto valueCount = static_cast<std::uint32_t>(model.vertices.size());
    // With 3 indices the values start at byte 20 + 12 = 32.
    for (std::uint32_t value : {0u, indexCount, 20u, valueCount, 20u + 4u * indexCount})
        appendWord(out, value);
    for (std::uint32_t index : model.indices)
        appendWord(out, index);
    for (float value : model.vertices) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        appendWord(out, bits);
    }
    return out;
}

} // namespace opengl
