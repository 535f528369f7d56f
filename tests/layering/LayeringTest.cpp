// Keeps the layers true: core builds on the C++ standard library and SQLite only and knows nothing
// of its front ends; windows never talk to the database themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSourceDir = std::filesystem::path(KALMORA_SOURCE_DIR) / "src";

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One target of the link graph that CMake writes out at generation time.
struct Target {
    std::string Type;
    std::filesystem::path Folder;
    std::vector<std::filesystem::path> Files;  // sources and headers
    std::vector<std::string> Links;            // the libraries it links directly
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// "target|type|folder|files;...|links;..." per line.
const std::map<std::string, Target>& Graph()
{
    static const std::map<std::string, Target> graph = [] {
        std::map<std::string, Target> targets;
        std::istringstream in(Contents(KALMORA_LINK_GRAPH));
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::string field;
            std::istringstream columns(line);
            while (std::getline(columns, field, '|'))
                fields.push_back(field);
            fields.resize(5);
            Target target{fields[1], fields[2], {}, Split(fields[4], ';')};
            for (const auto& file : Split(fields[3], ';'))
                target.Files.push_back(std::filesystem::path(file).is_absolute() ? std::filesystem::path(file)
                                                                                 : target.Folder / file);
            targets[fields[0]] = std::move(target);
        }
        return targets;
    }();
    return graph;
}

std::vector<std::string> LinkedLibraries(const std::string& target)
{
    const auto found = Graph().find(target);
    return found == Graph().end() ? std::vector<std::string>() : found->second.Links;
}

// The files in src/ of a library; for an interface library, those of the libraries it stands for.
std::vector<std::filesystem::path> TargetFiles(const std::string& target)
{
    const auto found = Graph().find(target);
    if (found == Graph().end()) return {};
    std::vector<std::filesystem::path> files;
    if (found->second.Type == "INTERFACE_LIBRARY") {
        for (const auto& library : found->second.Links) {
            const auto part = TargetFiles(library);
            files.insert(files.end(), part.begin(), part.end());
        }
        return files;
    }
    for (const auto& file : found->second.Files) {
        if (file.lexically_relative(kSourceDir).begin()->string() != "..") files.push_back(file);
    }
    return files;
}

TEST(Layering, CoreIncludesNoQtAndKnowsNoFrontEnd)
{
    const std::regex qtInclude(R"(#\s*include\s*[<"]Q[A-Za-z]*[>"/])");
    const std::regex projectInclude(R"re(#\s*include\s*"([^"]+)")re");
    const auto files = TargetFiles("kalmora_core");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const std::string text = Contents(file);
        EXPECT_FALSE(std::regex_search(text, qtInclude)) << file << " includes Qt";
        for (std::sregex_iterator it(text.begin(), text.end(), projectInclude), end; it != end; ++it) {
            const std::string name = (*it)[1].str();
            const bool frontEnd = name.starts_with("app/") || name.starts_with("toolkit/") || name.starts_with("cli/");
            EXPECT_FALSE(frontEnd) << file << " includes " << name;
        }
        EXPECT_EQ(text.find("Q_OBJECT"), std::string::npos) << file;
        EXPECT_EQ(text.find("kalmora-cli"), std::string::npos) << file << " mentions the batch tool";
    }
}

// The sources and headers of a folder of src/, also where the build leaves it out (the windows'
// folders in a build without the GUI).
std::vector<std::filesystem::path> FolderFiles(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kSourceDir / folder)) {
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") files.push_back(entry.path());
    }
    return files;
}

TEST(Layering, WindowsRunNoSql)
{
    const std::regex engineUse(R"(sqlite3|#\s*include\s*"storage/Database\.h"|\.Prepare\(|\.Execute\(")");
    for (const char* folder : {"toolkit", "app"}) {
        const auto files = FolderFiles(folder);
        ASSERT_FALSE(files.empty()) << folder;
        for (const auto& file : files) {
            EXPECT_FALSE(std::regex_search(Contents(file), engineUse)) << file << " talks to the database itself";
        }
    }
}

TEST(Layering, ToolkitKnowsNoWindow)
{
    const std::regex windowInclude(R"re(#\s*include\s*"app/)re");
    for (const auto& file : FolderFiles("toolkit")) {
        EXPECT_FALSE(std::regex_search(Contents(file), windowInclude)) << file << " includes a window";
    }
}

// System headers and tests for the system stay in the platform module's implementations, one per
// system; everything else calls the functions of foundation/Platform.h.
TEST(Layering, OnlyThePlatformModuleTalksToTheSystem)
{
    const std::regex systemUse(
        R"re(#\s*include\s*<(unistd|fcntl|windows|io|direct|sys/[a-z]+)\.h>|_WIN32|__linux__|__unix__|__APPLE__)re");
    auto files = TargetFiles("kalmora_core");
    const auto cli = TargetFiles("kalmora_cli");
    files.insert(files.end(), cli.begin(), cli.end());
    files.push_back(kSourceDir / "cli" / "main.cpp");
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        if (name == "PlatformPosix.cpp" || name == "PlatformWindows.cpp") continue;
        EXPECT_FALSE(std::regex_search(Contents(file), systemUse)) << file << " talks to the system itself";
    }
    // One implementation per system; this system's is the one built.
    const auto built = [&files](const char* platform) {
        return std::count(files.begin(), files.end(), kSourceDir / "foundation" / platform);
    };
    EXPECT_EQ(built("PlatformPosix.cpp") + built("PlatformWindows.cpp"), 1);
}

