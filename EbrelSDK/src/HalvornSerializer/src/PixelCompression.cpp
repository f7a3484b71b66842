/*
 * Packs pixel blocks into zlib streams and unpacks them to a size the caller already knows.
 * Packing is a single deflate call into a worst-case buffer. Unpacking tries libdeflate first and,
 * when that declines, starts again from the first byte with zlib, so it is the zlib path that
 * finally rejects a block by throwing.
 */
#include "PixelCompression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>

#include <stdexcept>

namespace VQF {

void deflatePixels(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    z_stream zs{};
    if (deflateInit2(&zs, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib: cannot start compression");
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can end the
    // stream; out is cut to the real length afterwards.
    out.resize(deflateBound(&zs, static_cast<uLong>(size)));
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("zlib: compression failed");
    out.resize(produced);
}

namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The whole-buffer fast path: a block that is one complete stream of exactly
// outSize bytes. Anything else (a longer stream, a damaged one) goes to zlib,
// which decides as it always did.
bool inflateWhole(const uint8_t* data, size_t size, uint8_t* out, size_t outSize)
{
    // One decompressor per thread, since concurrent calls must not share one; it is reused from
    // block to block and freed when the thread ends.
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor)
        return false;
    size_t consumed = 0, produced = 0;
    // Passing &produced makes a short stream count as success, hence the comparison with outSize.
    return libdeflate_zlib_decompress_ex(decompressor.get(), data, size, out, outSize, &consumed, &produced) ==
               LIBDEFLATE_SUCCESS &&
           produced == outSize;
}

void inflateWithZlib(const uint8_t* data, size_t size, uint8_t* out, size_t outSize);

} // namespace

void inflatePixels(const uint8_t* data, size_t size, uint8_t* out, size_t outSize)
{
    if (!inflateWhole(data, size, out, outSize))
        inflateWithZlib(data, size, out, outSize);
}

namespace {

void inflateWithZlib(const uint8_t* data, size_t size, uint8_t* out, size_t outSize)
{
    z_stream zs{};
    if (inflateInit2(&zs, 15) != Z_OK)
        throw std::runtime_error("zlib: cannot start decompression");
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(outSize);
    int rc = Z_OK;
    // Stops once out is full, so a longer stream is accepted with its remainder unread. One that
    // ends or runs dry sooner leaves produced below outSize and throws.
    while (zs.avail_out > 0) {
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK)
            break;
    }
    size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (produced != outSize || (rc != Z_OK && rc != Z_STREAM_END))
        throw std::runtime_error("input stream error: pixel block ends early");
}

} // namespace

} // namespace VQF
