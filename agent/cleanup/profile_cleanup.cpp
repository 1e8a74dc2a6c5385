#include "profile_cleanup.h"

#include "cleanup/cleanup_targets.h"
#include "cleanup/folder_deletion.h"
#include "config/registry.h"
#include "config/registry_text.h"
#include "core/session_log.h"
#include "core/utf8.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace idlewick {

namespace {

void CleanRow(const CleanupRow& row, const CleanupBases& bases,
              std::span<const std::wstring> protectedFolders) {
    switch (row.action) {
        case CleanupAction::EmptyRecycleBins: platform::EmptyRecycleBins(); return;
        case CleanupAction::DisableTemplateDownload:
            WriteRegistryValue(row.path, L"DisableTemplateDownload", L"1", registry_type::Dword);
            return;
        default: break;
    }
    const std::wstring target = CleanupTarget(row, bases, protectedFolders);
    if (target.empty()) return;
    switch (row.action) {
        case CleanupAction::Empty: EmptyFolder(target); break;
        case CleanupAction::Remove: RemoveFolder(target); break;
        case CleanupAction::RemoveMatching: RemoveMatchingFiles(target, row.argument); break;
        case CleanupAction::Prune: PruneFolders(target, row.argument); break;
        case CleanupAction::DeleteFile: DeleteOneFile(target); break;
        default: break;
    }
}

}  // namespace

void CleanProfile(int) {
    LogLine(L"Cleanup");
    const CleanupBases bases = LookUpCleanupBases();
    const std::vector<std::wstring> protectedFolders = ProtectedFolders(bases);
    for (const CleanupRow& row : CleanupRows()) CleanRow(row, bases, protectedFolders);
    if (!bases.localData.empty()) {
        platform::WriteWholeFile(bases.localData + std::wstring(kCleanupMarker),
                                 Utf8FromWide(FormatTimeStamp(platform::LocalTimeNow())));
    }
}

}  // namespace idlewick
