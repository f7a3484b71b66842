#pragma once
// Symbols of libHalvornSerializer.so that its users may reach.

#define VQF_API __attribute__((visibility("default")))
