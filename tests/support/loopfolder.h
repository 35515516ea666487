#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/tempdir.h"

namespace planorix::testing {

// A folder on an ext4 file system of its own, mounted through a loop device, whose time stamps
// keep whole seconds (128-byte inodes), as on many shares and NAS disks. Making it needs root
// and mkfs.ext4; reason() says why there is none.
class LoopFolder {
public:
    LoopFolder() {
        if (::geteuid() != 0) {
            reason_ = "mounting a loop file system needs root";
            return;
        }
        const std::string image = dir_.file("disk.img");
        std::filesystem::create_directory(mountPoint());
        if (std::system(
                ("mkfs.ext4 -q -F -I 128 -O ^has_journal '" + image + "' 16M >/dev/null 2>&1").c_str()) !=
            0) {
            reason_ = "mkfs.ext4 could not make an image (e2fsprogs installed?)";
            return;
        }
        if (std::system(("mount -o loop '" + image + "' '" + mountPoint() + "' >/dev/null 2>&1").c_str()) !=
            0) {
            reason_ = "the image could not be mounted through a loop device";
            return;
        }
        mounted_ = true;
    }
    ~LoopFolder() {
        if (mounted_ && std::system(("umount '" + mountPoint() + "'").c_str()) != 0)
            std::fprintf(stderr, "%s stays mounted\n", mountPoint().c_str());
    }
    LoopFolder(const LoopFolder&) = delete;
    LoopFolder& operator=(const LoopFolder&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    std::string mountPoint() const { return dir_.file("mnt"); }
    std::string file(const std::string& name) const { return mountPoint() + "/" + name; }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace planorix::testing
