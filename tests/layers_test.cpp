#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The folders of window code; every other folder is model code, but for a subsystem's window
// files: those its CMakeLists.txt puts outside its planorix_<folder>_model library.
const std::set<std::string> kWindowFolders = {"gui", "app"};

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sources of the folder's model library, when its CMakeLists.txt has one.
std::set<std::string> modelSources(const fs::path& folder) {
    const std::string lists = readText(folder / "CMakeLists.txt");
    const std::string start = "add_library(planorix_" + folder.filename().string() + "_model";
    std::set<std::string> sources;
    const auto begin = lists.find(start);
    if (begin == std::string::npos)
        return sources;
    std::istringstream words(
        lists.substr(begin + start.size(), lists.find(')', begin) - begin - start.size()));
    for (std::string word; words >> word;)
        if (word.ends_with(".cpp"))
            sources.insert(word);
    return sources;
}

// The model files under src/ (relative paths): the files of model folders, a subsystem's model
// sources, and every file of src/ these include, followed through their own includes.
std::set<std::string> modelFiles(const fs::path& src) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> todo;
    for (const auto& [folder, level] : kLevel) {
        if (kWindowFolders.count(folder) || !fs::is_directory(src / folder))
            continue;
        const std::set<std::string> model = modelSources(src / folder);
        for (const auto& entry : fs::recursive_directory_iterator(src / folder))
            if (entry.is_regular_file() && (model.empty() || model.count(entry.path().filename().string())))
                todo.push_back(fs::relative(entry.path(), src).generic_string());
    }
    std::set<std::string> files;
    while (!todo.empty()) {
        const std::string file = todo.back();
        todo.pop_back();
        if (!files.insert(file).second)
            continue;
        std::istringstream lines(readText(src / file));
        std::smatch m;
        for (std::string line; std::getline(lines, line);)
            if (std::regex_search(line, m, include) && fs::is_regular_file(src / std::string(m[1])))
                todo.push_back(m[1]);
    }
    return files;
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

// Model code is plain C++: no Qt header, nor one of src/ that brings one in.
TEST(Layers, ModelFilesIncludeNoQtHeader) {
    const fs::path src = fs::path(PLANORIX_SOURCE_DIR);
    const std::set<std::string> model = modelFiles(src);
    ASSERT_TRUE(model.count("dbf/table.h"));
    ASSERT_TRUE(model.count("dialogs/plancopy.cpp"));
    ASSERT_FALSE(model.count("dialogs/reorgadialog.cpp"));
    static const std::regex qt(R"re(^\s*#\s*include\s*<(Q[A-Za-z0-9_]*(/[^>]*)?)>)re");
    std::string found;
    for (const std::string& file : model) {
        std::istringstream lines(readText(src / file));
        std::smatch m;
        for (std::string line; std::getline(lines, line);)
            if (std::regex_search(line, m, qt))
                found += "  " + file + " includes <" + std::string(m[1]) + ">\n";
    }
    EXPECT_TRUE(found.empty()) << "Qt in model code:\n" << found;
}

// The folders whose layer a file includes.
std::set<std::string> includedFolders(const fs::path& file) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"/]+)/)re");
    std::set<std::string> folders;
    std::istringstream lines(readText(file));
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, m, include))
            folders.insert(m[1]);
    return folders;
}

// A library links only the layers its files include: a link nothing uses would let a later
// include of that layer pass unnoticed by the build.
TEST(Layers, EveryLinkedLayerIsIncluded) {
    const fs::path src = fs::path(PLANORIX_SOURCE_DIR);
    static const std::regex link(R"re(target_link_libraries\(planorix_(\w+) PUBLIC([^)]*)\))re");
    std::string unused;
    for (const auto& [folder, level] : kLevel) {
        const std::string lists = readText(src / folder / "CMakeLists.txt");
        const std::set<std::string> model = modelSources(src / folder);
        for (std::sregex_iterator it(lists.begin(), lists.end(), link), end; it != end; ++it) {
            const std::string target = (*it)[1];
            const bool modelTarget = target == folder + "_model";
            std::set<std::string> used;
            for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
                const std::string stem = entry.path().stem().string() + ".cpp";
                if (entry.is_regular_file() && (model.empty() || model.count(stem) == modelTarget))
                    used.merge(includedFolders(entry.path()));
            }
            std::istringstream libraries((*it)[2].str());
            for (std::string library; libraries >> library;) {
                const std::string linked = library.substr(std::string("planorix_").size());
                if (!library.starts_with("planorix_") || linked == "flags" || linked == folder + "_model")
                    continue;
                if (!used.count(linked.substr(0, linked.find("_model"))))
                    unused += "  planorix_" + target + " links " + library + "\n";
            }
        }
    }
    EXPECT_TRUE(unused.empty()) << "links no file of the library needs:\n" << unused;
}

}  // namespace
