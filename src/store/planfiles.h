#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Plan names and the files they stand for. A plan name is Windows-1252 text, as the program
// and its INI files keep it; the files on disk are named in UTF-8. The conversion happens here
// and in the listing, nowhere else, so every path of a plan is made by planFiles().
namespace planorix {

// The longest file name the program derives from a plan name is the engine's temporary copy
// of a rebuild's backup, "<name>_bak.dbf.copy-XXXXXX"; the work folders ".<name>.copy-XXXXXX"
// and the file swap's ".<name>.swap.dbf" are shorter.
inline constexpr std::size_t kMaxFileNameBytes = 255;
inline constexpr std::size_t kMaxPlanNameBytes = kMaxFileNameBytes - 20;  // UTF-8 bytes

// The files of one plan on disk, in the folder given.
struct PlanFiles {
    std::string name;  // the plan name in UTF-8, as a plain file name (for MODIFYSTRUCTURES)
    std::string table;  // <folder>/<name>.dbf
    std::string memo;  // <folder>/<name>.fpt
    std::string ini;  // <folder>/<name>.ini
};

// True for a name that stays a plain file name in the plan folder: not empty, equal to its
// trimmed form, without "\ / : * ? \" < > |" and control characters, not beginning with "."
// (hidden files and the rebuild's work folders), and short enough for every derived name.
bool isPlanName(std::string_view planName);

// What keeps a name from being a plan name, as a German sentence; empty for a plan name.
std::string planNameProblem(std::string_view planName);

// The plan's files in `folder` (a path on disk); nothing when the name is no plan name.
std::optional<PlanFiles> planFiles(const std::string& folder, std::string_view planName);

// The plan template "Dateivorlage" in `folder` (the current folder).
PlanFiles templateFiles(const std::string& folder = ".");

// The plan file name the program keeps and stores (cJobFileName): the plan folder as the
// program names it, "/", the name and ".dbf"; Windows-1252 like the name.
std::string planFileName(std::string_view planFolder, std::string_view planName);

// The plan that the per-user INI's LastJobName and LastJobFileName name, when the name is a
// plan name, the file name part of the path (after its last "/" or "\") is that name and
// ".dbf" (a-z case ignored), and its folder is the plan folder, written as "<folder>",
// "./<folder>" or ".\<folder>". Nothing otherwise.
std::optional<std::string> storedPlanName(std::string_view lastJobName, std::string_view lastJobFileName,
                                          std::string_view planFolder);

// The plan in `folder` whose table matches the name with a-z case ignored, under the spelling
// of its file (an exact match wins). Nothing when no such table exists.
std::optional<std::string> existingPlanName(const std::string& folder, std::string_view planName);

// True when the two names are the same plan name with a-z case ignored.
bool samePlanName(std::string_view a, std::string_view b);

// The text without the characters a file name cannot hold: "\ / : * ? \" < > |" and control
// characters (a pasted line break, a tab, NUL). Nothing else changes; blanks stay.
std::string DELETEFORBIDDENCHAR(std::string_view text);

// The names of the plan tables ("*.dbf", any case) in `folder`, in the folder's own order:
// only names that are plan names, convert to Windows-1252 and back unchanged and so open the
// file they were listed for.
std::vector<std::string> GETALLJOBFILENAMES(const std::string& folder);

}  // namespace planorix