// One folder is one layer: each folder of src/ has its own build file, which makes one library of
// every source and header in it (the programs' main files and the platform module of the other system
// aside), and no library takes files from another folder.
TEST(Layering, EachFolderHoldsOneLayer)
{
    std::map<std::filesystem::path, std::string> libraryOfFolder;
    for (const auto& [name, target] : Graph()) {
        if (target.Type != "STATIC_LIBRARY" && target.Type != "OBJECT_LIBRARY") continue;
        EXPECT_FALSE(libraryOfFolder.contains(target.Folder)) << target.Folder << " builds two libraries";
        libraryOfFolder[target.Folder] = name;
        for (const auto& file : TargetFiles(name))
            EXPECT_EQ(file.parent_path(), target.Folder) << file << " builds into " << name;
    }
    const std::string topLevel = Contents(kSourceDir / "CMakeLists.txt");
    for (const auto& entry : std::filesystem::directory_iterator(kSourceDir)) {
        if (!entry.is_directory()) continue;
        const auto folder = entry.path();
        const std::string name = folder.filename().string();
        EXPECT_TRUE(std::filesystem::exists(folder / "CMakeLists.txt")) << folder << " has no build file";
        EXPECT_NE(topLevel.find("add_subdirectory(" + name + ")"), std::string::npos) << folder;
        const auto library = libraryOfFolder.find(folder);
        // The windows' folder is built only with the GUI.
        if (library == libraryOfFolder.end()) {
            EXPECT_TRUE(name == "app" || name == "toolkit") << folder << " builds no library";
            continue;
        }
        const auto files = TargetFiles(library->second);
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            const auto extension = file.path().extension();
            if (extension != ".cpp" && extension != ".h") continue;
            const std::string fileName = file.path().filename().string();
            const bool start = fileName == "main.cpp" || fileName == "Screenshots.cpp";
            const bool otherSystem = fileName == "PlatformPosix.cpp" || fileName == "PlatformWindows.cpp";
            const bool listed = std::find(files.begin(), files.end(), file.path()) != files.end();
            EXPECT_TRUE(listed || start || otherSystem) << file.path() << " is not part of " << library->second;
        }
    }
}

// Faults are simulated only in test builds: the shipped programs link the seams' implementation that
// simulates nothing, never the test support, and no file of theirs reads the tests' variable or puts
// the engine's file access behind a shim.
TEST(Layering, TheShippedProgramsSimulateNoFaults)
{
    // The variable read by name, or an engine shim registered; comments may speak of either.
    const std::regex simulation(R"re("KALMORA_SIMULATE_FAULTS"|sqlite3_vfs_register\s*\()re");
    auto shipped = TargetFiles("kalmora_core");
    const auto noFaults = TargetFiles("kalmora_nofaults");
    ASSERT_FALSE(noFaults.empty());
    shipped.insert(shipped.end(), noFaults.begin(), noFaults.end());
    for (const auto& file : shipped) {
        EXPECT_NE(file.parent_path().filename(), "testsupport") << file;
        EXPECT_FALSE(std::regex_search(Contents(file), simulation)) << file << " simulates faults";
    }
    std::vector<std::string> programs = {"kalmora-cli"};
    if (Graph().contains("kalmora")) programs.push_back("kalmora");
    for (const std::string& program : programs) {
        const auto direct = LinkedLibraries(program);
        EXPECT_NE(std::find(direct.begin(), direct.end(), "kalmora_nofaults"), direct.end())
            << program << " does not link the implementation that simulates nothing";
        std::vector<std::string> reached = {program};
        for (std::size_t i = 0; i < reached.size(); ++i) {
            for (const auto& library : LinkedLibraries(reached[i])) {
                EXPECT_NE(library, "kalmora_testsupport")
                    << program << " links the test support through " << reached[i];
                if (std::find(reached.begin(), reached.end(), library) == reached.end()) reached.push_back(library);
            }
        }
    }
}

// Each core folder's library names the folders it builds on; its files include no other folder's
// headers. The compiler refuses such an include (each library sees only the include roots of what it
// links); this names the file and the folder where a build would only say "not found".
TEST(Layering, CoreFoldersIncludeOnlyWhatTheirLibraryLinks)
{
    const std::vector<std::string> folders = {"foundation", "storage", "tiss",     "scoring",
                                              "import",     "reports", "analysis", "shell"};
    const std::regex projectInclude(R"re(#\s*include\s*"([a-z]+)/)re");
    for (const auto& folder : folders) {
        // The folders this one's library reaches, through the libraries it links.
        std::vector<std::string> reached = {folder};
        for (std::size_t i = 0; i < reached.size(); ++i) {
            for (const auto& library : LinkedLibraries("kalmora_" + reached[i])) {
                const std::string linked = library.substr(library.find('_') + 1);
                if (library.starts_with("kalmora_") &&
                    std::find(reached.begin(), reached.end(), linked) == reached.end())
                    reached.push_back(linked);
            }
        }
        for (const auto& file : TargetFiles("kalmora_" + folder)) {
            const std::string text = Contents(file);
            for (std::sregex_iterator it(text.begin(), text.end(), projectInclude), end; it != end; ++it) {
                const std::string included = (*it)[1].str();
                EXPECT_NE(std::find(reached.begin(), reached.end(), included), reached.end())
                    << file << " includes " << included << "/, which kalmora_" << folder << " does not link";
            }
        }
    }
}

}  // namespace
