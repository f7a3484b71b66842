#pragma once
// How many of a sonar's images a view painted, and how many of those it drew
// where the view shows them: a fan laid far from the view's camera (at a
// wrong position) is painted and yet not seen. Each image counts once,
// however often it is painted. GUI thread only.

#include <QMatrix4x4>
#include <QRectF>

#include <cstdint>

namespace opengl {

class DrawnImages {
public:
    // One paint of the image numbered `serial`; `inView` when it was drawn
    // inside the view.
    void painted(std::uint64_t serial, bool inView);

    std::uint64_t paintedCount() const { return m_painted; }
    std::uint64_t inViewCount() const { return m_inView; }

private:
    std::uint64_t m_painted = 0;
    std::uint64_t m_inView = 0;
    std::uint64_t m_lastPainted = 0;
    std::uint64_t m_lastInView = 0;
    bool m_any = false;
    bool m_anyInView = false;
};

// Whether a rectangle of the plane z = 0, taken to the clip space by
// `clipFromModel`, overlaps the view.
bool rectInView(const QMatrix4x4& clipFromModel, const QRectF& rect);

} // namespace opengl
