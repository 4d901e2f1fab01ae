#pragma once
// Replacing a regular file's bytes so that a failure or a kill at any step
// leaves either the whole earlier file or the whole new one in a place the
// person can find: a new file written beside it and renamed over it, or,
// where the new file could not be given the old one's owner, the old file
// rewritten in place after a copy of it was kept. What the bytes hold is the
// caller's (the settings file). No Qt.

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "file_backup.h"

// The name a save replaces: path itself, or, when path is a symbolic link,
// the file it leads to (every link on the way resolved), so the link stays
// and its target is updated.
//   ("/d/文本.txt") -> {0, "/d/文本.txt", false} for a file or nothing there
//   ("/d/文本.txt") -> {0, "/e/record.txt", true} for a link to that file
// Failure cases: a link that leads nowhere (ENOENT) or round in a loop
// (ELOOP) gives that errno. What the target is, the caller judges.
struct ReplaceTarget {
    int error = 0;
    std::string path;
    bool throughLink = false;
};
ReplaceTarget replaceTarget(std::string path);

// Makes the regular file at path hold bytes. old is the stat of the file at
// path (nullptr when there is none, and a new file is made), the errno or 0
// the result.
// - The usual way: a new file is made beside path (".tmp<pid>-<n>"), given
//   the old one's owner and group (fchown), extended attributes (its ACL
//   among them) and mode (fchmod, after the owner, since a change of owner
//   clears the set-id bits), written, synced and renamed over path, and the
//   folder synced. With backup.directory, a hard link to the old file is
//   first kept there (file_backup.h), which keeps the earlier version whole
//   at no cost.
// - Where the owner cannot be given (EPERM: not root, and the file is
//   another's, or in a group the writer is not in), and backup.directory is
//   given: a copy of the old file is kept there, and then path itself is
//   rewritten (its room reserved, the bytes written from its start, cut to
//   their length, synced), so that it keeps its owner, group, mode and
//   attributes; a kill part way leaves the earlier version in the copy.
// After a successful replace the copies past backup.keep are removed. A
// failed one removes the copy it kept, and the new file; a rewrite in place
// that failed part way is undone from the copy, which stays when even that
// fails. Temporary files that killed writers left beside path are removed.
// A file size limit gives EFBIG, never SIGXFSZ (FileSizeSignalHold).
// Failure cases: the new file or the copy cannot be made, given the owner
// (EPERM without backup.directory), written, synced or renamed (EACCES,
// ENOSPC, EFBIG, EDQUOT, EIO, ...), or the attributes cannot be set.
int replaceFile(const std::string& path, std::string_view bytes, const struct stat* old,
                const BackupPlace& backup);
