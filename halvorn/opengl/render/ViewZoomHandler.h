#pragma once
// A renderer that zooms its own axes instead of the view's camera. In the
// profiler's view the zoom commands go to every renderer that has this side
// and leave the camera alone.

namespace opengl {

class ViewZoomHandler {
public:
    virtual ~ViewZoomHandler() = default;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual void zoomReset() = 0;
};

} // namespace opengl
