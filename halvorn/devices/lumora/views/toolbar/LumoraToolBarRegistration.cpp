/*
 * Keeps one replaceable lookup function for all toolbars and calls it afresh on each request, so
 * no recorder pointer is stored here.
 */
#include "devices/lumora/views/toolbar/LumoraToolBarRegistration.h"

#include "devices/lumora/views/toolbar/LumoraToolBar.h"

#include "framework/base/DeviceFactory.h"

namespace gui {

namespace {

// GUI thread only, like the toolbars that ask it.
std::function<QObject*()>& recorderSource()
{
    static std::function<QObject*()> source;
    return source;
}

} // namespace

void registerLumoraToolBar()
{
    registerViewWidget(QStringLiteral("lumora_toolbar"), [](QWidget* parent) { return new LumoraToolBar(parent); });
}

void setLumoraRecorderSource(std::function<QObject*()> source)
{
    recorderSource() = std::move(source);
}

QObject* lumoraRecorder()
{
    // Tested first because calling an empty std::function throws std::bad_function_call.
    return recorderSource() ? recorderSource()() : nullptr;
}

} // namespace gui
