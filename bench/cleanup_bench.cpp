// Removes one folder with everything in it through the profile cleanup's own deletion, and
// prints how long that took in milliseconds: the agent's side of bench/cleanup_speed.sh.
//   cleanup_bench.exe FOLDER
#include <windows.h>

#include <cstdio>

#include "cleanup/folder_deletion.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: cleanup_bench FOLDER\n", stderr);
        return 2;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (const auto folder = idlewick::platform::OpenTreeItem(argv[1])) {
        idlewick::DeletionTally tally;
        idlewick::RemoveFolder(*folder, tally);
    }
    QueryPerformanceCounter(&end);
    std::printf("%lld\n", (end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart);
    return GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES ? 0 : 1;
}
