/*
 * Keeps one unowned pointer to the registered window; null means none.
 */
#include "mainwindow/menus/MainWindowRequests.h"

namespace {
IMainWindowRequests* g_window = nullptr;
}

void setMainWindowRequests(IMainWindowRequests* window) { g_window = window; }

IMainWindowRequests* mainWindowRequests() { return g_window; }
