// maze_output_file.cpp - refused destinations, and the temporary file that
// replaces a destination only once it is whole.

#include "maze_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace {

// Writes a file so that its destination changes only by one final rename. refuseMazeOutput is a
// separate check to run first; then open() makes a temporary file in the destination's folder, the
// caller writes to stream(), and commit() flushes, syncs, closes and renames. temporaryName ties
// the steps together: while it is set, a file of that name belongs to the object, and discard()
// removes it after a failure or when commit() never ran.
std::string reason(int error)
{
    return std::strerror(error);
}

// The temporary file must share the destination's folder because rename cannot cross file systems.
// "out/walk.png" gives "out", "walk.png" gives "." and "/walk.png" gives "/".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// 0666 less the umask, which can only be read by setting it.
mode_t newFileMode()
{
    const mode_t mask = umask(0);
    // Puts the process's mask back at once. A mask of 022 gives 0644.
    umask(mask);
    return 0666 & ~mask;
}

// A name for the temporary file, one that is unlikely to be taken.
std::string temporaryNameIn(const std::string& folder)
{
    // Seeded once per process; later calls continue the sequence, so a retry after a name clash
    // gets another name.
    static std::random_device device;
    static std::mt19937_64 random(((unsigned long long)device() << 32) ^ device() ^ (unsigned long long)getpid());
    const char* const DIGITS = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = folder + "/.maze-output-";
    for (int k = 0; k < 12; k++) name += DIGITS[random() % 36];
    return name;
}

}  // namespace

std::string refuseMazeOutput(const char* path, const std::string& shownPath, const std::vector<MazeOutputInput>& inputs)
{
    std::string why;
    struct stat info = {};
    // lstat looks at the link itself, so a link whose target is missing is caught too.
    if (lstat(path, &info) != 0) return why;  // a new file, or one whose folder the write will find missing
    if (S_ISLNK(info.st_mode)) {
        why = "it is a symbolic link, and the write would replace the file it points to";
    } else if (S_ISDIR(info.st_mode)) {
        why = "it is a directory";
    } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        why = "it is a device";
    } else if (S_ISFIFO(info.st_mode)) {
        why = "it is a FIFO";
    } else if (S_ISSOCK(info.st_mode)) {
        why = "it is a socket";
    } else if (!S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
    }
    for (size_t k = 0; k < inputs.size() && why.empty(); k++) {
        // An inode number is unique only within its device, so both must match. This also catches
        // a hard link to an input under another name.
        if (inputs[k].known && inputs[k].device == info.st_dev && inputs[k].inode == info.st_ino) {
            why = "it is the maze file " + inputs[k].name + ", which would be overwritten";
        }
    }
    return why.empty() ? why : shownPath + ": not written: " + why;
}

MazeOutputFile::~MazeOutputFile()
{
    if (!committed) discard();
}

void MazeOutputFile::discard()
{
    // Closing is enough to delete a file that has no name; only a named one needs the unlink
    // below.
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    // Only the file this object made.
    if (!temporaryName.empty()) unlink(temporaryName.c_str());
    temporaryName.clear();
}

bool MazeOutputFile::open(const char* path, const std::string& shownPath, std::string* why)
{
    // Drops an unfinished file from an earlier open(), so one object can be used again.
    discard();
    committed = false;
    destination = path;
    shown = shownPath;
    folder = folderOf(destination);
    struct stat old = {};
    // The mask 07777 keeps the permission bits and drops the file type.
    const mode_t mode = stat(path, &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : newFileMode();
    int fd = -1;
#ifdef O_TMPFILE
    // Nameless until it is whole: nothing is left behind, whatever ends the process.
    if (access("/proc/self/fd", X_OK) == 0) fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
#endif
    // Runs only when no nameless file could be opened. Only a name already taken is worth another
    // try.
    for (int attempt = 0; fd < 0 && attempt < 100; attempt++) {
        temporaryName = temporaryNameIn(folder);
        // O_EXCL makes the open fail on an existing file instead of writing into it.
        fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // The name is not ours after a failure, and discard() would unlink it.
        if (fd < 0) temporaryName.clear();
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *why = "cannot write " + shown + ": " + reason(errno);
        return false;
    }
    // fchmod is not subject to the umask, unlike the mode given to open. Until fdopen succeeds,
    // file is null and discard() cannot close fd, so the failure branch does.
    if (fchmod(fd, mode) != 0 || (file = fdopen(fd, "wb")) == nullptr) {
        *why = "cannot write " + shown + ": " + reason(errno);
        close(fd);
        discard();
        return false;
    }
    return true;
}

bool MazeOutputFile::commit(std::string* why)
{
    if (file == nullptr) {
        *why = "cannot write " + shown + ": nothing was opened";
        return false;
    }
    bool written = std::ferror(file) == 0 && std::fflush(file) == 0;
    int error = errno;
    const int fd = fileno(file);
    // Syncing before the rename keeps a crash from leaving the new name on incomplete data. EINVAL
    // and EROFS mean the descriptor cannot be synced, which is tolerated.
    if (written && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        written = false;
        error = errno;
    }
    std::string linked = temporaryName;
    if (written && linked.empty()) {
        // Give the nameless file a name beside the destination, then rename that.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // This must come before fclose, which would delete a file without a name. linkat cannot
        // replace an existing file, hence the extra name and the later rename.
        for (int attempt = 0; linked.empty() && attempt < 100; attempt++) {
            linked = temporaryNameIn(folder);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, linked.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                error = errno;
                linked.clear();
                if (error != EEXIST) break;
            }
        }
        written = !linked.empty();
        // Recorded so that discard() removes the new name if closing or renaming fails.
        temporaryName = linked;
    }
    // Closes in every case, but keeps an earlier error as the one reported.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    file = nullptr;
    if (written && rename(temporaryName.c_str(), destination.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        *why = "cannot write " + shown + ": " + reason(error);
        discard();
        return false;
    }
    // The rename used up this name, so nothing is left to unlink.
    temporaryName.clear();
    committed = true;
    return true;
}
