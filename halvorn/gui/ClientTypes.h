#pragma once
// The argument types of the client and node signals, declared to Qt so that
// queued delivery can copy them.

#include <QMetaType>

#include <cstdint>
#include <memory>

namespace rdx {
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
} // namespace rdx

namespace gui {

class ClientNode;
using ClientNodePtr = std::shared_ptr<ClientNode>;

constexpr rdx::UInt16 kUnboundNode = 255;   // also the back end's status and broadcast node
constexpr rdx::UInt16 kNoNode = 0xFFFF;
constexpr rdx::UInt16 kGuiClientNode = 144;

// Registers the types above once; safe to call from any thread, any number of times.
void registerClientMetaTypes();

} // namespace gui

Q_DECLARE_METATYPE(gui::ClientNodePtr)
