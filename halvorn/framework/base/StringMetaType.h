#pragma once
// std::string as a Qt meta-type, declared once for every header that needs
// it: a second declaration in the same compile is a redefinition.

#include <QMetaType>

#include <string>

Q_DECLARE_METATYPE(std::string)
