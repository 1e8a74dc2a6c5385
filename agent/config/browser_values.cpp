#include "browser_values.h"

#include "config/registry.h"
#include "config/registry_text.h"
#include "config/settings.h"

namespace idlewick {

namespace {

constexpr const wchar_t* kEdgeStorage =
    L"HKEY_CURRENT_USER\\SOFTWARE\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\"
    L"CurrentVersion\\AppContainer\\Storage\\microsoft.microsoftedge_8wekyb3d8bbwe\\MicrosoftEdge";

}  // namespace

void WriteBrowserValues() {
    if (Settings.ForceQuit != 0) {
        // No question before closing several tabs when the agent ends the session.
        WriteRegistryValue(
            L"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Internet Explorer\\TabbedBrowsing",
            L"WarnOnClose", L"0", registry_type::Dword);
        WriteRegistryValue(std::wstring(kEdgeStorage) + L"\\Main", L"AskToCloseAllTabs", L"0",
                           registry_type::Dword);
    }
    if (Settings.Cleanup != 0) {
        // Cached files go when the browser closes; cookies and history stay. A choice the user
        // has already made is never overwritten.
        for (const std::wstring& key :
             {std::wstring(L"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Internet Explorer\\Privacy"),
              std::wstring(kEdgeStorage) + L"\\Privacy"}) {
            if (RegistryValueExists(key, L"ClearBrowsingHistoryOnExit")) continue;
            WriteRegistryValue(key, L"CleanCookies", L"0", registry_type::Dword);
            WriteRegistryValue(key, L"CleanHistory", L"0", registry_type::Dword);
            WriteRegistryValue(key, L"ClearBrowsingHistoryOnExit", L"1", registry_type::Dword);
        }
    }
}

}  // namespace idlewick
