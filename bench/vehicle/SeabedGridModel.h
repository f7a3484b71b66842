#pragma once
// The vehicle benches' model: a 708 x 708 grid of slightly rippled vertices,
// 999,698 triangles, as large as the biggest models a vehicle carries.
#include "devicesettings/VellmoraModel.h"

#include <cstdint>
#include <memory>

namespace vehiclebench {

constexpr std::uint32_t kGridSide = 708;

inline devset::VellmoraModelPtr seabedGridModel()
{
    auto model = std::make_shared<devset::VellmoraModel>();
    model->name = "seabed frame";
    model->vertices.reserve(std::size_t(kGridSide) * kGridSide * devset::VellmoraModel::kElementsPerVertex);
    for (std::uint32_t y = 0; y < kGridSide; ++y)
        for (std::uint32_t x = 0; x < kGridSide; ++x)
            for (float f : {float(x) * 0.01f, float((x * y) % 7) * 0.001f, float(y) * 0.01f, 0.0f, 1.0f, 0.0f,
                            0.5f, 0.5f, 0.5f})
                model->vertices.push_back(f);
    for (std::uint32_t y = 0; y + 1 < kGridSide; ++y)
        for (std::uint32_t x = 0; x + 1 < kGridSide; ++x) {
            const std::uint32_t a = y * kGridSide + x;
            for (std::uint32_t i : {a, a + 1, a + kGridSide, a + 1, a + kGridSide + 1, a + kGridSide})
                model->indices.push_back(i);
        }
    return model;
}

} // namespace vehiclebench
