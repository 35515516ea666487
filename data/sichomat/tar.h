#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace planorix::sichomat {

// Writes a POSIX ustar archive to an open file descriptor. Names longer than
// ustar allows get a pax extended header. Each call returns 0 or an errno.
class TarWriter {
public:
    explicit TarWriter(int fd) : fd_(fd) {}

    int addDirectory(const std::string& name, unsigned mode, std::time_t mtime);
    int addFile(const std::string& name, const std::string& data, unsigned mode, std::time_t mtime);
    // The two zero blocks that end an archive.
    int finish();

private:
    int writeHeader(const std::string& name, char type, std::uint64_t size, unsigned mode, std::time_t mtime);
    int writeData(const std::string& data);
    int writeAll(const char* data, std::size_t size);

    int fd_;
};

}  // namespace planorix::sichomat
