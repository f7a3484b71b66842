/*
 * Sends a three-vertex model through writeModelFile and readModelFile, checks the header words in
 * between, then hands the reader byte arrays it must refuse with an error text. The refused inputs
 * are cut from a good file, written from an altered model, or built as a bare header.
 */
#include "opengl/scene/ModelArrays.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace opengl {
namespace {

ModelArrays triangle()
{
    ModelArrays m;
    m.indices = {0, 1, 2, 2, 1, 0};
    // Each value ends in .5, which a float holds exactly, so the read-back can be compared with
    // plain equality. The last one is 2 * 10 + 8 + 0.5 = 28.5.
    for (int v = 0; v < 3; ++v)
        for (int e = 0; e < kElementsPerVertex; ++e)
            m.vertices.push_back(float(v * 10 + e) + 0.5f);
    return m;
}

QByteArray header(quint32 first, quint32 indices, quint32 values)
{
    // Five little-endian words; the words at bytes 8 and 16 stay zero.
    QByteArray out(20, '\0');
    qToLittleEndian<quint32>(first, out.data());
    qToLittleEndian<quint32>(indices, out.data() + 4);
    qToLittleEndian<quint32>(values, out.data() + 12);
    return out;
}

TEST(ModelFile, WrittenFileHasTheLayoutAndReadsBack)
{
    const ModelArrays model = triangle();
    const QByteArray bytes = writeModelFile(model);
    ASSERT_EQ(bytes.size(), 152);   // 5 header words, 6 indices, 27 values
    // Indices start at byte 20, values at 20 + 6 * 4 = 44, and 44 + 27 * 4 gives the 152 bytes.
    const quint32 expectedHeader[] = {0, 6, 20, 27, 44};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4 * i), expectedHeader[i]);
    const auto read = readModelFile(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->indices, model.indices);
    EXPECT_EQ(read->vertices, model.vertices);
}

TEST(ModelFile, DamagedFilesAreRefused)
{
    const QByteArray good = writeModelFile(triangle());
    ModelArrays outOfRange = triangle();
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    outOfRange.indices[4] = 3;
    ModelArrays partial = triangle();
    partial.vertices.pop_back();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"header only part", good.left(12)},
        {"older layout", header(1, 0, 0)},
        {"truncated values", good.left(good.size() - 4)},
        {"huge counts", header(0, 0xFFFFFFF0u, 0xFFFFFFF0u)},
        {"counts beyond the bytes", header(0, 3, 9)},
        {"index beyond the vertices", writeModelFile(outOfRange)},
        {"partial vertex", writeModelFile(partial)},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(readModelFile(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    EXPECT_TRUE(readModelFile(header(0, 0, 0)));   // an empty model is a model
}

} // namespace
} // namespace opengl
