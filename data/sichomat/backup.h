#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace planorix::sichomat {

struct Settings {
    // Relative paths count from the program folder.
    std::filesystem::path targetFolder = "Sicherung";
};

struct SettingsResult {
    Settings settings;
    std::string warning;  // set when the file is missing or unreadable; defaults apply
};

// Reads [Sicherung] Zielordner= from backup.ini (section and key in any case).
SettingsResult readSettings(const std::filesystem::path& iniFile);

// What is saved, relative to the program folder; names are matched ignoring case.
const std::vector<std::string>& backupSources();

struct Outcome {
    bool ok = false;
    std::filesystem::path archive;  // the archive written, when ok
    std::vector<std::string> notes;  // sources skipped
    std::string error;  // why nothing was saved, when not ok
};

// Packs the sources found in programFolder into targetFolder/Sicherung_<date>_<time>.tar.
// An existing archive is never replaced; on failure no archive is left behind.
Outcome runBackup(const std::filesystem::path& programFolder, const Settings& settings, const std::tm& now);

}  // namespace planorix::sichomat
