#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

// The folders of src/ are layers: a file includes its own folder and the layers below it,
// never a layer above nor a sibling on the same level.
namespace {

namespace fs = std::filesystem;

// Each folder's level from src/layers.cmake: levels apart by blanks, folders on one level by "|".
std::map<std::string, int> levels() {
    std::map<std::string, int> level;
    std::istringstream list(PLANORIX_LAYERS);
    std::string folders;
    for (int n = 0; list >> folders; ++n) {
        std::istringstream names(folders);
        for (std::string name; std::getline(names, name, '|');)
            level.emplace(name, n);
    }
    return level;
}

const std::map<std::string, int> kLevel = levels();

using Include = std::pair<std::string, std::string>;  // file under src/, included path

// Known violations, to be removed as the subsystems stop including each other. Nothing may
// be added here.
const std::set<Include> kKnown = {};

std::string folderOf(const std::string& path) {
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::set<Include> violations(const fs::path& src) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::set<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file())
            continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        const auto own = kLevel.find(folderOf(file));
        if (own == kLevel.end())
            continue;  // src/main.cpp and the like stand above every layer; folders: see below
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include))
                continue;
            const std::string target = m[1];
            const std::string folder = folderOf(target);
            const auto level = kLevel.find(folder);
            if (level == kLevel.end() || folder == own->first)
                continue;
            if (level->second >= own->second)
                found.emplace(file, target);
        }
    }
    return found;
}

TEST(Layers, EveryFolderIsALayer) {
    std::string unknown;
    for (const auto& entry : fs::directory_iterator(fs::path(PLANORIX_SOURCE_DIR)))
        if (entry.is_directory() && !kLevel.count(entry.path().filename().string()))
            unknown += "  " + entry.path().filename().string() + "\n";
    EXPECT_TRUE(unknown.empty()) << "folders of src/ that src/layers.cmake does not name:\n" << unknown;
}

TEST(Layers, NoIncludeRunsUpOrSideways) {
    const fs::path src = fs::path(PLANORIX_SOURCE_DIR);
    ASSERT_TRUE(fs::is_directory(src / "base"));
    std::string unexpected;
    for (const auto& [file, target] : violations(src))
        if (!kKnown.count({file, target}))
            unexpected += "  " + file + " includes " + target + "\n";
    EXPECT_TRUE(unexpected.empty()) << "includes against the layers:\n" << unexpected;
}

}  // namespace
