#pragma once

#include <chrono>
#include <string>

#include "base/fileio.h"

namespace planorix {

// An exclusive lock that keeps one read-modify-rename of an INI file apart from every other
// writer's, in this process and in others. It lies on the side file "<path>.lock", which is
// never renamed or removed, so that every writer locks the same file even while the INI file
// itself is replaced. Waits up to `wait` for another writer; released with the object.
class IniWriteLock {
public:
    static constexpr std::chrono::seconds kWait{10};

    explicit IniWriteLock(const std::string& iniPath, std::chrono::milliseconds wait = kWait);

    bool held() const { return fd_.valid(); }
    static std::string sideFile(const std::string& iniPath) { return iniPath + ".lock"; }

private:
    fileio::Fd fd_;
};

}  // namespace planorix
