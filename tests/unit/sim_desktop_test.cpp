#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/registry.h"
#include "platform/sim/sim_control.h"

namespace idlewick {
namespace {

// Set for the copy of this test program that the test starts.
constexpr const char* kChildVariable = "IDLEWICK_SIM_FOLDER_CHILD";
constexpr const char* kFolderLine = "simulated desktop folder: ";

// Every test process makes a temporary folder for its desktops' files; it must be gone once the
// process has ended, also after a failed test. The test runs a copy of this program in which it
// makes a desktop with a file, names the folder and fails.
TEST(SimDesktop, ItsFilesAreRemovedWhenTheTestProcessEndsEvenAfterAFailure) {
    const std::string self = testing::UnitTest::GetInstance()->current_test_info()->name();
    if (std::getenv(kChildVariable) != nullptr) {
        sim::Reset();
        sim::WriteFile(L"C:\\Users\\jdoe\\note.txt", "kept until the process ends");
        // The desktop's root lies in the process's folder, beside those of earlier desktops.
        const std::filesystem::path folder = sim::HostPath(L"").parent_path();
        if (std::filesystem::exists(sim::HostPath(L"C:\\Users\\jdoe\\note.txt"))) {
            std::printf("%s%s\n", kFolderLine, folder.c_str());
        }
        std::fflush(stdout);
        ADD_FAILURE() << "failed on purpose";
        return;
    }

    const std::string program = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command =
        std::string(kChildVariable) + "=1 '" + program + "' --gtest_filter=SimDesktop." + self;
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), child) != nullptr) output += buffer;
    const int status = pclose(child);

    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    const size_t line = output.find(kFolderLine);
    ASSERT_NE(line, std::string::npos) << output;
    const size_t start = line + std::string(kFolderLine).size();
    const std::filesystem::path folder = output.substr(start, output.find('\n', start) - start);
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " is left behind";
}

// The desktop notes the keys and values the agent asks for as the agent spells them, also those
// that do not exist; a value is asked for only in a key that opened.
TEST(SimDesktop, NotesTheRegistryKeysAndValuesAskedFor) {
    sim::Reset();
    sim::SetRegistryDword(L"HKCU\\software\\there", L"value", 1);
    EXPECT_FALSE(RegistryValueExists(L"HKLM\\Software\\Missing", L"Gone"));
    EXPECT_TRUE(RegistryValueExists(L"hkey_current_user\\Software\\There", L"Value"));
    EXPECT_EQ(ReadRegistryValueText(L"HKCU\\Software\\There", L"Other"), L"");

    EXPECT_EQ(sim::RegistryKeysOpened(),
              (std::vector<std::wstring>{L"hklm\\Software\\Missing", L"hkcu\\Software\\There",
                                         L"hkcu\\Software\\There"}));
    std::vector<std::wstring> queries;
    for (const sim::RegistryQuery& q : sim::RegistryQueries())
        queries.push_back(q.keyPath + L":" + q.name);
    EXPECT_EQ(queries, (std::vector<std::wstring>{L"hkcu\\Software\\There:Value",
                                                  L"hkcu\\Software\\There:Other"}));
    sim::Reset();
    EXPECT_TRUE(sim::RegistryKeysOpened().empty());
    EXPECT_TRUE(sim::RegistryQueries().empty());
}

}  // namespace
}  // namespace idlewick
