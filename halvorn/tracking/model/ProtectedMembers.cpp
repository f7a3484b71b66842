#include "tracking/model/ProtectedMembers.h"

#include "ArchiveExtractor.h"
#include "logger/Log.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace tracking {

namespace {

// Larger members are not models of this program.
constexpr std::uint64_t kMaxMemberBytes = 2ull << 30;
constexpr std::size_t kHeaderBytes = 12;

// The traditional zip cipher's three keys (the zip file format's own definition).
class ZipKeys {
public:
    explicit ZipKeys(const std::string& password)
    {
        for (char c : password)
            update(static_cast<std::uint8_t>(c));
    }
    std::uint8_t decrypt(std::uint8_t c)
    {
        const std::uint32_t t = (m_keys[2] & 0xffffu) | 2u;
        const std::uint8_t plain = c ^ static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8);
        update(plain);
        return plain;
    }

private:
    static std::uint32_t crc(std::uint32_t value, std::uint8_t byte)
    {
        return static_cast<std::uint32_t>(get_crc_table()[(value ^ byte) & 0xffu]) ^ (value >> 8);
    }
    void update(std::uint8_t byte)
    {
        m_keys[0] = crc(m_keys[0], byte);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xffu)) * 134775813u + 1u;
        m_keys[2] = crc(m_keys[2], static_cast<std::uint8_t>(m_keys[1] >> 24));
    }
    std::array<std::uint32_t, 3> m_keys {305419896u, 591751049u, 878082192u};
};

std::string memberExtension(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Reads the member's bytes as they come, up to the size its header claims: the
// buffer grows with what was read, never with what was claimed, so a small
// archive that claims a huge member costs no more than its own bytes.
bool readRaw(unzFile zip, std::uint64_t size, std::vector<std::uint8_t>& out)
{
    constexpr std::size_t kChunk = 1u << 20;
    out.clear();
    out.reserve(std::size_t(std::min<std::uint64_t>(size, kChunk)));
    std::vector<std::uint8_t> chunk(kChunk);
    while (out.size() < size) {
        const unsigned want = static_cast<unsigned>(std::min<std::uint64_t>(size - out.size(), kChunk));
        const int n = unzReadCurrentFile(zip, chunk.data(), want);
        if (n <= 0)
            return false;
        out.insert(out.end(), chunk.data(), chunk.data() + n);
    }
    return true;
}

// Deflate cannot expand its input by more than this factor (the format's own
// limit), so a claimed size beyond it is a lie and nothing is allocated for it.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The decrypted data inflated (or stored) into `plain`; false when it does not inflate.
bool expand(const std::vector<std::uint8_t>& data, int method, std::uint64_t expected, std::vector<std::uint8_t>& plain)
{
    if (method == 0) {
        plain = data;
        return plain.size() == expected;
    }
    if (expected > std::uint64_t(data.size()) * kMaxDeflateRatio + 64)
        return false;
    plain.resize(std::size_t(expected));
    z_stream z {};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = plain.data();
    z.avail_out = static_cast<uInt>(plain.size());
    const int rc = inflate(&z, Z_FINISH);
    const bool whole = rc == Z_STREAM_END && z.total_out == expected;
    inflateEnd(&z);
    return whole;
}

bool writeNew(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

// A member stored without encryption, which the extraction worker leaves
// alone once it has a password.
bool readPlainMember(unzFile zip, const unz_file_info64& info, std::vector<std::uint8_t>& plain)
{
    if (info.uncompressed_size > kMaxMemberBytes
        || (info.compression_method == Z_DEFLATED
            && info.uncompressed_size > info.compressed_size * kMaxDeflateRatio + 64)
        || unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    const bool read = readRaw(zip, info.uncompressed_size, plain);
    // Closing checks the CRC of everything read.
    return unzCloseCurrentFile(zip) == UNZ_OK && read;
}

// One member at the current position: its plain bytes, or false.
bool decryptMember(unzFile zip, const unz_file_info64& info, const std::string& password, std::vector<std::uint8_t>& plain)
{
    const int method = static_cast<int>(info.compression_method);
    if ((method != 0 && method != Z_DEFLATED) || info.compressed_size < kHeaderBytes
        || info.compressed_size > kMaxMemberBytes || info.uncompressed_size > kMaxMemberBytes)
        return false;
    int rawMethod = 0;
    int level = 0;
    if (unzOpenCurrentFile2(zip, &rawMethod, &level, 1) != UNZ_OK)
        return false;
    std::vector<std::uint8_t> raw;
    const bool read = readRaw(zip, info.compressed_size, raw);
    unzCloseCurrentFile(zip);
    if (!read)
        return false;
    ZipKeys keys(password);
    for (std::size_t i = 0; i < kHeaderBytes; ++i)
        raw[i] = keys.decrypt(raw[i]);
    // The header's last byte tells a wrong password (1 in 256 pass: the CRC decides then).
    const std::uint8_t check = (info.flag & 0x8u) ? static_cast<std::uint8_t>(info.dosDate >> 8)
                                                   : static_cast<std::uint8_t>(info.crc >> 24);
    if (raw[kHeaderBytes - 1] != check)
        return false;
    std::vector<std::uint8_t> data(raw.size() - kHeaderBytes);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = keys.decrypt(raw[kHeaderBytes + i]);
    if (!expand(data, method, info.uncompressed_size, plain))
        return false;
    const uLong sum = crc32(crc32(0L, Z_NULL, 0), plain.data(), static_cast<uInt>(plain.size()));
    return sum == info.crc;
}

} // namespace

std::vector<std::string> extractProtectedMembers(const std::string& archive, const std::string& folder,
                                                 const std::string& password,
                                                 const std::vector<std::string>& plainExtensions)
{
    std::vector<std::string> written;
    if (password.empty())
        return written;
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        return written;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info {};
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (info.size_filename >= sizeof name)
            continue;
        const std::string member(name);
        if (!VQF::ArchiveExtractor::isSafeMemberName(member)) {
            SYS_LOG(warning) << "Archive member refused: " << member << " in " << archive;
            continue;
        }
        if (std::find(plainExtensions.begin(), plainExtensions.end(), memberExtension(member)) != plainExtensions.end())
            continue;
        std::vector<std::uint8_t> plain;
        const bool encrypted = (info.flag & 0x1u) != 0;
        if (!(encrypted ? decryptMember(zip, info, password, plain) : readPlainMember(zip, info, plain))) {
            SYS_LOG(warning) << "Archive member not readable with the archive password: " << member;
            continue;
        }
        const std::string target = folder + "/" + member;
        if (writeNew(target, plain))
            written.push_back(target);
    }
    unzClose(zip);
    return written;
}

} // namespace tracking
