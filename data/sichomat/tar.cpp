/*
 * Writes ustar archives straight to a file descriptor, in whole 512-byte blocks, with data padded
 * by zeros. writeHeader fills the fixed ustar fields and computes the checksum. When a path cannot
 * be split into ustar's prefix and name, it first writes a pax 'x' header whose data is a path
 * record. The writer never seeks, so calls must come in archive order, ending with finish.
 */
#include "tar.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace planorix::sichomat {

namespace {

constexpr std::size_t kBlock = 512;
// Eleven octal digits fit the 12-byte size field together with its NUL.
constexpr std::uint64_t kMaxOctal11 = 077777777777ULL;  // largest size an ustar header holds

using Block = std::array<char, kBlock>;

// width - 1 octal digits with leading zeros, then NUL; callers keep value in range.
void putOctal(char* field, std::size_t width, std::uint64_t value) {
    // Fills digits from the right; for example, width 8 and value 0755 give "0000755" followed by
    // NUL.
    field[width - 1] = '\0';
    for (std::size_t i = width - 1; i-- > 0; value >>= 3)
        field[i] = char('0' + (value & 7));
}

void putText(char* field, std::size_t width, const std::string& text) {
    // Copies no terminator. The zero-filled block supplies one when the text is shorter, and a
    // text of exactly width bytes fills the field.
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

// Splits a name into ustar's prefix (155) and name (100) fields at a slash;
// false when it does not fit.
bool splitName(const std::string& path, std::string& prefix, std::string& name) {
    // Up to 100 bytes fits the name field alone.
    if (path.size() <= 100) {
        prefix.clear();
        name = path;
        return true;
    }
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        // The first slash from the left wins where the prefix has at most 155 bytes and the rest
        // is non-empty and at most 100. For example, a 150-byte path with a slash at 60 splits
        // into 60 + 89.
        if (slash <= 155 && path.size() - slash - 1 <= 100 && slash + 1 < path.size()) {
            prefix = path.substr(0, slash);
            name = path.substr(slash + 1);
            return true;
        }
    }
    return false;
}

// One pax record "<length> path=<value>\n"; the length counts its own digits.
std::string paxPathRecord(const std::string& path) {
    const std::string body = " path=" + path + "\n";
    // For body " path=a/b\n" (10 bytes), length 11 gives 2 + 10 = 12, not 11, so it steps to 12,
    // where 2 + 10 = 12 holds, giving "12 path=a/b\n".
    std::size_t length = body.size() + 1;
    while (std::to_string(length).size() + body.size() != length)
        ++length;
    return std::to_string(length) + body;
}

}  // namespace

int TarWriter::addDirectory(const std::string& name, unsigned mode, std::time_t mtime) {
    // A trailing slash marks a directory entry, which has size 0.
    return writeHeader(name.back() == '/' ? name : name + "/", '5', 0, mode, mtime);
}

int TarWriter::addFile(const std::string& name, const std::string& data, unsigned mode, std::time_t mtime) {
    // Checked before the header, so nothing is written for a file the size field cannot hold.
    if (data.size() > kMaxOctal11)
        return EFBIG;
    if (int err = writeHeader(name, '0', data.size(), mode, mtime))
        return err;
    return writeData(data);
}

int TarWriter::finish() {
    const Block zero{};
    if (int err = writeAll(zero.data(), kBlock))
        return err;
    return writeAll(zero.data(), kBlock);
}

int TarWriter::writeHeader(const std::string& path, char type, std::uint64_t size, unsigned mode,
                           std::time_t mtime) {
    std::string prefix, name;
    if (!splitName(path, prefix, name)) {
        const std::string record = paxPathRecord(path);
        // The pax header is named "PaxHeader/" plus up to 80 bytes of the last component. The
        // search starts before the final character, so a directory's trailing slash is skipped;
        // with no slash, npos + 1 wraps to 0 and takes the path from its start.
        if (int err = writeHeader("PaxHeader/" + path.substr(path.rfind('/', path.size() - 2) + 1, 80), 'x',
                                  record.size(), 0644, mtime))
            return err;
        if (int err = writeData(record))
            return err;
        // The plain header keeps a shortened name for readers without pax.
        splitName(path.substr(path.size() - 100), prefix, name);
    }
    Block h{};
    putText(&h[0], 100, name);
    putOctal(&h[100], 8, mode & 07777);
    // uid and gid are written as 0.
    putOctal(&h[108], 8, 0);
    putOctal(&h[116], 8, 0);
    putOctal(&h[124], 12, size);
    // Times before the epoch are stored as 0.
    putOctal(&h[136], 12, mtime < 0 ? 0 : std::uint64_t(mtime));
    // The checksum field counts as eight spaces while the sum is taken, as ustar requires.
    std::memset(&h[148], ' ', 8);
    h[156] = type;
    // The magic "ustar" with its NUL, then version "00".
    std::memcpy(&h[257],
                "ustar\0"
                "00",
                8);
    putText(&h[345], 155, prefix);
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    // Six digits and a NUL, then a space in the field's last byte.
    putOctal(&h[148], 7, sum);
    h[155] = ' ';
    return writeAll(h.data(), kBlock);
}

int TarWriter::writeData(const std::string& data) {
    if (int err = writeAll(data.data(), data.size()))
        return err;
    const Block zero{};
    // Pads to the next 512 boundary: 700 bytes get 324 zeros, and 1024 get none because of the
    // outer modulo.
    const std::size_t pad = (kBlock - data.size() % kBlock) % kBlock;
    return writeAll(zero.data(), pad);
}

// Loops over partial writes. EINTR is retried; any other error returns errno, leaving the bytes
// already written in place.
int TarWriter::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

}  // namespace planorix::sichomat
