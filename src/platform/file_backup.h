#pragma once
// Earlier versions of a file, kept in a folder of their own as
// <stem>-YYYYMMDD-HHMMSS<extension> (the local time of the save, "-2", "-3"
// added where one second holds more), byte for byte, the newest few kept.
// The pure functions name and order the copies; keepEarlierVersion and
// removeOlderVersions make and prune them. When to keep one is the caller's
// (the settings file's replace). No Qt.

#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Where the copies of one file go: the folder, the file's own name the
// copies are named after, and how many are kept.
struct BackupPlace {
    std::string directory;  // in the file system's encoding; "" keeps none
    std::string fileName;
    std::size_t keep = 30;
};

// The name of a copy of fileName made at time, the serial-th in that second.
//   ("文本.txt", 2025-01-02 03:04:05, 1)  -> "文本-20250102-030405.txt"
//   ("文本.txt", 2025-01-02 03:04:05, 2)  -> "文本-20250102-030405-2.txt"
//   ("notes", 2025-01-02 03:04:05, 1)     -> "notes-20250102-030405"
//   (".rc", same, 1)                      -> ".rc-20250102-030405"
// The extension is the part from the name's last "." (not a leading one).
// No failure cases; a year past 9999 or a serial below 1 is not checked.
std::string backupName(std::string_view fileName, const std::tm& time, int serial);

// Where a copy stands among the copies of fileName: its second, then its
// serial (1 for a name without one).
struct BackupOrder {
    std::string second;  // "20250102-030405"
    int serial = 1;
    auto operator<=>(const BackupOrder&) const = default;
};

// The order of name when backupName gives it for fileName.
//   ("文本.txt", "文本-20250102-030405.txt")    -> {"20250102-030405", 1}
//   ("文本.txt", "文本-20250102-030405-12.txt") -> {"20250102-030405", 12}
// Failure cases, std::nullopt: another file's copy or another name
// ("别的-20250102-030405.txt", "文本.txt"), a second of other than 8 and 6
// digits, a serial of 0 or 1, with a leading zero, or past 9 digits.
std::optional<BackupOrder> backupOrder(std::string_view fileName, std::string_view name);

// A copy made, or the errno of why it was not.
struct KeptVersion {
    int error = 0;
    std::string path;  // the copy's path when error is 0
};

// Keeps the regular file at source (whose stat is info) in place.directory,
// created when missing with the mode of the folder that holds it (a shared
// folder's copies stay shared). With mayLink the copy is a hard link, which
// costs nothing and is the very file; where no link can be made (another
// file system, a file system without links, a link refused) and without
// mayLink, the bytes are copied into a new file with the source's
// permission bits and, where allowed, its group, and synced, and named only
// once whole (an unnamed file linked in), so a kill part way leaves no half
// copy. The copy is
// named by backupName at the local time now, after the latest of that second.
// Failure cases, with the errno and no copy left: the folder cannot be made
// or is not a directory (ENOTDIR), the copy cannot be made, written or
// synced (EACCES, ENOSPC, EFBIG, EDQUOT, ...).
KeptVersion keepEarlierVersion(const BackupPlace& place, const std::string& source,
                               const struct stat& info, bool mayLink, std::time_t now);

// Removes the oldest copies of place.fileName in place.directory (by
// backupOrder) until place.keep are left, never keep itself (the copy a
// save has just made, even when a clock set back makes it look the oldest).
// Other files in the folder are left. Failures only leave copies in place.
void removeOlderVersions(const BackupPlace& place, const std::string& keep);

// The earlier bytes written back over the file open as fd from the copy at
// path, the file cut to the copy's length and synced: a failed write in
// place is so undone. Returns 0 or the errno of the step that failed.
int restoreFromCopy(const std::string& path, int fd);
