/*
 * Decides once per run where the program's data files live, and creates that directory.
 * chooseDataDirectory holds the pure rule. dataDirectory feeds it the executable's directory, an
 * access check on it, $XDG_DATA_HOME and the home directory, and caches the answer.
 * makeDataDirectory creates the chosen path. readablePath picks between the data directory and the
 * program directory for a file that is only read.
 */
#include "data_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "program_directory.h"

namespace {

constexpr std::string_view kApplicationName = "lanhe-ledger";

bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

bool isUnderUsr(std::string_view directory) {
    return directory == "/usr" || directory.starts_with("/usr/");
}

std::string joined(std::string_view directory, std::string_view name) {
    std::string path(directory);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path != "/") path += '/';
    return path + std::string(name);
}

// Creating a file needs write and search permission on the directory; the
// effective user decides, and a read-only file system says no even to root.
bool mayCreateFilesIn(const std::string& directory) {
    // An empty directory is checked as the root.
    const std::string path = directory.empty() ? "/" : directory;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string homeDirectory() {
    // An empty $HOME counts as unset. Failing both sources gives "", which chooseDataDirectory
    // treats as no home.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string chooseDataDirectory(std::string_view programDirectory, bool programDirectoryWritable,
                                std::string_view xdgDataHome, std::string_view home) {
    if (programDirectoryWritable && !isUnderUsr(programDirectory))
        return std::string(programDirectory);
    if (isAbsolute(xdgDataHome)) return joined(xdgDataHome, kApplicationName);
    if (isAbsolute(home)) return joined(joined(home, ".local/share"), kApplicationName);
    // With neither an absolute XDG_DATA_HOME nor an absolute home, the program directory is used
    // even when it cannot be written.
    return std::string(programDirectory);
}

std::string dataDirectory() {
    // The lambda runs on the first call only, so a later change to the environment or permissions
    // is not seen.
    static const std::string directory = [] {
        const std::string program = ProgramDirectory();
        const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
        return chooseDataDirectory(program, mayCreateFilesIn(program),
                                   xdgDataHome ? xdgDataHome : "", homeDirectory());
    }();
    return directory;
}

std::string makeDataDirectory(const std::string& path) {
    // "" is the root directory, as ProgramDirectory() gives it.
    if (path.empty() || isDirectory(path)) return {};
    // Parents first, one component at a time.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        // EEXIST is accepted for every component, even when a file stands there; the final
        // isDirectory check catches that case.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return std::strerror(errno);
        if (end == std::string::npos) break;
    }
    // The last mkdir() found something there already: a file, not a directory.
    return isDirectory(path) ? std::string() : std::strerror(EEXIST);
}

std::string readablePath(std::string_view name, const std::string& dataDirectory,
                         const std::string& programDirectory) {
    const std::string inData = dataDirectory + "/" + std::string(name);
    struct stat status {};
    // lstat does not follow links, so a dangling symlink at name still makes the data directory's
    // path the answer.
    if (::lstat(inData.c_str(), &status) == 0 || errno != ENOENT) return inData;
    return programDirectory + "/" + std::string(name);
}
