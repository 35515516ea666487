#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fileio.h"
#include "base/status.h"

// The FPT memo file: a 512-byte header (next free block and block size, big-endian), then
// blocks; a memo starts at a block with its type and length (big-endian) and its bytes.
namespace planorix {

class MemoFile {
public:
    static constexpr int kHeaderSize = 512;
    static constexpr int kNewBlockSize = 64;
    // Longer memos are damage: no memo of these tables comes near it.
    static constexpr std::uint32_t kMaxLength = 16u << 20;
    static constexpr std::size_t kScanReadAhead = 1 << 16;

    // Writes an empty memo file with 64-byte blocks (to a new file descriptor).
    static bool writeEmpty(int fd, int blockSize = kNewBlockSize);

    Result open(const std::string& path, bool writable);
    void close() { fd_.reset(); }
    bool isOpen() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }
    int blockSize() const { return blockSize_; }

    // The memo at `block` (0 is the empty memo); `recno` names the record in a failure.
    Result read(std::uint32_t block, std::string& text, long recno);
    // The same as a view into the read-ahead window, valid until the next read or write.
    Result view(std::uint32_t block, std::string_view& text, long recno);
    // Writes the text into new blocks at the end and moves the next free block past them;
    // the caller holds the memo allocation lock. The blocks are written before the header.
    Result write(std::string_view text, std::uint32_t& block);
    // Corrupt when the header's next free block lies beyond the file's end and stays there
    // when looked at again: a write there would grow the file to wherever it points. Reads
    // are not affected.
    Result checkNextFree();
    // Drops the bytes read ahead, so that the next read sees the file as it is now.
    void forgetReadAhead() { windowLength_ = 0; }
    // How many bytes a read past the window takes at once: scans read far ahead, a reader that
    // jumps from memo to memo only about as much as one memo holds. Drops the bytes read ahead.
    void setReadAhead(std::size_t bytes);

private:
    Result corrupt(long recno, const std::string& what) const;
    // Reads the header's first bytes (next free block, block size), then the file's size.
    bool readHeader(unsigned char (&header)[8]);
    bool nextFreeFits(std::uint32_t nextFree) const;
    // The `length` bytes at `offset` in the read-ahead window, read there when they are not.
    const char* windowAt(off_t offset, std::size_t length);
    void dropSingle();

    fileio::Fd fd_;
    std::string path_;
    int blockSize_ = kNewBlockSize;
    std::uint32_t nextFree_ = 0;
    off_t size_ = 0;  // the size last seen; re-read when a memo seems to reach past it
    std::size_t readAhead_ = kScanReadAhead;
    std::string window_;  // bytes read ahead from windowStart_, for scans
    off_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
    std::string single_;  // one memo longer than the window, until the next read
};

}  // namespace planorix
