#include "Magrelay/IXsens.h"

// Out of line, so that the interface's vtable and type live in the library.
IXsens::~IXsens() = default;
