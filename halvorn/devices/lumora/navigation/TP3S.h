#pragma once
// The GPS antenna's offsets from the sonar, metres; sent with every GPS
// record the sonar model re-publishes.

struct TP3S {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
