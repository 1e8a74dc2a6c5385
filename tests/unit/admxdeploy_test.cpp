// The policy definitions installer against a test folder: the tree copy, the two stores and
// the box that reports them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "host/host_system.h"
#include "installer.h"
#include "tree_copy.h"

namespace admxdeploy {
namespace {

namespace fs = std::filesystem;

// Relative path (with '/') to content, for every file below a folder; folders as "name/".
using Tree = std::map<std::string, std::string>;

// A fresh folder for the simulated drives and shares of each test.
fs::path MakeRoot() {
    // The random number keeps runs apart; create_directories does not fail on an existing folder,
    // so two runs that drew the same number would share one tree.
    fs::path root =
        fs::temp_directory_path() / ("admxdeploy-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
    return root;
}

class InstallerTest : public testing::Test {
protected:
    // Removing the whole root after each test means every test starts from an empty simulated
    // machine, because gtest builds a new fixture, and with it a new root_, for each test.
    ~InstallerTest() override { fs::remove_all(root_); }

    // Paths are given in Windows form and mapped by files_.ToHost, the same mapping CopyTree sees
    // through files_. Parents are made first, so a file can be placed at any depth in one call.
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the next step.
    void Write(const std::wstring& windows_path, const std::string& content) {
        const fs::path path = files_.ToHost(windows_path);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void MakeFolder(const std::wstring& windows_path) {
        fs::create_directories(files_.ToHost(windows_path));
    }
    bool Exists(const std::wstring& windows_path) {
        return fs::exists(files_.ToHost(windows_path));
    }

    // Builds a Tree in the same shape as kTemplates, with folders as "name/" and empty content, so
    // one EXPECT_EQ compares files, their bytes and empty folders alike. generic_string gives '/'
    // separators on any host. The folder must exist, or the iterator throws.
    Tree TreeAt(const std::wstring& windows_path) {
        Tree tree;
        const fs::path top = files_.ToHost(windows_path);
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const std::string name = entry.path().lexically_relative(top).generic_string();
            if (entry.is_directory()) {
                tree[name + "/"] = "";
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return tree;
    }

    // A store's usual layout: templates at the top, language files in language folders, and a
    // few things a plain "*.adm*" copy would miss: a nested folder, a name without a dot.
    const Tree kTemplates = {
        {"Idlewick.admx", "<policyDefinitions/>"},
        {"en-US/", ""},
        {"en-US/Idlewick.adml", "<policyDefinitionResources lang=\"en-US\"/>"},
        {"de-DE/", ""},
        {"de-DE/Idlewick.adml", "<policyDefinitionResources lang=\"de-DE\"/>"},
        {"de-DE/Notes.txt", "a note beside the language file"},
        {"de-DE/extra/", ""},
        {"de-DE/extra/README", "no extension"},
        {"empty/", ""},
    };

    // Each '/' becomes '\\' and each byte is widened on its own, which holds for the plain ASCII
    // names of kTemplates. For example, "de-DE/extra/README" becomes folder +
    // "\\de-DE\\extra\\README". Entries ending in '/' become folders, so "empty/" stays an empty
    // folder that the copy has to reproduce.
    void WriteTemplates(const std::wstring& folder) {
        for (const auto& [name, content] : kTemplates) {
            std::wstring path = folder + L'\\';
            for (const char c : name) path.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
            if (name.ends_with('/')) {
                MakeFolder(path);
            } else {
                Write(path, content);
            }
        }
    }

    // root_ is declared before files_ and so is initialised first; files_ is built on it.
    const fs::path root_ = MakeRoot();
    host::HostFileSystem files_{root_};
};

class TreeCopyTest : public InstallerTest {
protected:
    // Only C:\\Windows is made, so a target directly inside it has its parent, while a deeper one
    // such as C:\\Windows\\Missing\\Store does not.
    void SetUp() override {
        WriteTemplates(L"C:\\Program Files\\Idlewick\\ADMX");
        MakeFolder(L"C:\\Windows");
    }
    const std::wstring kSource = L"C:\\Program Files\\Idlewick\\ADMX\\";
};

TEST_F(TreeCopyTest, CopiesTheWholeTreeWithTheSpellingsOfBothPathsAccepted) {
    struct Case {
        std::wstring source;
        std::wstring target;
    };
    // The cases use different stores, so the second copy starts from nothing and cannot pass on
    // what the first left. The trailing backslash sits on the source in one case and on the target
    // in the other.
    const Case cases[] = {
        {L"C:\\Program Files\\Idlewick\\ADMX\\", L"C:\\Windows\\Store1"},
        {L"C:\\Program Files\\Idlewick\\ADMX", L"C:\\Windows\\Store2\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fs::path(c.target).string());
        EXPECT_TRUE(CopyTree(files_, c.source, c.target));
        EXPECT_EQ(TreeAt(c.target), kTemplates);
    }
}

TEST_F(TreeCopyTest, OverwritesWhatAnEarlierCopyLeft) {
    // The older language file must be replaced, and the other product's file at the top must
    // survive: the copy writes over the target and does not clear it first.
    Write(L"C:\\Windows\\PolicyDefinitions\\en-US\\Idlewick.adml", "an older version");
    Write(L"C:\\Windows\\PolicyDefinitions\\Other.admx", "another product's");

    EXPECT_TRUE(CopyTree(files_, kSource, L"C:\\Windows\\PolicyDefinitions\\"));

    Tree expected = kTemplates;
    expected["Other.admx"] = "another product's";
    EXPECT_EQ(TreeAt(L"C:\\Windows\\PolicyDefinitions"), expected);
}

TEST_F(TreeCopyTest, AReadOnlyTargetFileFailsTheCopyButNotTheOtherFiles) {
    const std::wstring store = L"C:\\Windows\\PolicyDefinitions";
    // Listed before a file, a sub-folder and further top-level folders, so it shows whether
    // they are still copied after the failure.
    Write(store + L"\\de-DE\\Idlewick.adml", "kept");
    // From here on the copy cannot write this one file, so it must report failure while still
    // copying every entry listed after it.
    files_.MarkReadOnly(store + L"\\de-DE\\Idlewick.adml");

    EXPECT_FALSE(CopyTree(files_, kSource, store));

    Tree expected = kTemplates;
    expected["de-DE/Idlewick.adml"] = "kept";
    EXPECT_EQ(TreeAt(store), expected);
}

// The target does not exist beforehand, so the copy has to create it; TreeAt would throw
// otherwise, and the empty Tree shows that nothing was added.
TEST_F(TreeCopyTest, AnEmptySourceSucceedsAndCreatesTheTarget) {
    MakeFolder(L"C:\\Empty");
    EXPECT_TRUE(CopyTree(files_, L"C:\\Empty", L"C:\\Windows\\PolicyDefinitions"));
    EXPECT_EQ(TreeAt(L"C:\\Windows\\PolicyDefinitions"), Tree{});
}

TEST_F(TreeCopyTest, FailsWithoutCopyingWhatItCannotReach) {
    struct Case {
        const char* what;
        std::wstring source;
        std::wstring target;
    };
    const Case cases[] = {
        {"missing source", L"C:\\Program Files\\Idlewick\\Missing\\", L"C:\\Windows\\Store"},
        {"target's parent missing", kSource, L"C:\\Windows\\Missing\\Store"},
        {"target is a file", kSource, L"C:\\Windows\\File"},
        {"bare drive that does not exist", kSource, L"Q:"},
        {"no source", L"", L"C:\\Windows\\Store"},
        {"no target", kSource, L""},
        {"target only a backslash", kSource, L"\\"},
    };
    // Written before the loop so that the "target is a file" case finds a file at that path.
    Write(L"C:\\Windows\\File", "a file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(CopyTree(files_, c.source, c.target));
    }
    // Failing is not enough: no missing parent, no drive and nothing inside the file's path may
    // have been created along the way.
    EXPECT_FALSE(Exists(L"C:\\Windows\\Missing"));
    EXPECT_FALSE(Exists(L"Q:"));
    EXPECT_FALSE(Exists(L"C:\\Windows\\File\\Idlewick.admx"));
}

// MakeFolder stands the drive up in the simulation first. With or without its backslash, the
// drive's root then receives the tree itself, not a sub-folder.
TEST_F(TreeCopyTest, ABareDriveIsFilledAtItsRootWithoutBeingCreated) {
    for (const std::wstring target : {L"X:", L"Y:\\"}) {
        SCOPED_TRACE(fs::path(target).string());
        MakeFolder(target);
        EXPECT_TRUE(CopyTree(files_, kSource, target));
        EXPECT_EQ(TreeAt(target), kTemplates);
    }
}

// --- the box ---------------------------------------------------------------------------------

TEST(ResultBoxTest, TheDomainCopyDecidesTheTitleAndAFailedLocalCopyAddsALine) {
    const std::wstring domain =
        L"\\\\corp.example\\SYSVOL\\corp.example\\Policies\\PolicyDefinitions\\";
    const std::wstring local = L"D:\\WINNT\\PolicyDefinitions\\";
    const std::wstring copied = L"Policy definitions for Idlewick are copied to " + domain;
    const std::wstring not_copied = L"Cannot copy Idlewick policy definitions to " + domain;
    const std::wstring local_line =
        L"\n\nThe local store D:\\WINNT\\PolicyDefinitions\\ could not be updated.";
    struct Case {
        bool domain_copied;
        bool local_copied;
        std::wstring local_store;
        Box box;
    };
    // The title follows domain_copied alone, and the text opens with the copied or not-copied
    // sentence naming the domain store. A failed local copy adds a paragraph after a blank line
    // naming the local store; when local_store is empty, that paragraph says the Windows folder is
    // unknown.
    const Case cases[] = {
        {true, true, local, {L"Success", copied}},
        {false, true, local, {L"Failed", not_copied}},
        {true, false, local, {L"Success", copied + local_line}},
        {false, false, local, {L"Failed", not_copied + local_line}},
        {true,
         false,
         L"",
         {L"Success",
          copied + L"\n\nThe local store could not be updated: the Windows folder is unknown."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "domain " << c.domain_copied << ", local " << c.local_copied);
        EXPECT_EQ(ResultBox(c.domain_copied, domain, c.local_copied, c.local_store), c.box);
    }
}

// The ADMX folder sits beside the program, also on a UNC path, and a bare program name with no
// folder gives no source. LocalStore adds a backslash only where one is missing, so "E:\\" gives
// "E:\\PolicyDefinitions\\". An empty Windows folder gives an empty store, the case ResultBox
// reports as unknown.
TEST(StorePathsTest, SourceBesideTheProgramAndLocalStoreInTheWindowsFolder) {
    EXPECT_EQ(SourceFolder(L"C:\\Program Files\\Idlewick\\admxdeploy.exe"),
              L"C:\\Program Files\\Idlewick\\ADMX\\");
    EXPECT_EQ(SourceFolder(L"\\\\server\\tools\\admxdeploy.exe"), L"\\\\server\\tools\\ADMX\\");
    EXPECT_EQ(SourceFolder(L"admxdeploy.exe"), L"");
    EXPECT_EQ(LocalStore(L"D:\\WINNT"), L"D:\\WINNT\\PolicyDefinitions\\");
    EXPECT_EQ(LocalStore(L"E:\\"), L"E:\\PolicyDefinitions\\");
    EXPECT_EQ(LocalStore(L""), L"");
}

// --- the whole run ---------------------------------------------------------------------------

class RunInstallerTest : public InstallerTest {
protected:
    // Without USERDNSDOMAIN in machine_.environment, no domain store is formed. The tests that set
    // it to corp.example expect the store under kDomainParent, whose folder is made here so that
    // the copy finds its parent.
    void SetUp() override {
        machine_.program_path = L"C:\\Program Files\\Idlewick\\admxdeploy.exe";
        machine_.windows_folder = L"C:\\Windows";
        WriteTemplates(L"C:\\Program Files\\Idlewick\\ADMX");
        MakeFolder(L"C:\\Windows");
        MakeFolder(kDomainParent);
    }

    // Runs the installer and returns its one box.
    Box Run() {
        // RunInstaller returns 0 even when copies fail. EXPECT does not stop the test, so the
        // empty check keeps front() from being called on an empty list after a failed count.
        EXPECT_EQ(RunInstaller(files_, machine_), 0);
        EXPECT_EQ(machine_.boxes.size(), 1u);
        return machine_.boxes.empty() ? Box{} : machine_.boxes.front();
    }

    host::HostMachine machine_;
    // kDomainParent is declared before kDomainStore, which is built from it.
    const std::wstring kDomainParent = L"\\\\corp.example\\SYSVOL\\corp.example\\Policies";
    const std::wstring kDomainStore = kDomainParent + L"\\PolicyDefinitions\\";
};

TEST_F(RunInstallerTest, InADomainBothStoresAreFilledAndTheBoxSaysSuccess) {
    machine_.environment[L"USERDNSDOMAIN"] = L"corp.example";
    EXPECT_EQ(Run(),
              (Box{L"Success", L"Policy definitions for Idlewick are copied to " + kDomainStore}));
    EXPECT_EQ(TreeAt(L"C:\\Windows\\PolicyDefinitions"), kTemplates);
    EXPECT_EQ(TreeAt(kDomainStore), kTemplates);
}

// With no domain, the box names kDomainStoreTemplate unexpanded and the title is Failed, yet the
// local store is still filled and no domain store appears.
TEST_F(RunInstallerTest, OutsideADomainTheLocalStoreIsFilledAndTheBoxShowsTheUnexpandedPath) {
    EXPECT_EQ(Run(), (Box{L"Failed", L"Cannot copy Idlewick policy definitions to " +
                                         std::wstring(kDomainStoreTemplate)}));
    EXPECT_EQ(TreeAt(L"C:\\Windows\\PolicyDefinitions"), kTemplates);
    EXPECT_FALSE(Exists(kDomainStore));
}

// The local store follows machine_.windows_folder, not a fixed C:\\Windows.
TEST_F(RunInstallerTest, TheLocalStoreIsInTheActualWindowsFolder) {
    machine_.environment[L"USERDNSDOMAIN"] = L"corp.example";
    machine_.windows_folder = L"D:\\WINNT";
    MakeFolder(L"D:\\WINNT");
    EXPECT_EQ(Run().title, L"Success");
    EXPECT_EQ(TreeAt(L"D:\\WINNT\\PolicyDefinitions"), kTemplates);
    EXPECT_FALSE(Exists(L"C:\\Windows\\PolicyDefinitions"));
}

// The failed local copy leaves the title to the domain copy and only adds its line, while the
// domain store is filled in full.
TEST_F(RunInstallerTest, AFailedLocalCopyIsReportedBesideTheDomainResult) {
    machine_.environment[L"USERDNSDOMAIN"] = L"corp.example";
    files_.MarkReadOnly(L"C:\\Windows\\PolicyDefinitions\\Idlewick.admx");
    Write(L"C:\\Windows\\PolicyDefinitions\\Idlewick.admx", "read-only");
    EXPECT_EQ(Run(),
              (Box{L"Success", L"Policy definitions for Idlewick are copied to " + kDomainStore +
                                   L"\n\nThe local store C:\\Windows\\PolicyDefinitions\\ "
                                   L"could not be updated."}));
    EXPECT_EQ(TreeAt(kDomainStore), kTemplates);
}

TEST_F(RunInstallerTest, AnUnknownWindowsFolderCopiesNothingLocallyAndSaysSo) {
    machine_.environment[L"USERDNSDOMAIN"] = L"corp.example";
    machine_.windows_folder.clear();
    const Box box = Run();
    EXPECT_EQ(box.title, L"Success");
    EXPECT_TRUE(box.text.ends_with(L"the Windows folder is unknown."));
    // Nothing landed in a folder of no drive, such as "\PolicyDefinitions".
    EXPECT_FALSE(fs::exists(root_ / "nodrive"));
}

// Without a source both copies fail: the domain copy sets the title, and the local failure ends
// the text.
TEST_F(RunInstallerTest, AMissingTemplatesFolderFailsBothCopies) {
    machine_.environment[L"USERDNSDOMAIN"] = L"corp.example";
    fs::remove_all(files_.ToHost(L"C:\\Program Files\\Idlewick\\ADMX"));
    const Box box = Run();
    EXPECT_EQ(box.title, L"Failed");
    EXPECT_TRUE(box.text.ends_with(L"could not be updated."));
}

}  // namespace
}  // namespace admxdeploy
