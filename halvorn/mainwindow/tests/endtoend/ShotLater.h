#pragma once
// A screenshot taken while the event loop runs the program, as when a file
// dialog is answered from a timer, is written by the program's disk worker:
// written there and then, the test's own disk write would be counted as the
// GUI thread waiting on the disk. The fixture's tear-down runs what is left.

#include "application/threading/DiskWork.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace endtoend {

inline void saveShotLater(QWidget* widget, const QString& path)
{
    const QImage image = widget->grab().toImage();
    app::diskwork::post([image, path] { image.save(path); });
}

} // namespace endtoend
