// Any text as a ".bp3" profile file: the reader must stay inside the table
// and report the rows it refused. Blanks only separate numbers, so the same
// text with the first blank of every line widened past the length of a
// read buffer must read the same, unless the wider text is refused whole.

#include "devices/bathy/views/BathyProfileFile.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kWidening = 5000;

QByteArray widened(const QByteArray& text)
{
    QByteArray out;
    bool blankSeen = false;
    for (const char c : text) {
        out.append(c);
        if (c == ' ' && !blankSeen) {
            out.append(QByteArray(kWidening, ' '));
            blankSeen = true;
        }
        if (c == '\n')
            blankSeen = false;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    auto profile = std::make_unique<BathyProfile>();
    const bathy::ProfileRead read = bathy::readProfileText(text, *profile);
    if (profile->flag != 0)
        std::abort();
    volatile double sum = read.loadedDepth;
    for (int c = 0; c < BathyProfile::kColumns; ++c)
        sum = sum + profile->at(c, static_cast<int>(read.lastRow % BathyProfile::kRows));

    auto wide = std::make_unique<BathyProfile>();
    const bathy::ProfileRead wideRead = bathy::readProfileText(widened(text), *wide);
    if (!read.failure.isEmpty() || !wideRead.failure.isEmpty())
        return 0;
    if (wideRead.lastRow != read.lastRow || wideRead.refused != read.refused ||
        std::memcmp(&wideRead.loadedDepth, &read.loadedDepth, sizeof read.loadedDepth) != 0 ||
        std::memcmp(wide.get(), profile.get(), sizeof *profile) != 0)
        std::abort();
    return 0;
}
