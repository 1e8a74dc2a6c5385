/*
 * Turns the fixed table of per-user cleanup rows into full target paths and refuses any target
 * that could reach a folder the user or system needs. LookUpCleanupBases reads the four base
 * folders, and LookUpProtectedFolders is built from those bases plus the system and profile
 * folders. It keeps two lists: compared path text, and the file identities of each folder and the
 * folders above it. CleanupTarget checks a row against the text list before any deletion, and
 * IsProtected checks an opened target against the identities, so a differently spelled or linked
 * path is still caught.
 */
#include "cleanup_targets.h"

#include <algorithm>

#include "config/registry.h"
#include "config/user_folders.h"
#include "core/text_case.h"
#include "platform/identity.h"

namespace idlewick {

namespace {

// CSIDL numbers of the special folders asked for here.
constexpr int kCsidlPersonal = 5;  // the documents folder
constexpr int kCsidlDesktopDirectory = 16;
constexpr int kCsidlInternetCache = 32;
constexpr int kCsidlCommonAppData = 35;
constexpr int kCsidlProfile = 40;

using enum CleanupBase;
using enum CleanupAction;

// With base None the path is used as written, a registry key for DisableTemplateDownload.
// CleanupTarget returns empty for these rows, because BaseFolder gives an empty base for None.
constexpr CleanupRow kRows[] = {
    {None, L"", EmptyRecycleBins, L""},
    {Temp, L"", Empty, L""},
    {InternetCache, L"", Empty, L""},
    {LocalData, L"\\Packages\\Microsoft.MicrosoftEdge_8wekyb3d8bbwe", Prune,
     L"Cache:AppCache:Temp"},
    {LocalData, L"\\Microsoft\\Edge\\User Data\\Default", Prune,
     L"Cache:CacheStorage:GPUCache:ShaderCache"},
    {LocalData, L"\\Google\\Chrome\\User Data", Prune, L"Cache:Media Cache:GPUCache"},
    {RoamingData, L"\\Google\\Chrome\\User Data", Prune, L"Cache:Media Cache:GPUCache"},
    {LocalData, L"\\Google\\Chrome\\User Data\\Default\\ChromeDWriteFontCache", DeleteFile, L""},
    {RoamingData, L"\\Google\\Chrome\\User Data\\Default\\ChromeDWriteFontCache", DeleteFile, L""},
    {LocalData, L"\\Opera Software\\Opera Stable", Prune, L"Cache:Media Cache:System Cache"},
    {RoamingData, L"\\Opera Software\\Opera Stable", Prune, L"Cache:Media Cache:System Cache"},
    {LocalData, L"\\Steam\\htmlcache\\Cache", Empty, L""},
    {RoamingData, L"\\Adobe\\Flash Player\\AssetCache", Empty, L""},
    {RoamingData, L"\\Adobe\\AIR\\Updater\\Background", Remove, L""},
    {LocalData, L"\\Mozilla\\Firefox\\Profiles", Prune, L"Cache:cache2"},
    {None, L"HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\14.0\\Common\\Internet",
     DisableTemplateDownload, L""},
    {None, L"HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\15.0\\Common\\Internet",
     DisableTemplateDownload, L""},
    {None, L"HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\16.0\\Common\\Internet",
     DisableTemplateDownload, L""},
    {RoamingData, L"\\Microsoft", Prune, L"LiveContent"},
    {RoamingData, L"\\Microsoft\\Document Building Blocks", Remove, L""},
    {LocalData, L"\\Microsoft\\Terminal Server Client\\Cache", Remove, L""},
    {RoamingData, L"\\Microsoft\\HTML Help", Remove, L""},
    {LocalData, L"\\Microsoft\\Windows\\Explorer", Empty, L""},
    {LocalData, L"\\Microsoft\\Windows\\Temporary Internet Files\\Virtualized", RemoveMatching,
     L"*.db"},
};

// Lower case and without trailing backslashes, so that "C:\Temp\" and "c:\temp" compare equal;
// a drive root keeps only its letter and colon. Both sides come from the system, which spells
// a path the same way each time, so folding ASCII letters suffices.
std::wstring Comparable(std::wstring_view path) {
    while (!path.empty() && path.back() == L'\\') path.remove_suffix(1);
    return AsciiLower(path);
}

// "X:\..." or "\\server\share\...": a relative path would be taken from the current folder.
bool IsFullPath(std::wstring_view path) {
    // "C:x" fails: it is relative to the drive's current folder. "\\\x" fails: a third backslash
    // names no server.
    const bool drive =
        path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    return drive || (path.size() > 2 && path.starts_with(L"\\\\") && path[2] != L'\\');
}

// A "." or ".." step would let the text compare unlike the folder it names.
bool HasDotStep(std::wstring_view path) {
    // Splits on backslashes. For "C:\a\..\b" the steps are "C:", "a", "..", and the function
    // returns true at "..". The last step runs to the end because end - start wraps with npos.
    size_t start = 0;
    for (;;) {
        const size_t end = path.find(L'\\', start);
        const std::wstring_view step = path.substr(start, end - start);
        if (step == L"." || step == L"..") return true;
        if (end == std::wstring_view::npos) return false;
        start = end + 1;
    }
}

// "x:" or "\\server\share", compared form.
bool IsRoot(std::wstring_view comparable) {
    // Trailing backslashes are already gone. Both "\\srv" and "\\srv\share" count as roots, but
    // "\\srv\share\x" does not.
    if (comparable.size() == 2 && comparable[1] == L':') return true;
    if (!comparable.starts_with(L"\\\\")) return false;
    const size_t server = comparable.find(L'\\', 2);
    return server == std::wstring_view::npos ||
           comparable.find(L'\\', server + 1) == std::wstring_view::npos;
}

// Whether the target is the folder or contains it.
bool Covers(std::wstring_view target, std::wstring_view folder) {
    // The backslash check keeps "c:\temp" from covering "c:\temp2" while it still covers
    // "c:\temp\x".
    return folder == target || (folder.size() > target.size() && folder.starts_with(target) &&
                                folder[target.size()] == L'\\');
}

// The folder above, as spelled; empty above a drive root or a share.
std::wstring_view Parent(std::wstring_view path) {
    while (!path.empty() && path.back() == L'\\') path.remove_suffix(1);
    // Worked: "C:\Users\a" gives "C:\Users", which gives "C:\", and "C:\" trims to the root "C:",
    // which gives empty. That empty result ends the walk in LookUpProtectedFolders.
    if (IsRoot(AsciiLower(path))) return {};
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring_view::npos) return {};
    // A drive root keeps its backslash: "C:" alone is the drive's current folder.
    return path.substr(0, slash == 2 && path[1] == L':' ? 3 : slash);
}

// The user's home folder: the home share, or the home drive and path; empty when not set.
std::wstring HomeFolder() {
    // An unset variable stays unexpanded with its percent signs, so a leftover '%' means try the
    // next form.
    for (const wchar_t* variables : {L"%HOMESHARE%", L"%HOMEDRIVE%%HOMEPATH%"}) {
        const std::wstring home = ExpandEnvironmentText(variables);
        if (home.find(L'%') == std::wstring::npos) return home;
    }
    return {};
}

const std::wstring& BaseFolder(CleanupBase base, const CleanupBases& bases) {
    // Static, so the returned reference outlives the call.
    static const std::wstring none;
    switch (base) {
        case Temp: return bases.temp;
        case InternetCache: return bases.internetCache;
        case LocalData: return bases.localData;
        case RoamingData: return bases.roamingData;
        case None: break;
    }
    return none;
}

}  // namespace

