/*
 * Implements the host-test FileSystem and Machine. ToHost turns a Windows path into a path under
 * root_, and List, CreateFolder, CopyFileOver and Exists all map their paths through it, then call
 * std::filesystem with error codes rather than exceptions. List splits its pattern at the last
 * backslash, lists the folder part and filters names with NameMatches, which runs a recursive,
 * case-ignoring wildcard matcher. CopyFileOver checks the read_only_ set that MarkReadOnly fills.
 * ExpandEnvironment replaces %NAME% references from the environment map.
 */
#include "host/host_system.h"

#include <algorithm>
#include <cwctype>
#include <system_error>

namespace admxdeploy::host {
namespace {

// Empty parts are dropped, so "\\srv\sh\x" gives {"srv", "sh", "x"}, and doubled or trailing
// backslashes add no empty path component.
std::vector<std::wstring> SplitAtBackslashes(const std::wstring& text) {
    std::vector<std::wstring> parts;
    std::wstring part;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// '*' any run of characters, '?' one character, case ignored.
bool Wildcard(const wchar_t* name, const wchar_t* pattern) {
    // The end of the pattern matches only the end of the name.
    if (*pattern == L'\0') return *name == L'\0';
    if (*pattern == L'*') {
        // The star first takes no characters, then one more each round, until the name runs out:
        // "ab" against "*b" fails on "ab" vs "b", then matches on "b" vs "b".
        for (const wchar_t* rest = name;; ++rest) {
            if (Wildcard(rest, pattern + 1)) return true;
            if (*rest == L'\0') return false;
        }
    }
    if (*name == L'\0') return false;
    if (*pattern != L'?' && std::towupper(*pattern) != std::towupper(*name)) return false;
    return Wildcard(name + 1, pattern + 1);
}

}  // namespace

std::filesystem::path HostFileSystem::ToHost(const std::wstring& windows_path) const {
    std::filesystem::path path = root_;
    std::wstring rest = windows_path;
    // The two leading backslashes stay in rest, but SplitAtBackslashes drops the empty parts they
    // make.
    if (rest.starts_with(L"\\\\")) {
        path /= "unc";
    } else if (rest.size() >= 2 && rest[1] == L':') {
        // The drive letter keeps the case it was given, so "c:\x" maps to ROOT/c/x and "C:\x" to
        // ROOT/C/x.
        path /= rest.substr(0, 1);
        rest.erase(0, 2);
    } else {
        path /= "nodrive";
    }
    for (const std::wstring& part : SplitAtBackslashes(rest)) path /= part;
    return path;
}

std::optional<std::vector<FolderEntry>> HostFileSystem::List(const std::wstring& pattern) {
    const auto slash = pattern.rfind(L'\\');
    // A pattern without a backslash lists the folder that the empty path maps to, ROOT/nodrive.
    const std::wstring folder = slash == std::wstring::npos ? L"" : pattern.substr(0, slash);
    const std::wstring name_pattern = pattern.substr(slash == std::wstring::npos ? 0 : slash + 1);
    std::error_code error;
    std::filesystem::directory_iterator it(ToHost(folder), error);
    if (error) return std::nullopt;
    // directory_iterator never reports "." and "..", so they are put in first by hand; the sort
    // below starts after them, so they stay in front.
    std::vector<FolderEntry> entries{{L".", true}, {L"..", true}};
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) return std::nullopt;
        const std::wstring name = it->path().filename().wstring();
        if (NameMatches(name, name_pattern)) entries.push_back({name, it->is_directory(error)});
    }
    // In name order, as NTFS lists, so that every run of a test copies in the same order.
    std::sort(entries.begin() + 2, entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

bool HostFileSystem::CreateFolder(const std::wstring& path) {
    std::error_code error;
    // create_directory returns false for a folder that already exists, so an existing folder
    // counts as a failure here.
    return std::filesystem::create_directory(ToHost(path), error) && !error;
}

bool HostFileSystem::CopyFileOver(const std::wstring& from, const std::wstring& to) {
    const std::filesystem::path target = ToHost(to);
    std::error_code error;
    // A read-only mark only refuses overwriting: while no file exists at the target, the copy goes
    // ahead.
    if (read_only_.contains(target) && std::filesystem::exists(target, error)) return false;
    return std::filesystem::copy_file(ToHost(from), target,
                                      std::filesystem::copy_options::overwrite_existing, error) &&
           !error;
}

bool HostFileSystem::Exists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(ToHost(path), error);
}

bool HostFileSystem::NameMatches(const std::wstring& name, const std::wstring& pattern) {
    // The shell's one special case: "*.*" also matches names without a dot.
    return Wildcard(name.c_str(), pattern == L"*.*" ? L"*" : pattern.c_str());
}

std::wstring HostMachine::ExpandEnvironment(const std::wstring& text) {
    std::wstring expanded;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto open = text.find(L'%', at);
        const auto close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
        // An unpaired '%' ends the scan; everything from at onwards is appended unchanged by the
        // return below.
        if (close == std::wstring::npos) break;
        expanded += text.substr(at, open - at);
        // The name is upper-cased before the lookup, so the map's keys must be upper case:
        // "%userdnsdomain%" looks up "USERDNSDOMAIN".
        const auto value = environment.find(Upper(text.substr(open + 1, close - open - 1)));
        expanded +=
            value != environment.end() ? value->second : text.substr(open, close - open + 1);
        at = close + 1;
    }
    return expanded + text.substr(at);
}

}  // namespace admxdeploy::host
