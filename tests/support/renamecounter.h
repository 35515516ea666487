#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

// Counts how often a file is replaced by a rename into its folder, as a rewrite through a
// temporary file does.
class RenameCounter {
public:
    explicit RenameCounter(const std::string& path)
        : name_(std::filesystem::path(path).filename().string()),
          fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // Created files too: the queue merges an event with an equal one right before it, and
        // each rewrite's temporary file has a name of its own.
        inotify_add_watch(fd_, folder.empty() ? "." : folder.c_str(), IN_MOVED_TO | IN_CREATE);
    }
    ~RenameCounter() { ::close(fd_); }
    RenameCounter(const RenameCounter&) = delete;
    RenameCounter& operator=(const RenameCounter&) = delete;

    // The renames onto the file since the last call.
    int take() {
        int count = 0;
        alignas(inotify_event) char buf[8192];
        long got;
        while ((got = ::read(fd_, buf, sizeof buf)) > 0) {
            for (long at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if ((e->mask & IN_MOVED_TO) && e->len > 0 && name_ == e->name)
                    ++count;
                at += long(sizeof(inotify_event) + e->len);
            }
        }
        return count;
    }

private:
    std::string name_;
    int fd_;
};
