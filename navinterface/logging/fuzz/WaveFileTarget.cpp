// A whole file's bytes into the wave reader. Every chunk it keeps must lie
// inside the file, and the lookups must find only what was read.

#include "logging/WaveFileReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    navlog::WaveFileReader reader;
    reader.loadBytes(data, size);
    size_t total = 0;
    for (size_t i = 0; i < reader.chunkCount(); ++i) {
        const auto* chunk = reader.chunk(i);
        if (!chunk || chunk->data.size() != chunk->size)
            std::abort();
        total += 8 + chunk->data.size();
    }
    if (reader.chunkCount() > 0 && total + 12 > size)
        std::abort();
    if (reader.chunk(reader.chunkCount()) != nullptr)
        std::abort();
    if (const auto* found = reader.findChunk("data"))
        if (found->idText().size() != 4)
            std::abort();
    return 0;
}
