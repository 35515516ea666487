#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Small POSIX file helpers of the table engine.
namespace planorix::fileio {

// Owns a file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset();

private:
    int fd_ = -1;
};

// Reads up to `size` bytes at `offset`, retrying short reads; the bytes read, -1 on error.
long readAt(int fd, void* buffer, std::size_t size, off_t offset);
// Writes all bytes at `offset`; false on any error or short write.
bool writeAt(int fd, const void* buffer, std::size_t size, off_t offset);
// The file's size, -1 on error.
off_t fileSize(int fd);
// The last error (errno) as text, in German for the common ones.
std::string lastErrorText();

// Marks a step of a write that takes several (each rename, an append's stages). A hook set by
// a test may stop the process there, to see what an interruption at that moment leaves.
using StepHook = void (*)(const char* step);
void setStepHook(StepHook hook);
void step(const char* name);

}  // namespace planorix::fileio
