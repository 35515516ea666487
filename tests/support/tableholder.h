#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <string>

#include "dbf/table.h"

namespace planorix::testing {

// A second process that holds a table open (shared with an optional record lock, or
// exclusively, as another instance's pack or upgrade does) until released or destroyed.
class TableHolder {
public:
    TableHolder(const std::string& path, OpenMode mode, long lockedRecord = 0) {
        if (pipe(ready_) != 0 || pipe(release_) != 0)
            qFatal("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            Table t;
            const bool ok = t.open(path, mode) && (lockedRecord == 0 || t.lockRecord(lockedRecord));
            char c = ok ? 'y' : 'n';
            (void)!write(ready_[1], &c, 1);
            (void)!read(release_[0], &c, 1);
            _exit(0);
        }
        char c = 0;
        (void)!read(ready_[0], &c, 1);
        ok_ = c == 'y';
    }
    ~TableHolder() { release(); }
    TableHolder(const TableHolder&) = delete;
    TableHolder& operator=(const TableHolder&) = delete;

    bool ok() const { return ok_; }
    void release() {
        if (pid_ <= 0)
            return;
        char c = 'x';
        (void)!write(release_[1], &c, 1);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]})
            close(fd);
    }

private:
    int ready_[2] = {}, release_[2] = {};
    pid_t pid_ = 0;
    bool ok_ = false;
};

}  // namespace planorix::testing
