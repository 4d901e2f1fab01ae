#pragma once
// Where the program keeps 文本.ini and 文本.txt, decided once per run: beside
// the executable when the person may write there (a build tree, a folder
// unpacked in the home directory), else in the person's data directory, a
// file that is only read also beside the program. Paths are in the file
// system's encoding, without a trailing slash. Reading and writing the files
// is the profile layer's.

#include <string>
#include <string_view>

// The rule behind dataDirectory(), on what the system reports:
//   ("/home/a/账本", writable, "", "/home/a")         -> "/home/a/账本"
//   ("/usr/bin", not writable, "", "/home/a")        -> "/home/a/.local/share/lanhe-ledger"
//   ("/usr/bin", not writable, "/x/data", "/home/a") -> "/x/data/lanhe-ledger"
//   ("/usr/local/bin", writable, "", "/root")        -> "/root/.local/share/lanhe-ledger"
// A directory under /usr counts as installed even when writable: only root
// writes there, and files it left would outlive the package. xdgDataHome is
// ignored unless absolute (a relative one is invalid). Failure case: no home
// directory ("" or relative) and no valid xdgDataHome gives programDirectory.
std::string chooseDataDirectory(std::string_view programDirectory, bool programDirectoryWritable,
                                std::string_view xdgDataHome, std::string_view home);

// chooseDataDirectory() on ProgramDirectory(), whether this process may
// create files there, $XDG_DATA_HOME and $HOME (or the password database's
// home when $HOME is unset). Taken on the first call, the same for the run.
// The directory may not exist yet: makeDataDirectory() creates it.
std::string dataDirectory();

// Creates path and any missing parents, each with mode 0700 (the person's
// files are their own); an existing directory is fine. Returns "" when path
// is a directory afterwards, else the reason (strerror of the step that
// failed), for instance when a file stands in the way.
std::string makeDataDirectory(const std::string& path);

// The path at which a file the program only reads is read: in the data
// directory when anything stands at name there, else beside the program,
// where an installation may ship one for every user (a shared install under
// /opt). A file in the data directory so wins.
//   ("文本.ini", "/h/.local/share/lanhe-ledger", "/opt/l"), none in the
//   first -> "/opt/l/文本.ini"; one there -> "/h/.local/share/lanhe-ledger/文本.ini"
// Something other than a file at name in the data directory (a FIFO, a
// dangling link) is still the data directory's: the reader refuses it.
// No failure cases; a data directory that cannot be searched counts as
// holding nothing.
std::string readablePath(std::string_view name, const std::string& dataDirectory,
                         const std::string& programDirectory);
