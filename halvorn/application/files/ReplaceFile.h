#pragma once
// Writes a file's whole content by way of a temporary beside it that is then
// renamed over it, so a failed write leaves the earlier file as it was.

#include <QByteArray>
#include <QString>

bool replaceFile(const QString& path, const QByteArray& bytes);
