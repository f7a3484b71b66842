#pragma once
// One recorded RemV4 reply as a replay hands it on: the node the reply came
// from and the reply's bytes, owned by the value.

#include <QMetaType>

#include <cstdint>
#include <vector>

namespace gui {

struct RawV4Reply {
    std::uint16_t nodeId = 0;
    std::vector<std::uint8_t> bytes;
};

} // namespace gui

Q_DECLARE_METATYPE(gui::RawV4Reply)
