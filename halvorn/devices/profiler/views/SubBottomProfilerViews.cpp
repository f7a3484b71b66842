#include "devices/profiler/views/SubBottomProfilerViews.h"

#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/render/DeviceSubBottomRenderer.h"
#include "devices/profiler/views/DeviceSubBottomProfilerWidget.h"
#include "devices/profiler/views/PSBPSignalIndicator.h"
#include "devices/profiler/views/SubBottomProfilerToolBar.h"

namespace gui {

DeviceFamily registerSubBottomProfilerViews()
{
    registerViewWidget(QString::fromLatin1(DeviceSubBottomProfilerWidget::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new DeviceSubBottomProfilerWidget(parent); });
    registerViewWidget(QString::fromLatin1(PSBPSignalIndicator::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new PSBPSignalIndicator(parent); });
    registerViewWidget(QString::fromLatin1(SubBottomProfilerToolBar::kLayoutType),
                       [](QWidget* parent) -> QWidget* { return new SubBottomProfilerToolBar(parent); });
    DeviceFamily views;
    views.makeDefaultView = [](QWidget* parent) -> QWidget* { return new DeviceSubBottomProfilerWidget(parent); };
    views.makeRenderer = [](const DeviceBasePtr& device) -> QObject* {
        auto model = std::dynamic_pointer_cast<DeviceSubBottomProfiler>(device);
        return model ? new opengl::DeviceSubBottomRenderer(model) : nullptr;
    };
    return views;
}

} // namespace gui
