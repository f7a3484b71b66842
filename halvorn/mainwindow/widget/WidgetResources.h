#pragma once
// The window's own pictures and QML scenes (logos, the frame-rate gauge, the
// status line, the screencast indicator) are compiled into this library;
// whoever loads one calls this first so the resource is registered however the
// program was linked.

namespace mainwindow {

void ensureWidgetResources();

} // namespace mainwindow
