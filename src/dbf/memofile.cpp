/*
 * Reads and appends FoxPro-style memos. The file's header holds the next free block big-endian in
 * bytes 0–3 and the block size in bytes 6–7. Each memo starts a block with an 8-byte header (type,
 * length) followed by its text. Reads go through a read-ahead window kept across calls, or through
 * a buffer of its own for a memo longer than the window. A view returned points into these buffers
 * and holds only until the next view or read. The size is read again whenever a reference lies
 * beyond the known size, since a writer elsewhere may have grown the file. Writes append at the
 * later of the next-free mark and the data's end.
 */
#include "dbf/memofile.h"

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "base/messagetext.h"
#include "dbf/enginewaits.h"

namespace planorix {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void putBigEndian32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

constexpr std::uint32_t kTextMemo = 1;
constexpr int kBlockHeader = 8;

}  // namespace

void MemoFile::setReadAhead(std::size_t bytes) {
    // At least a block header, so an 8-byte header always fits in the window. A zero length forces
    // a refill with the new size.
    readAhead_ = std::max<std::size_t>(bytes, kBlockHeader);
    windowLength_ = 0;
}

bool MemoFile::writeEmpty(int fd, int blockSize) {
    unsigned char header[kHeaderSize] = {};
    // The header size rounded up to whole blocks, so the first memo starts after the header.
    const int firstFree = (kHeaderSize + blockSize - 1) / blockSize;
    putBigEndian32(header, static_cast<std::uint32_t>(firstFree));
    header[6] = static_cast<unsigned char>(blockSize >> 8);
    header[7] = static_cast<unsigned char>(blockSize);
    return fileio::writeAt(fd, header, sizeof header, 0);
}

Result MemoFile::corrupt(long recno, const std::string& what) const {
    std::string where = recno > 0 ? " (Satz " + std::to_string(recno) + ")" : "";
    return {Status::Corrupt, "Die Memodatei " + quotedPath(path_) +
                                 " ist besch\xE4"
                                 "digt" +
                                 where + ": " + what};
}

Result MemoFile::open(const std::string& path, bool writable) {
    path_ = path;
    windowLength_ = 0;
    fd_ = fileio::Fd(::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC));
    if (!fd_.valid())
        return {Status::IoError, "Die Memodatei " + quotedPath(path) +
                                     " kann nicht ge\xF6"
                                     "ffnet werden: " +
                                     fileio::lastErrorText()};
    unsigned char header[8];
    if (!readHeader(header))
        return corrupt(0, "der Kopf ist zu kurz");
    // A zero block size is refused, since every offset and rounding below multiplies or divides by
    // it.
    blockSize_ = (header[6] << 8) | header[7];
    if (blockSize_ == 0)
        return corrupt(0,
                       "die Blockgr\xF6\xDF"
                       "e ist 0");
    return Result::ok();
}

// The header before the size: a writer elsewhere grows the file before it moves the mark,
// so a mark read first never lies beyond the size read after it.
bool MemoFile::readHeader(unsigned char (&header)[8]) {
    if (fileio::readAt(fd_.get(), header, sizeof header, 0) != sizeof header)
        return false;
    size_ = fileio::fileSize(fd_.get());
    nextFree_ = bigEndian32(header);
    // A file shorter than the header fails, even though its first 8 bytes could be read.
    return size_ >= kHeaderSize;
}

Result MemoFile::checkNextFree() {
    // A file system that reports sizes late (a network share) gets a few more looks.
    const EngineWaits& waits = engineWaits();
    // With EngineWaits::none() there are no more looks, and a mark beyond the end is reported at
    // once.
    for (int look = 0; !nextFreeFits(nextFree_) && look < waits.nextFreeLooks; ++look) {
        std::this_thread::sleep_for(waits.nextFreePause);
        unsigned char header[8];
        readHeader(header);
    }
    if (!nextFreeFits(nextFree_))
        return corrupt(0,
                       "der n\xE4"
                       "chste freie Block liegt hinter dem Dateiende");
    return Result::ok();
}

// The next free block may lie in the last, partly written block but not beyond it: one
// memo write there would otherwise grow the file to wherever the mark points.
bool MemoFile::nextFreeFits(std::uint32_t nextFree) const {
    // With size 1000 and block 64 the file spans 16 blocks, the last one partial; a mark of 16
    // fits, and 17 does not.
    const off_t blocks = (size_ + blockSize_ - 1) / blockSize_;
    return static_cast<off_t>(nextFree) <= blocks;
}

const char* MemoFile::windowAt(off_t offset, std::size_t length) {
    const bool inside = offset >= windowStart_ && offset + static_cast<off_t>(length) <=
                                                      windowStart_ + static_cast<off_t>(windowLength_);
    // A read longer than the read-ahead leaves the window as it is, so memos near it are still
    // served from memory.
    if (!inside && length > readAhead_) {
        // One long memo gets a buffer of its own, dropped at the next read.
        single_.resize(length);
        if (fileio::readAt(fd_.get(), single_.data(), length, offset) != static_cast<long>(length))
            return nullptr;
        return single_.data();
    }
    if (!inside) {
        window_.resize(readAhead_);
        const long got = fileio::readAt(fd_.get(), window_.data(), window_.size(), offset);
        windowStart_ = offset;
        // A failed read leaves an empty window, so the next call reads again.
        windowLength_ = got > 0 ? static_cast<std::size_t>(got) : 0;
        // Fewer bytes than asked means the file ended inside the range.
        if (windowLength_ < length)
            return nullptr;
    }
    return window_.data() + (offset - windowStart_);
}

