#pragma once
// Small helpers the settings page's tabs share while building and loading.

#include <QSignalBlocker>
#include <QString>

namespace settingspage {

template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Runs set with the control's signals blocked, so loading writes nothing back.
template <typename Control, typename Set>
void setBlocked(Control* control, const Set& set)
{
    const QSignalBlocker blocker(control);
    set();
}

} // namespace settingspage
