#pragma once

// The types the web map's queued calls carry. Declared here once: a second
// declaration in the same compile is a redefinition.

#include <QFile>
#include <QImage>
#include <QMetaType>

#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<QImage>)
Q_DECLARE_METATYPE(QFile::FileError)
