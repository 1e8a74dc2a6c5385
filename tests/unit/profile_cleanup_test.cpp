#include <filesystem>
#include <functional>
#include <set>

#include "actions/logoff_tasks.h"
#include "cleanup/cleanup_targets.h"
#include "cleanup/folder_deletion.h"
#include "cleanup/profile_cleanup.h"
#include "sim_fixture.h"

namespace idlewick {
namespace {

namespace fs = std::filesystem;

const std::wstring kLocal = L"C:\\Users\\jdoe\\AppData\\Local";
const std::wstring kRoaming = L"C:\\Users\\jdoe\\AppData\\Roaming";
const std::wstring kTemp = L"C:\\Users\\jdoe\\AppData\\Local\\Temp";
const std::wstring kMarker = L"C:\\Users\\jdoe\\AppData\\Local\\Idlewick2\\Cleanup.dat";
const std::wstring kVirtualized =
    L"C:\\Users\\jdoe\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files\\Virtualized";

std::string Narrow(std::wstring_view text) { return std::string(text.begin(), text.end()); }

std::wstring operator/(std::wstring_view folder, std::wstring_view name) {
    return std::wstring(folder) + L"\\" + std::wstring(name);
}

class ProfileCleanup : public SimTest {
protected:
    static void Put(std::wstring_view path) { sim::WriteFile(path, "data"); }
    static void PutFolder(std::wstring_view path) { fs::create_directories(sim::HostPath(path)); }
    // The path itself, a link not followed.
    static bool Exists(std::wstring_view path) {
        std::error_code error;
        return fs::exists(fs::symlink_status(sim::HostPath(path), error));
    }
    // The paths that exist, of those given.
    static std::vector<std::wstring> Surviving(const std::vector<std::wstring>& paths) {
        std::vector<std::wstring> left;
        for (const std::wstring& path : paths) {
            if (Exists(path)) left.push_back(path);
        }
        return left;
    }
};

// --- the targets

// Paths as a user's profile holds them where each row of the table acts, and their neighbours:
// a row with a wrong base, path, action or list of names loses a neighbour or keeps a target. A
// path ending in "\" is a folder with a file in it.
TEST_F(ProfileCleanup, EveryTargetGoesAndItsNeighboursStay) {
    const std::wstring inetCache = kLocal / L"Microsoft\\Windows\\INetCache";
    const std::wstring edgeApp = kLocal / L"Packages\\Microsoft.MicrosoftEdge_8wekyb3d8bbwe\\AC";
    const std::wstring edge = kLocal / L"Microsoft\\Edge\\User Data\\Default";
    const std::wstring chrome = L"Google\\Chrome\\User Data";
    const std::wstring opera = L"Opera Software\\Opera Stable";
    const std::wstring firefox = L"Mozilla\\Firefox\\Profiles\\abc.default";
    const std::vector<std::wstring> gone = {
        kTemp / L"setup.log",
        kTemp / L"sub\\deep\\x.tmp",
        inetCache / L"IE\\ABCD1234\\page[1].htm",
        edgeApp / L"Temp\\f",
        edgeApp / L"MicrosoftEdge\\Cache\\f",
        edgeApp / L"MicrosoftEdge\\AppCache\\f",
        edge / L"Cache\\f",
        edge / L"Service Worker\\CacheStorage\\f",
        edge / L"GPUCache\\f",
        edge / L"ShaderCache\\f",
        kLocal / chrome / L"Default\\Cache\\f",
        kLocal / chrome / L"Default\\Media Cache\\f",
        kLocal / chrome / L"Profile 1\\GPUCache\\f",
        kRoaming / chrome / L"Default\\GPUCache\\f",
        kLocal / chrome / L"Default\\ChromeDWriteFontCache",
        kRoaming / chrome / L"Default\\ChromeDWriteFontCache",
        kLocal / opera / L"Cache\\f",
        kRoaming / opera / L"System Cache\\f",
        kRoaming / opera / L"Media Cache\\f",
        kLocal / L"Steam\\htmlcache\\Cache\\data_1",
        kRoaming / L"Adobe\\Flash Player\\AssetCache\\ABC\\asset.swz",
        kRoaming / L"Adobe\\AIR\\Updater\\Background\\",
        kLocal / firefox / L"cache2\\entries\\f",
        kLocal / firefox / L"Cache\\f",
        kRoaming / L"Microsoft\\Templates\\LiveContent\\f",
        kRoaming / L"Microsoft\\Document Building Blocks\\",
        kLocal / L"Microsoft\\Terminal Server Client\\Cache\\",
        kRoaming / L"Microsoft\\HTML Help\\",
        kLocal / L"Microsoft\\Windows\\Explorer\\thumbcache_32.db",
        kVirtualized / L"index.db",
        kVirtualized / L"C\\Users\\deep.DB",
    };
    const std::vector<std::wstring> kept = {
        kTemp,
        inetCache,
        edgeApp / L"MicrosoftEdge\\User\\Default\\f",
        edge / L"Code Cache\\js\\f",
        edge / L"Cookies",
        kLocal / chrome / L"Default\\Code Cache\\js\\f",
        kLocal / chrome / L"Default\\Bookmarks",
        kRoaming / chrome / L"Default\\Preferences",
        kLocal / opera / L"Cookies",
        kRoaming / opera / L"Bookmarks",
        kLocal / L"Steam\\htmlcache\\Cache",
        kLocal / L"Steam\\htmlcache\\Cookies",
        kRoaming / L"Steam\\htmlcache\\Cache\\data_1",
        kRoaming / L"Adobe\\Flash Player\\AssetCache",
        kLocal / L"Adobe\\Flash Player\\AssetCache\\ABC\\asset.swz",
        kRoaming / L"Adobe\\AIR\\Updater\\settings.xml",
        kLocal / firefox / L"places.sqlite",
        kRoaming / firefox / L"cache2\\f",
        kRoaming / L"Microsoft\\Templates\\Normal.dotm",
        kLocal / L"Microsoft\\LiveContent\\f",
        kLocal / L"Microsoft\\Document Building Blocks\\f",
        kLocal / L"Microsoft\\Terminal Server Client\\Default.rdp",
        kRoaming / L"Microsoft\\Terminal Server Client\\Cache\\f",
        kLocal / L"Microsoft\\HTML Help\\f",
        kLocal / L"Microsoft\\Windows\\Explorer",
        kRoaming / L"Microsoft\\Windows\\Explorer\\thumbcache_32.db",
        kVirtualized / L"C\\Users\\notes.dbx",
    };
    for (const std::wstring& path : gone) Put(path.ends_with(L'\\') ? path + L"f" : path);
    for (const std::wstring& path : kept) {
        if (!Exists(path)) Put(path);
    }
    CleanProfile(0);
    EXPECT_EQ(Surviving(gone), std::vector<std::wstring>{});
    EXPECT_EQ(Surviving(kept), kept);
}

TEST_F(ProfileCleanup, TheTemporaryFolderIsRefusedWhereEmptyingItWouldTakeOtherData) {
    const std::vector<std::pair<std::wstring, bool>> cases = {
        {L"C:\\Users\\jdoe\\AppData\\Local\\Temp\\", true},
        {L"D:\\Temp", true},
        {L"\\\\srv\\home\\jdoe\\temp", true},
        {L"", false},
        {L"C:\\", false},
        {L"c:", false},
        {L"D:\\", false},
        {L"\\\\srv\\home\\", false},
        {L"\\\\srv", false},
        {L"C:\\Windows", false},
        {L"c:\\WINDOWS\\", false},
        {L"C:\\Users\\jdoe", false},
        {L"C:\\Users\\", false},
        {L"C:\\Users\\jdoe\\AppData\\Local", false},
        {L"C:\\Users\\jdoe\\AppData\\Roaming\\", false},
        {L"C:\\Users\\jdoe\\AppData", false},
        {L"C:\\ProgramData", false},
        {L"Temp", false},
        {L"\\Temp", false},
        {L"C:Temp", false},
        {L"C:\\Users\\jdoe\\AppData\\Local\\Temp\\..", false},
        {L"C:\\Users\\jdoe\\.\\AppData", false},
    };
    const CleanupRow& tempRow = CleanupRows()[1];
    for (const auto& [temp, cleaned] : cases) {
        sim::SetTempFolder(temp);
        const CleanupBases bases = LookUpCleanupBases();
        EXPECT_EQ(!CleanupTarget(tempRow, bases, LookUpProtectedFolders(bases)).empty(), cleaned)
            << Narrow(temp);
    }

    // And in a whole run: the profile survives a Temp variable that names it.
    const std::wstring document = L"C:\\Users\\jdoe\\Documents\\thesis.docx";
    Put(document);
    sim::SetTempFolder(L"C:\\Users\\jdoe\\");
    CleanProfile(0);
    EXPECT_TRUE(Exists(document));
}

// Other spellings of a protected folder: the long form, an administrative share of the same
// disk, a substituted drive, and folders that only the user's settings name. Each is the
// folder itself or contains it, so it is known by what the file system says it is.
TEST_F(ProfileCleanup, ATemporaryFolderThatIsAProtectedFolderUnderAnotherNameIsRefused) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::wstring temp;
        std::wstring precious;  // a file that must stay
    };
    const std::wstring thesis = L"C:\\Users\\jdoe\\Documents\\thesis.docx";
    const auto shareDisk = [] { sim::AddFolderAlias(L"\\\\localhost\\C$", L"C:\\"); };
    const Case cases[] = {
        {"long form of the profile", [] {}, L"\\\\?\\C:\\Users\\jdoe", thesis},
        {"administrative share of the profile", shareDisk, L"\\\\localhost\\C$\\Users\\jdoe",
         thesis},
        {"long UNC form above local data", shareDisk,
         L"\\\\?\\UNC\\localhost\\C$\\Users\\jdoe\\AppData", kLocal / L"Mozilla\\prefs.js"},
        {"substituted drive", [] { sim::AddFolderAlias(L"S:", L"C:\\Users"); }, L"S:\\jdoe",
         thesis},
        {"home share",
         [] { sim::SetEnvironmentVariable(L"HOMESHARE", L"\\\\srv\\home\\jdoe"); },
         L"\\\\srv\\home\\jdoe", L"\\\\srv\\home\\jdoe\\notes.txt"},
        {"redirected documents",
         [] { sim::SetSpecialFolder(5, L"\\\\srv\\docs\\jdoe\\Documents"); },
         L"\\\\srv\\docs\\jdoe", L"\\\\srv\\docs\\jdoe\\Documents\\thesis.docx"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.arrange();
        Put(c.precious);
        sim::SetTempFolder(c.temp);
        CleanProfile(0);
        EXPECT_TRUE(Exists(c.precious)) << c.name;
    }

    // A Temp folder spelled another way that protects nothing is still emptied.
    SetUp();
    Put(kTemp / L"a.tmp");
    sim::SetTempFolder(L"\\\\?\\C:\\Users\\jdoe\\AppData\\Local\\Temp\\");
    CleanProfile(0);
    EXPECT_FALSE(Exists(kTemp / L"a.tmp"));
}

TEST_F(ProfileCleanup, AnUnknownBaseSkipsItsRowsWithoutFallingBackToARootOrTheCurrentFolder) {
    sim::SetSpecialFolder(28, L"");  // local application data
    sim::SetTempFolder(L"");
    const std::vector<std::wstring> elsewhere = {
        L"C:\\Google\\Chrome\\User Data\\Default\\Cache\\f_000001",
        L"C:\\Microsoft\\Windows\\Explorer\\thumbcache_32.db",
        L"C:\\scratch.txt",
    };
    for (const std::wstring& path : elsewhere) Put(path);
    const std::wstring roamingCache = kRoaming / L"Google\\Chrome\\User Data\\Default\\Cache";
    Put(roamingCache / L"f_000001");

    CleanProfile(0);
    EXPECT_EQ(Surviving(elsewhere), elsewhere);
    EXPECT_FALSE(Exists(roamingCache)) << "the rows of the known bases still run";
    EXPECT_FALSE(Exists(kMarker)) << "the marker's folder is unknown too";
    // Every path the run looked at or deleted lies below a base that is known.
    const std::string inetCache = "C:\\Users\\jdoe\\AppData\\Local\\Microsoft\\Windows\\INetCache";
    for (const char* call :
         {"OpenTreeItem", "OpenTreeEntry", "ListTreeFolder", "DeleteTreeFile", "DeleteTreeItem"}) {
        for (const std::string& path : CallDetails(call)) {
            EXPECT_TRUE(path.starts_with(Narrow(kRoaming) + "\\") || path.starts_with(inetCache))
                << call << " " << path;
        }
    }
}

// --- the folder actions

TEST_F(ProfileCleanup, PruneRemovesNamedFoldersAtAnyDepthAndWalksIntoTheOthers) {
    const std::wstring chrome = kLocal / L"Google\\Chrome\\User Data";
    const std::vector<std::wstring> gone = {
        chrome / L"Default\\Cache", chrome / L"Default\\Media Cache",
        chrome / L"Profile 1\\GPUCache",
        chrome / L"Profile 1\\Extensions\\abc\\cache",  // names ignore letter case
    };
    const std::vector<std::wstring> kept = {
        chrome / L"Default\\Code Cache\\js\\index",
        chrome / L"Default\\Preferences",
        chrome / L"Default\\Cache.txt",
        chrome / L"Profile 1\\Media Cache Old\\x",
        chrome / L"Profile 1\\Cache",  // a file of a listed name is not a folder
    };
    for (const std::wstring& folder : gone) {
        Put(folder / L"data_0");
        Put(folder / L"sub\\f_000002");
    }
    for (const std::wstring& file : kept) Put(file);
    sim::SetReadOnly(gone[0] / L"data_0");
    sim::SetReadOnly(gone[0] / L"sub");

    CleanProfile(0);
    EXPECT_EQ(Surviving(gone), std::vector<std::wstring>{});
    EXPECT_EQ(Surviving(kept), kept);
}

TEST_F(ProfileCleanup, PruneNeverRemovesItsBaseAndSplitsItsListAtEveryColon) {
    const std::wstring base = L"C:\\Data\\Cache";
    Put(base / L"CACHE\\f");
    Put(base / L"cache2\\f");
    Put(base / L"keep\\f");
    Put(base / L"Media\\f");
    DeletionTally tally;
    PruneFolders(*platform::OpenTreeItem(base), L"Cache:cache2", tally);
    EXPECT_TRUE(Exists(base));
    EXPECT_EQ(Surviving({base / L"CACHE", base / L"cache2", base / L"keep\\f", base / L"Media\\f"}),
              (std::vector<std::wstring>{base / L"keep\\f", base / L"Media\\f"}));
    EXPECT_EQ(tally.deleted.load(), 4u);  // each pruned folder and its file

    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> lists = {
        {L"LiveContent", {L"LiveContent"}},
        {L"Cache:Media Cache:GPUCache", {L"Cache", L"Media Cache", L"GPUCache"}},
        {L"Cache::Temp:", {L"Cache", L"", L"Temp", L""}},
        {L"", {L""}},
    };
    for (const auto& [list, names] : lists) EXPECT_EQ(PruneNames(list), names) << Narrow(list);
}

TEST_F(ProfileCleanup, MatchingFilesGoAtEveryDepthAndEveryFolderStays) {
    const std::vector<std::wstring> gone = {
        kVirtualized / L"index.db",
        kVirtualized / L"C\\Users\\x.DB",
        kVirtualized / L"C\\Users\\deep\\deeper\\y.db",
    };
    const std::vector<std::wstring> kept = {
        kVirtualized / L"notes.dbx",
        kVirtualized / L"C\\Users\\y.db.txt",
        kVirtualized / L"C\\Users\\deep\\deeper\\db",
        kVirtualized / L"folder.db\\inside.txt",
    };
    for (const std::wstring& path : gone) Put(path);
    for (const std::wstring& path : kept) Put(path);
    sim::SetReadOnly(gone[1]);
    CleanProfile(0);
    EXPECT_EQ(Surviving(gone), std::vector<std::wstring>{});
    EXPECT_EQ(Surviving(kept), kept);
}

TEST_F(ProfileCleanup, ReadOnlyFilesGoAndHeldFilesStayWithTheirFolders) {
    const std::vector<std::wstring> gone = {
        kTemp / L"setup.log", kTemp / L"readonly.tmp",    kTemp / L"ro folder\\file.tmp",
        kTemp / L"ro folder", kTemp / L"busy\\other.tmp",
    };
    const std::vector<std::wstring> kept = {
        kTemp,
        kTemp / L"busy",
        kTemp / L"busy\\held.tmp",
    };
    for (const std::wstring& path : {gone[0], gone[1], gone[2], gone[4], kept[2]}) Put(path);
    sim::SetReadOnly(gone[1]);
    sim::SetReadOnly(gone[3]);
    sim::HoldFileOpen(kept[2]);
    CleanProfile(0);
    EXPECT_EQ(Surviving(gone), std::vector<std::wstring>{});
    EXPECT_EQ(Surviving(kept), kept);
}

TEST_F(ProfileCleanup, LinksAreRemovedAsLinksAndNeverFollowed) {
    // Precious files outside every cleaned folder, with names the rows would delete.
    const std::wstring precious = L"D:\\Precious";
    const std::vector<std::wstring> preciousFiles = {
        precious / L"thesis.docx",
        precious / L"Cache\\photo.jpg",
        precious / L"index.db",
        precious / L"sub\\more.db",
    };
    for (const std::wstring& path : preciousFiles) Put(path);
    const std::wstring chrome = kLocal / L"Google\\Chrome\\User Data";
    const std::wstring background = kRoaming / L"Adobe\\AIR\\Updater\\Background";
    const std::wstring explorer = kLocal / L"Microsoft\\Windows\\Explorer";
    const std::vector<std::wstring> links = {
        kTemp / L"junction",          // emptied folder: the link goes
        kTemp / L"deep\\er\\link",    // inside a folder being removed
        kTemp / L"thesis link.docx",  // a file link
        chrome / L"Default\\Cache",   // a listed name: the link goes
        background,                   // a removed folder that is itself a link
    };
    sim::MakeLink(links[0], precious);
    sim::MakeLink(links[1], precious);
    sim::MakeLink(links[2], precious / L"thesis.docx");
    sim::MakeLink(links[3], precious);
    sim::MakeLink(links[4], precious);
    // Links that are not entered and stay: an unlisted name, and targets that are links.
    const std::vector<std::wstring> stayingLinks = {chrome / L"Profile 1", explorer,
                                                    kVirtualized / L"C"};
    for (const std::wstring& link : stayingLinks) sim::MakeLink(link, precious);

    CleanProfile(0);
    EXPECT_EQ(Surviving(preciousFiles), preciousFiles);
    EXPECT_EQ(Surviving(links), std::vector<std::wstring>{});
    EXPECT_EQ(Surviving(stayingLinks), stayingLinks);
}

// Folders of many files, whose deletions the crew shares out: each file goes once, the held
// one and its folders stay, a read-only file goes, and a link among the files goes as the link.
TEST_F(ProfileCleanup, FoldersOfManyFilesGoSharedOutWithTheSameExceptions) {
    const std::wstring precious = L"D:\\Precious\\thesis.docx";
    Put(precious);
    const std::wstring cache = kTemp / L"cache";
    std::vector<std::wstring> gone;
    for (const wchar_t* folder : {L"a", L"a\\b", L"c"}) {
        for (int i = 0; i < 150; ++i) gone.push_back(cache / folder / (L"f" + std::to_wstring(i)));
    }
    for (const std::wstring& path : gone) Put(path);
    sim::SetReadOnly(gone[7]);
    const std::wstring link = cache / L"a\\thesis link.docx";
    sim::MakeLink(link, precious);
    gone.push_back(link);
    const std::wstring held = cache / L"c\\held.tmp";
    Put(held);
    sim::HoldFileOpen(held);
    const std::vector<std::wstring> kept = {cache, cache / L"c", held, precious};

    const std::optional<platform::TreeItem> folder = platform::OpenTreeItem(cache);
    ASSERT_TRUE(folder);
    DeletionTally tally;
    RemoveFolder(*folder, tally);
    EXPECT_EQ(Surviving(gone), std::vector<std::wstring>{});
    EXPECT_EQ(Surviving(kept), kept);
    EXPECT_FALSE(Exists(cache / L"a"));
    // Counted by both threads: the files, the link and the folders a\b and a went; the held
    // file stayed in use (and so its folder and the cache, which count as neither).
    EXPECT_EQ(tally.deleted.load(), gone.size() + 2);
    EXPECT_EQ(tally.inUse.load(), 1u);
    // Every file was deleted once, the held one tried once, the link deleted as an item.
    const std::vector<std::string> deletes = CallDetails("DeleteTreeFile");
    EXPECT_EQ(deletes.size(), 3 * 150 + 1);
    EXPECT_EQ(std::set<std::string>(deletes.begin(), deletes.end()).size(), deletes.size());
}

// Another process swaps a folder for a link to somewhere else just before the walk opens it,
// after its parent was listed: the walk never follows it, whichever row it runs.
TEST_F(ProfileCleanup, AFolderSwappedForALinkDuringTheWalkIsNeverFollowed) {
    const std::wstring precious = L"D:\\Precious";
    // c.tmp has the name of a cache file, so that a deletion by name through a swapped folder
    // finds it.
    const std::vector<std::wstring> preciousFiles = {
        precious / L"thesis.docx", precious / L"inner\\index.db", precious / L"Cache\\photo.jpg",
        precious / L"c.tmp"};
    // Swaps the folder for a link to the precious folder, keeping the folder elsewhere.
    const auto swapForLink = [&precious](std::wstring folder, std::wstring movedTo) {
        return [=] {
            fs::rename(sim::HostPath(folder), sim::HostPath(movedTo));
            sim::MakeLink(folder, precious);
        };
    };
    const std::wstring chrome = kLocal / L"Google\\Chrome\\User Data";
    struct Case {
        const char* name;
        std::vector<std::wstring> files;  // in the cleaned tree
        std::wstring swapped;             // swapped when the walk reaches this path
        std::function<void()> swap;
        std::vector<std::wstring> gone;  // deleted all the same, through the handles held
    };
    const Case cases[] = {
        {"emptied Temp, the folder about to be entered",
         {kTemp / L"victim\\a.tmp"},
         kTemp / L"victim",
         swapForLink(kTemp / L"victim", kTemp / L"elsewhere"),
         {}},
        {"emptied Temp, the parent of the folder about to be entered",
         {kTemp / L"outer\\inner\\a.tmp", kTemp / L"outer\\b.tmp"},
         kTemp / L"outer\\inner",
         swapForLink(kTemp / L"outer", kTemp / L"moved"),
         {kTemp / L"moved\\inner", kTemp / L"moved\\b.tmp"}},
        {"emptied Temp, the parent of a file about to be deleted",
         {kTemp / L"outer\\b.tmp", kTemp / L"outer\\c.tmp"},
         kTemp / L"outer\\c.tmp",
         swapForLink(kTemp / L"outer", kTemp / L"moved"),
         {kTemp / L"moved\\b.tmp", kTemp / L"moved\\c.tmp"}},
        {"pruned Chrome cache, a listed name",
         {chrome / L"Default\\Cache\\f_000001"},
         chrome / L"Default\\Cache",
         swapForLink(chrome / L"Default\\Cache", chrome / L"Default\\Elsewhere"),
         {}},
        {"pruned Chrome profile, walked into",
         {chrome / L"Default\\Sub\\Cache\\f_000001"},
         chrome / L"Default",
         swapForLink(chrome / L"Default", chrome / L"Moved"),
         {}},
        {"files matching *.db",
         {kVirtualized / L"inner\\x.db"},
         kVirtualized / L"inner",
         swapForLink(kVirtualized / L"inner", kVirtualized / L"elsewhere"),
         {}},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const std::wstring& path : preciousFiles) Put(path);
        for (const std::wstring& path : c.files) Put(path);
        sim::WhenReached(c.swapped, c.swap);
        CleanProfile(0);
        EXPECT_EQ(Surviving(preciousFiles), preciousFiles) << c.name;
        EXPECT_EQ(Surviving(c.gone), std::vector<std::wstring>{}) << c.name;
    }
}

