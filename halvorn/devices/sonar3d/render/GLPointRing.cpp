/*
 * Keeps one GL vertex buffer in step with a PointRing. The first upload allocates the ring's full
 * capacity, later ones patch staged slots in place, and draw shows the buffer from slot 0. Each
 * call needs a current context.
 */
#include "devices/sonar3d/render/PointClouds.h"

#include <QOpenGLExtraFunctions>

#include <vector>

namespace sonar3d {

void GLPointRing::upload(QOpenGLExtraFunctions& f, PointRing& ring, bool keepOlder)
{
    if (!ring.valid())
        return;
    if (!created) {
        f.glGenVertexArrays(1, &vertexArray);
        f.glGenBuffers(1, &buffer);
        f.glBindVertexArray(vertexArray);
        f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const std::vector<GpuPoint> zeros(ring.capacity());
        f.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ring.capacity() * sizeof(GpuPoint)), zeros.data(),
                       GL_DYNAMIC_DRAW);
        f.glEnableVertexAttribArray(0);
        f.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(GpuPoint), nullptr);
        f.glBindVertexArray(0);
        created = true;
    }
    RingUpload staged;
    // Taken only once the buffer exists, because taking hands the staged points over and
    // glBufferSubData cannot enlarge a buffer.
    if (!ring.takeUpload(staged, keepOlder))
        return;
    f.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (int c = 0; c < staged.copyCount; ++c) {
        const RingCopy& copy = staged.copies[c];
        if (copy.count == 0)
            continue;
        // Slots become byte offsets: slot 10 with count 3 writes 48 bytes from byte 160.
        f.glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(copy.slot * sizeof(GpuPoint)),
                          static_cast<GLsizeiptr>(copy.count * sizeof(GpuPoint)), staged.points.data() + copy.source);
    }
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GLPointRing::draw(QOpenGLExtraFunctions& f, const PointRing& ring) const
{
    if (!created || ring.drawnCount() == 0)
        return;
    f.glBindVertexArray(vertexArray);
    f.glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(ring.drawnCount()));
    f.glBindVertexArray(0);
}

void GLPointRing::release(QOpenGLExtraFunctions& f)
{
    if (buffer)
        f.glDeleteBuffers(1, &buffer);
    if (vertexArray)
        f.glDeleteVertexArrays(1, &vertexArray);
    // Zeroed names make a second release harmless and let the next upload create the objects
    // again.
    buffer = vertexArray = 0;
    created = false;
}

} // namespace sonar3d
