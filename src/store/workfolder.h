#pragma once

#include <string>

#include "base/status.h"

// New tables are written in a hidden folder of their own beside the table they replace, and
// handed over by the engine's file swap, so that whoever opens the table next finishes a
// hand-over that was interrupted. Nothing is created under a fixed name in a shared folder.
namespace planorix {

// ".<table>.copy-XXXXXX" beside the table (its name without ".dbf"), made with mkdtemp. While
// it lives, its process holds a lock on it, so that other instances tell it from the folder
// of a killed process. Removed with its content when it goes, unless it was put in place.
class WorkFolder {
public:
    explicit WorkFolder(const std::string& dbfPath);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool made() const { return !path_.empty(); }
    int error() const { return error_; }  // errno of a folder that could not be made
    std::string file(const std::string& name) const;
    // Where the new table and its memo file are written.
    std::string newDbf() const;
    std::string newFpt() const;

    // Hands the new table over by the engine's file swap (from its marker on, the next
    // writer's open finishes it). The caller holds the table exclusively, or, when it does
    // not exist, a FolderLock on its folder.
    Result putInPlace();

private:
    std::string dbf_;
    std::string path_;
    bool marked_ = false;  // a swap of its files was marked but not finished: the folder stays
    int fd_ = -1;
    int error_ = 0;
};

// Serialises the hand-over of tables that do not exist yet among instances (a lock on the
// folder itself).
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// Finishes a hand-over onto a table that does not exist yet and was interrupted after its
// marker (at most a memo file is in place). Ok when there is none.
Result finishSwapOfMissingTable(const std::string& dbfPath);

// What killed processes left in `folder`: interrupted hand-overs are finished (a table held
// elsewhere is left for its next open), then work folders that no instance holds and no
// unfinished hand-over needs are removed.
// With a table name (as spelled on disk, without ".dbf"), only that table's are looked at.
void removeAbandonedWork(const std::string& folder, const std::string& table = {});

}  // namespace planorix