void MemoFile::dropSingle() {
    std::string().swap(single_);  // an assignment would keep its capacity
}

Result MemoFile::read(std::uint32_t block, std::string& text, long recno) {
    std::string_view found;
    Result r = view(block, found, recno);
    // The view is copied, so the text outlives the buffers that the next read reuses.
    text.assign(found);
    return r;
}

Result MemoFile::view(std::uint32_t block, std::string_view& text, long recno) {
    text = {};
    dropSingle();
    // Block 0 means the record has no memo; the text is empty.
    if (block == 0)
        return Result::ok();
    const off_t offset = static_cast<off_t>(block) * blockSize_;
    if (offset < kHeaderSize)
        return corrupt(recno, "ein Memo zeigt in den Kopf");
    // The size is fetched again only when the known one is too small for the reference.
    if (offset + kBlockHeader > size_)
        size_ = fileio::fileSize(fd_.get());
    const char* header = offset + kBlockHeader > size_ ? nullptr : windowAt(offset, kBlockHeader);
    if (header == nullptr)
        return corrupt(recno, "ein Memo zeigt hinter das Dateiende");
    const std::uint32_t length = bigEndian32(reinterpret_cast<const unsigned char*>(header) + 4);
    // The length is checked before the end is computed, so a damaged length never asks for a huge
    // buffer.
    if (length > kMaxLength)
        return corrupt(recno, "ein Memo ist l\xE4nger als 16 MiB");
    // For block 10 of a 64-byte block size with length 100: offset 640, end 748.
    const off_t end = offset + kBlockHeader + static_cast<off_t>(length);
    if (end > size_)
        size_ = fileio::fileSize(fd_.get());
    if (end > size_)
        return corrupt(recno, "ein Memo reicht hinter das Dateiende");
    const char* bytes = windowAt(offset + kBlockHeader, length);
    if (bytes == nullptr)
        return corrupt(recno, "ein Memo reicht hinter das Dateiende");
    text = std::string_view(bytes, length);
    return Result::ok();
}

Result MemoFile::write(std::string_view text, std::uint32_t& block) {
    dropSingle();
    if (text.size() > kMaxLength)
        return {Status::Invalid, "Ein Memo f\xFCr " + quotedPath(path_) + " ist l\xE4nger als 16 MiB."};
    unsigned char header[4];
    // Only the four bytes of the mark are read; the block size stays as open read it.
    if (fileio::readAt(fd_.get(), header, sizeof header, 0) != sizeof header)
        return corrupt(0, "der Kopf ist nicht lesbar");
    // Never trust a stale next-free mark to lie behind the data already there.
    size_ = fileio::fileSize(fd_.get());
    nextFree_ = bigEndian32(header);
    if (Result r = checkNextFree(); !r)
        return r;
    // An empty file still counts as ending at the header, so the first memo never overlaps it.
    const off_t used = std::max<off_t>(size_, kHeaderSize);
    const std::uint32_t end = static_cast<std::uint32_t>((used + blockSize_ - 1) / blockSize_);
    // A mark that lies behind the data is passed over. The memo always goes after both the mark
    // and the file's end.
    const std::uint32_t first = std::max(nextFree_, end);
    // With 64-byte blocks a 100-byte text needs (8 + 100 + 63) / 64 = 2 blocks: 128 bytes with the
    // rest zero.
    const std::size_t blocks = (kBlockHeader + text.size() + blockSize_ - 1) / blockSize_;
    // Block numbers are 32 bits, so a memo whose last block would overflow them is refused before
    // anything is written.
    if (static_cast<unsigned long long>(first) + blocks > 0xFFFFFFFFULL)
        return {Status::IoError, "Die Memodatei " + quotedPath(path_) + " ist voll."};
    std::vector<unsigned char> data(blocks * blockSize_, 0);
    putBigEndian32(data.data(), kTextMemo);
    putBigEndian32(data.data() + 4, static_cast<std::uint32_t>(text.size()));
    std::memcpy(data.data() + kBlockHeader, text.data(), text.size());
    const off_t offset = static_cast<off_t>(first) * blockSize_;
    unsigned char next[4];
    putBigEndian32(next, first + static_cast<std::uint32_t>(blocks));
    // The blocks are written before the mark moves, so a reader elsewhere that reads the mark
    // first finds the data there.
    if (!fileio::writeAt(fd_.get(), data.data(), data.size(), offset) ||
        !fileio::writeAt(fd_.get(), next, sizeof next, 0))
        return {Status::IoError,
                "Schreiben in die Memodatei " + quotedPath(path_) + ": " + fileio::lastErrorText()};
    // The known size grows without another stat, so the next view of this memo needs no refresh.
    size_ = std::max<off_t>(size_, offset + static_cast<off_t>(data.size()));
    block = first;
    return Result::ok();
}

}  // namespace planorix
