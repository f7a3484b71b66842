#include "devices/profiler/views/SubBottomProfilerViews.h"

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
    // No renderer maker: the profiler is drawn only in its own view, whose
    // renderer holds the waterfall's large GPU buffers.
    return views;
}

} // namespace gui
