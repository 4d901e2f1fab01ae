#pragma once
// Settings files on disk: ReadProfileValue and WriteProfileValue find the file,
// read it whole, and replace it atomically, keeping its owner, mode and
// encoding. What its bytes hold, and what a write makes of them, is the
// format of profile_text.h; what a value means is left to the callers. No Qt.

#include <string>
#include <string_view>

#include "file_backup.h"
#include "profile_text.h"

// The largest file either operation reads, and the largest one a write makes:
// a bound far above any settings file, which keeps a link to /dev/zero or a
// huge file from being loaded whole.
inline constexpr std::size_t kProfileFileLimit = 64 * 1024 * 1024;

// The error of a name that leads to something other than a regular file or a
// directory (a FIFO, a device, a socket). No errno says that.
inline constexpr int kProfileNotRegularFile = -1;

// The value of key in section of the file at path (in the file system's
// encoding). Leading bytes 1 to 32 of path, section and key are skipped; if
// one of them is then empty the result is the empty text. A file that begins
// with a UTF-16 byte-order mark (either byte order: Windows Notepad's
// "Unicode") is read as UTF-16, and one whose bytes are valid UTF-8 and not
// ASCII only (a byte-order mark allowed) as UTF-8; either is converted to
// GB18030. The value is a C text, as the 10240-byte buffer of the platform
// call holds it: a zero byte ends it, and one longer than kProfileValueLimit
// bytes is cut to its whole characters within that many bytes (a character
// of two or four bytes is not split).
//   ReadProfileValue("/d/a.ini", "保存", "数据")        -> "3000" for "[保存]\r\n数据=3000"
//   ReadProfileValue("/d/none.ini", "保存", "数据", "0") -> "0"
// Only a regular file is read (a symbolic link to one is read through), and
// nothing is opened in a way that can block: a FIFO, a device, a socket or a
// directory at path is not opened at all. A file larger than
// kProfileFileLimit is not read, and a file the memory cannot hold reads as
// missing; the memory a read takes is a small multiple of the file's size,
// whatever its lines.
// Failure cases: a missing, unreadable, refused or too large file, and a
// missing section or key give defaultValue (cut likewise); an empty argument
// gives "" even with a default.
std::string ReadProfileValue(std::string_view path, std::string_view section, std::string_view key,
                             std::string_view defaultValue = {});

struct ProfileWriteResult {
    bool written = false;
    // When not written: errno of the step that failed, or
    // kProfileNotRegularFile, and the reason as the person reads it, in the
    // program's encoding (GB18030): strerror's text converted from the
    // locale's encoding, or "不是普通文件" for kProfileNotRegularFile.
    int error = 0;
    std::string reason;
};

// Writes key=value into section of the file at path, creating the file and
// the section as needed; the texts are used unchanged, as C texts: a zero
// byte ends each, so the file never holds one from them. The file is
// replaced as file_replace.h says: a new file written beside the old one,
// given its owner, group, extended attributes (its ACL) and mode, synced and
// renamed over it, so a failure at any step leaves the old file as it was;
// with backup.directory, the old file is first kept there (a hard link, or a
// copy), and a file that the writer may write but whose owner a new file
// cannot be given is rewritten in place after its copy was kept. A symbolic
// link at path that leads to a regular file stays: the file it leads to is
// replaced. A UTF-8 or UTF-16 file (as ReadProfileValue sees it) stays so,
// its byte-order mark kept. Temporary files that killed writers left beside
// the file are removed. A file size limit is a failure (EFBIG), never a
// signal that ends the process.
// Failure cases, each with written false, the errno and the reason, and
// nothing changed:
// - the name leads to something other than a regular file: a directory
//   (EISDIR), a FIFO, a device or a socket (kProfileNotRegularFile, never
//   opened), a link to nothing (ENOENT) or a link loop (ELOOP);
// - the old file is larger than kProfileFileLimit, or the new one would be
//   (EFBIG); the memory runs out on the way (ENOMEM);
// - the old file cannot be read or kept in backup.directory, or the new one
//   cannot be created, given the old one's owner and group (EPERM: not root,
//   the file is another's, and no backup.directory), attributes or mode,
//   written, synced or renamed (no write permission, a full file system, a
//   file size limit).
ProfileWriteResult WriteProfileValue(std::string_view path, std::string_view section,
                                     std::string_view key, std::string_view value,
                                     const BackupPlace& backup = {});

// A failed write's result for error (an errno or kProfileNotRegularFile),
// with its reason as WriteProfileValue gives it: for a caller whose own step
// of a save failed, such as taking the value when the memory ran out.
ProfileWriteResult profileWriteFailure(int error);
