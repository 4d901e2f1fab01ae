#pragma once
// A file's extended attributes given to its replacement: the ACL (the
// attributes system.posix_acl_access and system.posix_acl_default), user.*
// attributes, and the system's labels where the system lets them be set.
// Owner, group and mode are the replace's own (fchown, fchmod). No Qt.

#include <string>

// Makes the extended attributes of the file open as `to` those of the file
// at `from` (a regular file, no link): each of from's is set on to, and each
// that to has and from lacks (an ACL inherited from the folder's default
// ACL) is removed. A file system without extended attributes has none to
// give. Returns 0, or the errno of an attribute that cannot be read, set or
// removed (ENOSPC, EDQUOT, E2BIG on a file system with less room for them);
// security.* and trusted.* attributes that the caller may not set or remove
// (EPERM, EACCES, ENOTSUP) are left as the system made them.
int copyExtendedAttributes(const std::string& from, int to);
