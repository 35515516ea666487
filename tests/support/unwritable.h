#pragma once

#include <filesystem>
#include <string>

namespace planorix::testing {

// Puts a folder where the file `path` is, so that no write reaches it, root's included (whom
// permissions do not stop): the INI object then refuses every write to it.
inline void makeUnwritable(const std::string& path) {
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
}

}  // namespace planorix::testing