std::span<const CleanupRow> CleanupRows() { return kRows; }

CleanupBases LookUpCleanupBases() {
    return {platform::TempFolder(), SpecialFolderPath(kCsidlInternetCache),
            SpecialFolderPath(kCsidlLocalAppData), SpecialFolderPath(kCsidlAppData)};
}

ProtectedFolders LookUpProtectedFolders(const CleanupBases& bases) {
    ProtectedFolders folders;
    for (const std::wstring& folder :
         {platform::WindowsFolder(), SpecialFolderPath(kCsidlProfile),
          SpecialFolderPath(kCsidlCommonAppData), bases.localData, bases.roamingData,
          SpecialFolderPath(kCsidlPersonal), SpecialFolderPath(kCsidlDesktopDirectory),
          HomeFolder()}) {
        // Skips empty or relative folders, such as an unset home, in both lists.
        if (!IsFullPath(folder)) continue;
        folders.paths.push_back(Comparable(folder));
        // Each folder up to its root is recorded by identity, so IsProtected refuses a target that
        // is any of them whatever its spelling; a missing identity is skipped.
        for (std::wstring_view step = folder; !step.empty(); step = Parent(step)) {
            const std::optional<platform::FileIdentity> identity = platform::IdentityOfPath(step);
            if (identity) folders.identities.push_back(*identity);
        }
    }
    return folders;
}

std::wstring CleanupTarget(const CleanupRow& row, const CleanupBases& bases,
                           const ProtectedFolders& protectedFolders) {
    const std::wstring& base = BaseFolder(row.base, bases);
    // An empty base covers None rows and folders the system did not report.
    if (base.empty() || !IsFullPath(base) || HasDotStep(base)) return {};
    std::wstring target = base;
    while (!target.empty() && target.back() == L'\\') target.pop_back();
    target += row.path;
    const std::wstring comparable = Comparable(target);
    // Refuses a whole drive or share, for example a Temp base of "C:\" with an empty row path.
    if (IsRoot(comparable)) return {};
    for (const std::wstring& folder : protectedFolders.paths) {
        // Only a target that is or contains a protected folder is refused. LocalData's
        // "\Google\..." lies inside the protected local data folder and passes.
        if (Covers(comparable, folder)) return {};
    }
    return target;
}

bool IsProtected(const platform::FileIdentity& target, const ProtectedFolders& protectedFolders) {
    // An exact identity match only; anything beneath a protected folder is judged by
    // CleanupTarget.
    const auto& identities = protectedFolders.identities;
    return std::find(identities.begin(), identities.end(), target) != identities.end();
}

}  // namespace idlewick
