#pragma once
#include <string>

// The trained-model tracker beside OpenCV's forward pass; its files go into `folder`.
void trainedModelBench(const std::string& folder, const std::string& detectorLibrary);
