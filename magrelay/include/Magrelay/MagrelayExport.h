#pragma once
// Symbols of libMagrelay.so that host programs link against.
#define MAGRELAY_EXPORT __attribute__((visibility("default")))
