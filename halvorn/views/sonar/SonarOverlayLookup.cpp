#include "views/sonar/SonarOverlayLookup.h"

#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <QByteArray>
#include <QVariant>

namespace views {

namespace {

bool sameClass(const QObject* object, const char* className)
{
    const QByteArray name(object->metaObject()->className());
    const QByteArray wanted(className);
    return name == wanted || name.endsWith("::" + wanted);
}

} // namespace

ViewFrame* findEnclosingOverlayFrame(const QObject* start, const char* className)
{
    for (QObject* p = start ? start->parent() : nullptr; p; p = p->parent()) {
        const auto* frame = qobject_cast<const ViewFrame*>(p);
        if (!frame)
            continue;
        for (const ViewFrame::Overlay& overlay : frame->overlays())
            if (overlay.frame && overlay.frame->viewWidget() && sameClass(overlay.frame->viewWidget(), className))
                return overlay.frame;
    }
    return nullptr;
}

bool overlaysShown(const ViewFrame& frame)
{
    for (const ViewFrame::Overlay& overlay : frame.overlays())
        if (overlay.frame && !overlay.frame->isHidden() &&
            !overlay.frame->property("controlsOwnVisibility").toBool())
            return true;
    return false;
}

} // namespace views
