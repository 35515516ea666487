/*
 * Checks plan names and maps them to files and back. planFiles turns a name that planNameProblem
 * accepts into UTF-8 and derives the table, memo and INI paths from it. The way back from disk
 * strips a ".dbf" of any case and keeps a stem only when it survives the Windows-1252 round trip
 * and is itself a plan name.
 */
#include "store/planfiles.h"

#include <filesystem>

#include "base/kptools.h"
#include "base/win1252.h"
#include "base/files.h"

namespace planorix {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kForbidden = "\\/:*?\"<>|";
constexpr std::string_view kTableExtension = ".dbf";

// C0 controls, DEL, and the bytes Windows-1252 leaves undefined, which stand for C1 controls.
bool isControl(unsigned char c) {
    // Tab (0x09) and DEL (0x7F) count as controls; 0x80 does not, being a defined Windows-1252
    // character.
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

bool isForbidden(char c) {
    return kForbidden.find(c) != std::string_view::npos || isControl(static_cast<unsigned char>(c));
}

std::string joined(const std::string& folder, const std::string& file) {
    return (fs::path(folder) / file).string();
}

// The name of a file without its final extension when that is ".dbf" in any case.
std::optional<std::string> tableStem(const std::string& fileName) {
    // A file named exactly ".dbf" has no stem; "Plan.DBF" gives "Plan", since only the extension's
    // case is folded.
    if (fileName.size() <= kTableExtension.size())
        return std::nullopt;
    const std::size_t stem = fileName.size() - kTableExtension.size();
    if (lower(fileName.substr(stem)) != kTableExtension)
        return std::nullopt;
    return fileName.substr(0, stem);
}

// The plan name of a file name stem on disk, when it converts both ways unchanged.
std::optional<std::string> planNameOfStem(const std::string& utf8Stem) {
    std::string name = utf8ToWin1252(utf8Stem);
    // Only a stem that converts back to the same UTF-8 is kept, so planFiles rebuilds from the
    // name the very file it was listed for.
    if (win1252ToUtf8(name) != utf8Stem || !isPlanName(name))
        return std::nullopt;
    return name;
}

// The folder part of a stored plan path names the plan folder.
bool isPlanFolder(std::string_view folder, std::string_view planFolder) {
    if (folder == planFolder)
        return true;
    // With plan folder "plans", "./plans" and ".\plans" match but "plans/" does not; the size
    // check guarantees folder[1] exists.
    return folder.size() == planFolder.size() + 2 && folder[0] == '.' &&
           (folder[1] == '/' || folder[1] == '\\') && folder.substr(2) == planFolder;
}

}  // namespace

bool isPlanName(std::string_view planName) { return planNameProblem(planName).empty(); }

std::string planNameProblem(std::string_view planName) {
    if (planName.empty())
        return "Der Name ist leer.";
    if (planName.front() == '.')
        return "Der Name darf nicht mit einem Punkt beginnen.";
    if (TRM(planName) != planName)
        return "Der Name darf nicht mit Leerzeichen beginnen oder enden.";
    for (char c : planName)
        if (isForbidden(c))
            return "Der Name enth\xE4lt ein Zeichen, das in Dateinamen nicht erlaubt ist.";
    // The limit counts the UTF-8 bytes of the file name, where each character above 0x7F takes
    // more than one byte.
    if (win1252ToUtf8(planName).size() > kMaxPlanNameBytes)
        return "Der Name ist zu lang.";
    return {};
}

std::optional<PlanFiles> planFiles(const std::string& folder, std::string_view planName) {
    if (!isPlanName(planName))
        return std::nullopt;
    const std::string name = win1252ToUtf8(planName);
    return PlanFiles{name, joined(folder, name + ".dbf"), joined(folder, name + ".fpt"),
                     joined(folder, name + ".ini")};
}

// Unchecked dereference: the fixed name passes every isPlanName rule.
PlanFiles templateFiles(const std::string& folder) { return *planFiles(folder, "Dateivorlage"); }

std::string planFileName(std::string_view planFolder, std::string_view planName) {
    return std::string(planFolder) + "/" + std::string(planName) + ".dbf";
}

std::optional<std::string> storedPlanName(std::string_view lastJobName, std::string_view lastJobFileName,
                                          std::string_view planFolder) {
    if (!isPlanName(lastJobName))
        return std::nullopt;
    const std::size_t slash = lastJobFileName.find_last_of("/\\");
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view file = lastJobFileName.substr(slash + 1);
    // Only the file part is compared case-folded; the folder must match exactly, apart from a
    // leading "./" or ".\".
    if (lower(file) != lower(std::string(lastJobName) + ".dbf") ||
        !isPlanFolder(lastJobFileName.substr(0, slash), planFolder))
        return std::nullopt;
    return std::string(lastJobName);
}

std::optional<std::string> existingPlanName(const std::string& folder, std::string_view planName) {
    const auto files = planFiles(folder, planName);
    if (!files)
        return std::nullopt;
    // The file found may be spelled differently from the name asked for; the returned name follows
    // that spelling on disk.
    const auto found = findFileCaseInsensitive(files->table);
    if (!found)
        return std::nullopt;
    const auto stem = tableStem(fs::path(*found).filename().string());
    if (!stem)
        return std::nullopt;
    return planNameOfStem(*stem);
}

bool samePlanName(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

std::string DELETEFORBIDDENCHAR(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!isForbidden(c))
            out += c;
    return out;
}

std::vector<std::string> GETALLJOBFILENAMES(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error while opening or advancing ends the listing quietly with the names gathered so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        const auto stem = tableStem(it->path().filename().string());
        if (!stem)
            continue;
        if (auto name = planNameOfStem(*stem))
            names.push_back(std::move(*name));
    }
    return names;
}

}  // namespace planorix
