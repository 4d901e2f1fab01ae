#pragma once
// Things other than a plain file at a file's name, for the tests of reads and
// saves that must refuse them without blocking: FIFOs, devices, sockets,
// directories, links to each and links to nothing, and files at and past a
// size bound. nodeState() tells whether a save touched what it found.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtTest>
#include <algorithm>
#include <cstring>

// What stands at the settings file's name for a read or a write.
enum class Node {
    Fifo,
    LinkToFifo,
    LinkToDevZero,
    LinkToUrandom,
    LinkToDevice,
    Directory,
    LinkToDirectory,
    Socket,
    DanglingLink,
    LinkLoop,
    OverTheLimit,
    AtTheLimit,
    LinkToRegularFile,
    EmptyLines,
};
Q_DECLARE_METATYPE(Node)

// Puts node at path, with what else it needs in dir (as dir/other); a
// regular file in it holds content, and the big ones are limit bytes long
// (one more when over it), or begin with limit bytes of empty lines.
inline bool makeNode(Node node, const QString& dir, const QString& path, const QByteArray& content,
                     qint64 limit = 0) {
    const QByteArray name = QFile::encodeName(path);
    const QByteArray other = QFile::encodeName(dir + u"/other"_qs);
    const auto link = [&](const QByteArray& target) {
        return ::symlink(target.constData(), name.constData()) == 0;
    };
    switch (node) {
        case Node::Fifo:
            return ::mkfifo(name.constData(), 0644) == 0;
        case Node::LinkToFifo:
            return ::mkfifo(other.constData(), 0644) == 0 && link(other);
        case Node::LinkToDevZero:
            return link("/dev/zero");
        case Node::LinkToUrandom:
            return link("/dev/urandom");
        case Node::LinkToDevice:
            // Root makes a null device of its own, so a save that went
            // wrong would replace that one; anyone else cannot replace
            // /dev/null.
            if (::geteuid() != 0) return link("/dev/null");
            return ::mknod(other.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 && link(other);
        case Node::Directory:
            return ::mkdir(name.constData(), 0755) == 0;
        case Node::LinkToDirectory:
            return ::mkdir(other.constData(), 0755) == 0 && link(other);
        case Node::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) return false;
            std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool bound =
                ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            return bound;
        }
        case Node::DanglingLink:
            return link(other);
        case Node::LinkLoop:
            return link(name);
        case Node::OverTheLimit:
        case Node::AtTheLimit: {
            QFile file(path);
            const qint64 size = limit + (node == Node::OverTheLimit ? 1 : 0);
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
                   file.resize(size);
        }
        case Node::EmptyLines: {
            // limit bytes of LF lines, then content.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) return false;
            const QByteArray block(1 << 20, '\n');
            for (qint64 left = limit; left > 0; left -= block.size())
                if (file.write(block.constData(), std::min<qint64>(left, block.size())) <= 0)
                    return false;
            return file.write(content) == content.size();
        }
        case Node::LinkToRegularFile: {
            QFile file(QFile::decodeName(other));
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
                   link(other);
        }
    }
    return false;
}

// What stands at path, as lstat and stat see it: kind, inode, device
// number and size; a node that is replaced or written shows here.
inline QByteArray nodeState(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    QByteArray state;
    for (const bool follow : {false, true}) {
        struct stat info {};
        if ((follow ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
            state += "none;";
        else
            state += QByteArray::number(info.st_mode, 8) + " " +
                     QByteArray::number(qulonglong(info.st_ino)) + " " +
                     QByteArray::number(qulonglong(info.st_rdev)) + " " +
                     QByteArray::number(qlonglong(info.st_size)) + ";";
    }
    return state;
}

inline void removeNode(const QString& dir, const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    const QString other = dir + u"/other"_qs;
    if (QFileInfo(other).isDir())
        QDir(other).removeRecursively();
    else
        QFile::remove(other);
}