TEST_F(ProfileCleanup, DeleteFileTakesAFileAndLeavesAFolderOfThatName) {
    const std::wstring local =
        kLocal / L"Google\\Chrome\\User Data\\Default\\ChromeDWriteFontCache";
    const std::wstring roaming =
        kRoaming / L"Google\\Chrome\\User Data\\Default\\ChromeDWriteFontCache";
    Put(local);
    sim::SetReadOnly(local);
    Put(roaming / L"inside");
    CleanProfile(0);
    EXPECT_FALSE(Exists(local));
    EXPECT_TRUE(Exists(roaming / L"inside"));
}

// --- the run

TEST_F(ProfileCleanup, ARunLogsEmptiesTheBinsWritesTheOfficeValuesAndTheMarker) {
    sim::FailCall("EmptyRecycleBins");  // a shell that cannot: the next rows run all the same
    Put(kTemp / L"a.tmp");
    sim::AdvanceMs(61'000);
    CleanProfile(0);

    EXPECT_EQ(LoggedTexts(), std::vector<std::string>{"Cleanup"});
    const auto calls = sim::CallNames();
    const auto bins = std::find(calls.begin(), calls.end(), "EmptyRecycleBins");
    ASSERT_NE(bins, calls.end());
    EXPECT_EQ(std::find(calls.begin(), bins, "OpenTreeItem"), bins) << "the bins come first";
    EXPECT_FALSE(Exists(kTemp / L"a.tmp"));
    for (const wchar_t* version : {L"14.0", L"15.0", L"16.0"}) {
        const auto value = sim::RegistryValue(
            std::wstring(L"HKCU\\Software\\Microsoft\\Office\\") + version + L"\\Common\\Internet",
            L"DisableTemplateDownload");
        ASSERT_TRUE(value.has_value()) << Narrow(version);
        EXPECT_EQ(value->type, 4u);
        EXPECT_EQ(value->data, std::string("\1\0\0\0", 4));
    }
    EXPECT_EQ(sim::ReadFile(kMarker), "2026-12-12 08:31:01");
}

TEST_F(ProfileCleanup, TheFirstRunStartsAtSettingsLoadUntilAMarkerExists) {
    struct Case {
        const char* name;
        bool cleanupOn;
        bool markerBefore;
        bool markerWritable;
        int runs;  // over two settings loads
    };
    const Case cases[] = {
        {"cleanup off", false, false, true, 0},
        {"marker present", true, true, true, 0},
        {"marker absent", true, false, true, 1},
        {"marker cannot be written", true, false, false, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        sim::SetRegistryDword(L"HKCU\\Software\\Idlewick2\\General", L"Cleanup", c.cleanupOn);
        if (c.markerBefore) sim::WriteFile(kMarker, "2026-01-01 00:00:00");
        if (!c.markerWritable) sim::FailCall("WriteWholeFile");
        LoadSettings();
        LoadSettings();
        const auto texts = LoggedTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Cleanup"), c.runs) << c.name;
        EXPECT_EQ(Exists(kMarker), c.markerBefore || (c.cleanupOn && c.markerWritable)) << c.name;
        EXPECT_EQ(CleanupBusy, 0) << c.name;
    }
}

// Two runs may overlap: one started at settings load, one at the end of the session. The first
// to finish must not let the agent leave under the other.
TEST_F(ProfileCleanup, OverlappingRunsAreCountedUntilTheLastEnds) {
    sim::RunWorkersInParallel();
    Settings.Cleanup = 1;
    const std::wstring stalledTemp = L"C:\\Users\\jdoe\\AppData\\Local\\Temp";
    Put(stalledTemp / L"a.tmp");
    sim::StallFolder(stalledTemp);

    LoadSettings();  // the first run, held in its Temp folder
    WaitUntil([] { return sim::StalledCalls() == 1; });
    ASSERT_EQ(sim::StalledCalls(), 1);
    // The second run finds another Temp folder and finishes.
    sim::SetTempFolder(L"D:\\Temp");
    StartLogoffTasks(0);
    WaitUntil([] { return LogoffTasksBusy == 0; });
    EXPECT_EQ(LogoffTasksBusy, 0);
    EXPECT_TRUE(Exists(kMarker)) << "the second run is done";
    EXPECT_EQ(CleanupBusy, 1) << "the first still runs";

    sim::EndStall();
    sim::JoinWorkers();
    EXPECT_EQ(CleanupBusy, 0);
    EXPECT_FALSE(Exists(stalledTemp / L"a.tmp"));
}

// Before the caches go, the logoff tasks wait a few seconds for the browsers they asked to
// close, and no longer.
TEST_F(ProfileCleanup, TheLogoffTasksWaitBoundedlyForTheBrowsersTheyClosed) {
    struct Case {
        const char* name;
        bool cleanup;
        int64_t chromeEndsAtMs;
        std::vector<std::string> waits;
        int64_t cleanupAtMs;  // -1: no cleanup
    };
    const Case cases[] = {
        {"browser ends", true, 1'500, {"700 5000"}, 1'500},
        {"browser hangs", true, INT64_MAX, {"700 5000"}, 5'000},
        {"no cleanup", false, 1'500, {}, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        Settings.Cleanup = c.cleanup;
        sim::AddProcess(700, L"C:\\Program Files\\Google\\Chrome\\Application\\CHROME.EXE",
                        c.chromeEndsAtMs);
        sim::AddProcess(701, L"C:\\Windows\\notepad.exe");
        for (const auto& [window, process] : {std::pair{0x101, 700}, {0x102, 700}, {0x103, 701}}) {
            sim::AddTitledWindow(window, L"window " + std::to_wstring(window));
            sim::SetWindowProcess(window, process);
        }
        StartLogoffTasks(0);
        EXPECT_EQ(CallDetails("WaitForProcessesToEnd"), c.waits) << c.name;
        const auto logs = sim::CallsNamed("EmptyRecycleBins");
        if (c.cleanupAtMs < 0) {
            EXPECT_TRUE(logs.empty()) << c.name;
        } else {
            ASSERT_EQ(logs.size(), 1u) << c.name;
            EXPECT_EQ(logs[0].atMs, c.cleanupAtMs) << c.name;
        }
    }
}

}  // namespace
}  // namespace idlewick
