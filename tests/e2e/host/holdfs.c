// A share that stops answering, for the end-to-end tests: a read-only FUSE file system that
// shows the files of a host folder and holds every read of a file's data while a control file
// exists, as a stalled network share holds the calls that reach it.
//   holdfs SOURCE MOUNTPOINT CONTROL
// While CONTROL/hold exists, reads wait; the first held read creates CONTROL/held, so that the
// test knows the program under test has reached the share. Removing CONTROL/hold lets every
// waiting read go on. A held read that the kernel interrupts (its thread is being killed)
// answers EINTR, so that a process can still end while its share stalls. Runs in the
// foreground until it is ended (SIGTERM) or unmounted.
//
// Only reads are held, never lookups, attributes or opens: Wine opens files in its server
// process, so a held open would freeze every program of the session, whereas the data is read
// by the calling thread itself, as every call is on Windows.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static char source[PATH_MAX];
static char holdPath[PATH_MAX];
static char heldPath[PATH_MAX];

static int SourcePath(char* out, const char* path) {
    return snprintf(out, PATH_MAX, "%s%s", source, path) < PATH_MAX ? 0 : -ENAMETOOLONG;
}

static void* Init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
    (void)conn;
    // Nothing cached: every read reaches the hold, and the test's changes show at once.
    cfg->attr_timeout = 0;
    cfg->entry_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->direct_io = 1;
    return NULL;
}

static int GetAttributes(const char* path, struct stat* st, struct fuse_file_info* fi) {
    (void)fi;
    char full[PATH_MAX];
    const int error = SourcePath(full, path);
    if (error != 0) return error;
    return lstat(full, st) == 0 ? 0 : -errno;
}

static int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
    (void)offset;
    (void)fi;
    (void)flags;
    char full[PATH_MAX];
    const int error = SourcePath(full, path);
    if (error != 0) return error;
    DIR* folder = opendir(full);
    if (folder == NULL) return -errno;
    for (struct dirent* entry = readdir(folder); entry != NULL; entry = readdir(folder)) {
        if (fill(buffer, entry->d_name, NULL, 0, 0) != 0) break;
    }
    closedir(folder);
    return 0;
}

static int Open(const char* path, struct fuse_file_info* fi) {
    if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    char full[PATH_MAX];
    const int error = SourcePath(full, path);
    if (error != 0) return error;
    const int fd = open(full, O_RDONLY);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset,
                struct fuse_file_info* fi) {
    (void)path;
    if (access(holdPath, F_OK) == 0) {
        const int marker = open(heldPath, O_WRONLY | O_CREAT, 0644);
        if (marker >= 0) close(marker);
        const struct timespec pause = {0, 10 * 1000 * 1000};
        while (access(holdPath, F_OK) == 0) {
            if (fuse_interrupted()) return -EINTR;
            nanosleep(&pause, NULL);
        }
    }
    const ssize_t got = pread((int)fi->fh, buffer, size, offset);
    return got >= 0 ? (int)got : -errno;
}

static int Release(const char* path, struct fuse_file_info* fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

static const struct fuse_operations operations = {
    .init = Init,
    .getattr = GetAttributes,
    .readdir = ReadFolder,
    .open = Open,
    .read = Read,
    .release = Release,
};

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: holdfs SOURCE MOUNTPOINT CONTROL\n");
        return 2;
    }
    if (realpath(argv[1], source) == NULL) {
        perror(argv[1]);
        return 2;
    }
    // Absolute paths: the file system's threads may run in another working folder.
    char control[PATH_MAX];
    if (realpath(argv[3], control) == NULL) {
        perror(argv[3]);
        return 2;
    }
    if (snprintf(holdPath, sizeof holdPath, "%s/hold", control) >= (int)sizeof holdPath ||
        snprintf(heldPath, sizeof heldPath, "%s/held", control) >= (int)sizeof heldPath) {
        fprintf(stderr, "holdfs: the control folder's path is too long\n");
        return 2;
    }
    // In the foreground, so that the test's shell knows its process; multithreaded, so that a
    // held read leaves the other calls answered.
    char* fuseArgs[] = {argv[0], "-f", "-o", "ro,fsname=holdfs", argv[2], NULL};
    return fuse_main(5, fuseArgs, &operations, NULL);
}
