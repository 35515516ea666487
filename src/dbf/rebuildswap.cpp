/*
 * Derives the paths of a rebuild's work folder and its new files from the table's path, and
 * completes a waiting hand-over. When new.dbf is present, the new memo file (if there is one) is
 * renamed first and new.dbf last. The work folder is removed afterwards, also when nothing was
 * waiting.
 */
#include "dbf/rebuildswap.h"

#include <unistd.h>

#include <filesystem>

#include "base/files.h"
#include "base/messagetext.h"

namespace planorix::rebuildswap {

namespace fs = std::filesystem;

std::string workFolder(const std::string& dbfPath) {
    const fs::path p(dbfPath);
    // stem() drops only the last extension, so "/data/kunden.dbf" gives "/data/.kunden.rebuild".
    return (p.parent_path() / ("." + p.stem().string() + ".rebuild")).string();
}

std::string newDbf(const std::string& dbfPath) { return workFolder(dbfPath) + "/new.dbf"; }
std::string newFpt(const std::string& dbfPath) { return workFolder(dbfPath) + "/new.fpt"; }

// Only new.dbf is tested: it is renamed last, so while it is still there the hand-over is
// unfinished.
bool pending(const std::string& dbfPath) { return ::access(newDbf(dbfPath).c_str(), F_OK) == 0; }

Result finish(const std::string& dbfPath) {
    if (pending(dbfPath)) {
        const std::string fpt = fs::path(dbfPath).replace_extension(".fpt").string();
        if (::access(newFpt(dbfPath).c_str(), F_OK) == 0) {
            // The old memo file is replaced under its name as spelled on disk when one is found,
            // otherwise under the DBF's name with ".fpt".
            Result r = renameFile(newFpt(dbfPath), findFileCaseInsensitive(fpt).value_or(fpt));
            if (!r)
                return r;
        }
        Result r = renameFile(newDbf(dbfPath), dbfPath);
        if (!r)
            return r;
    }
    std::error_code ec;
    // The error_code form reports failure instead of throwing, and a folder that does not exist
    // gives no error.
    fs::remove_all(workFolder(dbfPath), ec);
    if (ec)
        return {Status::IoError, "Der Ordner " + quotedPath(workFolder(dbfPath)) +
                                     " kann nicht entfernt werden: " + systemErrorText(ec.value())};
    return Result::ok();
}

}  // namespace planorix::rebuildswap
