// A writer process for the kill test: logs sample records of every kind
// without end and, after each flush, tells its parent on standard output how
// many records are on disk. Usage: vqf_writer_child <folder> <records per flush>
#include "TestSupport.h"

#include "VqfWriter.h"

#include <cstdlib>
#include <unistd.h>

namespace {

bool logSample(VQF::VqfWriter& writer, uint32_t i)
{
    switch (i % 4) {
    case 0: return writer.LogImage(vqftest::sampleImage(i, uint16_t(i % 8 == 0 ? 0 : 1), 64, 32));
    case 1: return writer.LogV4Reply(vqftest::sampleV4(i));
    case 2: return writer.LogVideo(vqftest::sampleVideo(i));
    default: return writer.LogStatus(vqftest::sampleStatus(i));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const char* current = nullptr;
    VQF::VqfWriter writer(argv[1], nullptr, nullptr, 1000, &current);
    uint32_t perFlush = static_cast<uint32_t>(std::atoi(argv[2]));
    for (uint32_t i = 0;; ++i) {
        while (!logSample(writer, i))
            writer.flush();   // pool full: let the writer catch up
        if ((i + 1) % perFlush == 0) {
            writer.flush();
            uint32_t done = i + 1;
            if (write(STDOUT_FILENO, &done, sizeof done) != sizeof done)
                return 1;
        }
    }
}
