/*
 * Adds one set of record counts to another field by field, and words a set of counts as a log line
 * that ends after the file names when every record was written.
 */
#include "console/recorders/WriterCounts.h"

#include <sstream>

namespace console {

void addCounts(VQF::SWriterRecordCounts& to, const VQF::SWriterRecordCounts& from)
{
    to.written += from.written;
    to.imagesWritten += from.imagesWritten;
    to.behind += from.behind;
    to.diskFull += from.diskFull;
    to.failed += from.failed;
}

std::string recordCountsText(const VQF::SWriterRecordCounts& counts, const std::vector<std::string>& files)
{
    std::ostringstream text;
    text << "Log set closed: " << counts.written << " records written (" << counts.imagesWritten << " images) to ";
    for (size_t i = 0; i < files.size(); ++i)
        text << (i ? ", " : "") << files[i];
    const uint64_t notWritten = counts.behind + counts.diskFull + counts.failed;
    if (notWritten == 0)
        return text.str();
    text << "; " << notWritten << " not written:";
    // The lambda below changes this by reference, so only the first reason told follows the colon
    // directly: 35 and 2 give "35 for the full disk, 2 with the writer behind or without a file".
    const char* separator = " ";
    const auto reason = [&](uint64_t n, const char* why) {
        if (n == 0)
            return;
        text << separator << n << ' ' << why;
        separator = ", ";
    };
    reason(counts.diskFull, "for the full disk");
    reason(counts.behind, "with the writer behind or without a file");
    reason(counts.failed, "lost to write failures");
    return text.str();
}

} // namespace console
