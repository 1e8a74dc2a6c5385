/*
 * Runs the profile cleanup. It looks up the base folders and the protected folders once, then
 * passes each row of the target table to CleanRow in table order, and ends by writing the marker
 * and reporting the counts. CleanRow turns each folder or file row into a full path, opens it
 * once, checks the opened handle against the protected identities, and hands it to the matching
 * deletion. One tally is shared by every row and by the crew threads inside them, so the closing
 * event covers the whole run.
 */
#include "profile_cleanup.h"

#include "cleanup/cleanup_targets.h"
#include "cleanup/folder_deletion.h"
#include "config/registry.h"
#include "config/registry_text.h"
#include "core/event_log.h"
#include "core/millisecond_clock.h"
#include "core/session_log.h"
#include "core/utf8.h"
#include "platform/clock.h"
#include "platform/file_tree.h"
#include "platform/files.h"

namespace idlewick {

namespace {

// A folder or file row acts on its target opened once, a final link not followed, and only
// after the opened target is known not to be a protected folder or to contain one.
void CleanRow(const CleanupRow& row, const CleanupBases& bases,
              const ProtectedFolders& protectedFolders, DeletionTally& tally) {
    // The recycle bins and the registry value are not file targets, so they return here, before
    // any path is built or checked.
    switch (row.action) {
        case CleanupAction::EmptyRecycleBins: platform::EmptyRecycleBins(); return;
        case CleanupAction::DisableTemplateDownload:
            WriteRegistryValue(row.path, L"DisableTemplateDownload", L"1", registry_type::Dword);
            return;
        default: break;
    }
    const std::wstring target = CleanupTarget(row, bases, protectedFolders);
    if (target.empty()) return;
    const std::optional<platform::TreeItem> item = platform::OpenTreeItem(target);
    // The check runs on the opened handle's identity, so a protected folder reached by another
    // spelling is still refused; a target that fails to open is skipped without a count.
    if (!item || IsProtected(item->info().identity, protectedFolders)) return;
    switch (row.action) {
        case CleanupAction::Empty: EmptyFolder(*item, tally); break;
        case CleanupAction::Remove: RemoveFolder(*item, tally); break;
        case CleanupAction::RemoveMatching: RemoveMatchingFiles(*item, row.argument, tally); break;
        case CleanupAction::Prune: PruneFolders(*item, row.argument, tally); break;
        case CleanupAction::DeleteFile: DeleteOneFile(*item, tally); break;
        default: break;
    }
}

}  // namespace

void CleanProfile(int) {
    LogLine(L"Cleanup");
    const int64_t startMs = MillisecondClock();
    const CleanupBases bases = LookUpCleanupBases();
    const ProtectedFolders protectedFolders = LookUpProtectedFolders(bases);
    DeletionTally tally;
    for (const CleanupRow& row : CleanupRows()) CleanRow(row, bases, protectedFolders, tally);
    // With no local data folder known, the marker path would have no base, so no marker is
    // written.
    if (!bases.localData.empty()) {
        platform::WriteWholeFile(bases.localData + std::wstring(kCleanupMarker),
                                 Utf8FromWide(FormatTimeStamp(platform::LocalTimeNow())));
    }
    ReportAgentEvent(agent_event::CleanupEnded,
                     CleanupEndedText(tally.deleted, tally.inUse, MillisecondClock() - startMs));
}

std::wstring CleanupEndedText(uint64_t deleted, uint64_t inUse, int64_t elapsedMs) {
    // Tenths of a second: a cleanup of a few files takes well under one.
    const int64_t tenths = (elapsedMs + 50) / 100;
    return L"Cleanup ended. Deleted: " + std::to_wstring(deleted) + L"; left because in use: " +
           std::to_wstring(inUse) + L"; time taken: " + std::to_wstring(tenths / 10) + L'.' +
           std::to_wstring(tenths % 10) + L" s";
}

}  // namespace idlewick
