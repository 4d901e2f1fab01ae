// Reads and writes of settings files on real files in a temporary directory
// (the format itself is test_profile_text's): missing files and defaults, the
// arguments of a read, the owner, group and mode a save keeps, FIFOs, devices, sockets,
// directories and links at the name (each in a child process bounded in
// time, so a read that blocks fails instead of hanging), memory against the
// file's size, failed writes that must leave the old file untouched, and
// writers killed part way, which leave the old file or the new one, whole.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QtTest>
#include <thread>

#include "file_bytes.h"
#include "file_nodes.h"
#include "proc_status.h"
#include "process_usage.h"
#include "profile_file.h"
#include "row_name.h"
#include "settings_bytes.h"

namespace {

struct ChildRun {
    bool finished = false;  // false: it hung, and was killed after the bound
    qint64 ms = 0;
    QByteArray output;
};

// Runs work in a forked child, which sends back what it returns, and waits
// for it at most boundMs: a read that blocks would otherwise hang the test
// for good. How long the child took is measured here.
ChildRun runInChild(const std::function<QByteArray()>& work, int boundMs = 5000) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const QByteArray output = work();
        const char* at = output.constData();
        for (qsizetype left = output.size(); left > 0;) {
            const ssize_t count = ::write(fds[1], at, static_cast<std::size_t>(left));
            if (count <= 0) break;
            at += count;
            left -= count;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildRun run;
    QDeadlineTimer deadline(boundMs);
    for (;;) {
        pollfd readable{fds[0], POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(deadline.remainingTime())) <= 0) break;
        char buffer[4096];
        const ssize_t count = ::read(fds[0], buffer, sizeof buffer);
        if (count <= 0) {
            run.finished = count == 0;
            break;
        }
        run.output.append(buffer, count);
    }
    run.ms = timer.elapsed();
    ::close(fds[0]);
    if (!run.finished) ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return run;
}

// How far the resident memory's peak rose above what was resident before
// work ran, in KiB: the peak is reset first (clear_refs 5).
long peakGrowthKiB(const std::function<void()>& work) {
    QFile clear(u"/proc/self/clear_refs"_qs);
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) return -1;
    clear.close();
    const long before = procStatusKiB("VmRSS");
    work();
    return procStatusKiB("VmHWM") - before;
}

// Sees a write's temporary files come and go as it happens: created, then
// renamed over the file. A kill can so be aimed at a write that has just
// begun.
class TemporaryFileWatch {
public:
    TemporaryFileWatch(const QString& dir, const QString& fileName)
        : m_prefix(QFile::encodeName(fileName + ".tmp")) {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(dir).constData(),
                                IN_CREATE | IN_MOVED_FROM);
    }
    ~TemporaryFileWatch() {
        if (m_fd >= 0) ::close(m_fd);
    }
    TemporaryFileWatch(const TemporaryFileWatch&) = delete;
    TemporaryFileWatch& operator=(const TemporaryFileWatch&) = delete;

    bool isValid() const { return m_fd >= 0; }

    // Forgets what happened so far.
    void drain() {
        m_pending.clear();
        alignas(inotify_event) char buffer[4096];
        while (::read(m_fd, buffer, sizeof buffer) > 0) {
        }
    }

    // True once a temporary file is created (IN_CREATE) or renamed away
    // (IN_MOVED_FROM) for the count-th time; other events are dropped.
    bool waitFor(std::uint32_t mask, int count, int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        int seen = 0;
        for (;;) {
            while (!m_pending.isEmpty()) {
                if ((m_pending.takeFirst() & mask) && ++seen == count) return true;
            }
            if (deadline.hasExpired()) return false;
            pollfd watched{m_fd, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(deadline.remainingTime())) > 0) readEvents();
        }
    }

private:
    void readEvents() {
        alignas(inotify_event) char buffer[4096];
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && QByteArray(event->name).startsWith(m_prefix))
                m_pending.append(event->mask);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }

    QByteArray m_prefix;
    int m_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QList<std::uint32_t> m_pending;
};

// A child process that saves each record in turn into the file at path, as
// "保存" does, rounds times over, and then ends (exit code 1 when a write
// failed). It says so on a pipe just before its first write.
class RecordWriter {
public:
    RecordWriter(const std::string& path, const QList<QByteArray>& records, int rounds) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            bool written = ::write(fds[1], "w", 1) == 1;
            for (int round = 0; round < rounds; ++round)
                for (const QByteArray& record : records) {
                    const std::string value = record.toStdString();
                    written &= WriteProfileValue(path, "金额消费记录", "金额消费", value).written;
                }
            ::_exit(written ? 0 : 1);
        }
        ::close(fds[1]);
        m_said = fds[0];
    }
    ~RecordWriter() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_said >= 0) ::close(m_said);
    }
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    pid_t pid() const { return m_pid; }

    // True once the child is about to write.
    bool waitUntilWriting(int timeoutMs) const {
        pollfd said{m_said, POLLIN, 0};
        char byte = 0;
        return ::poll(&said, 1, timeoutMs) > 0 && ::read(m_said, &byte, 1) == 1;
    }

    // Its wait status once it has ended, within timeoutMs; -1 when it runs on.
    int finish(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (deadline.hasExpired()) return -1;
            QTest::qSleep(10);
        }
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_said = -1;
};
}  // namespace

enum class Failure { TargetIsDirectory, NoWritePermission, FileSizeLimit, FullFileSystem };
Q_DECLARE_METATYPE(Failure)

class TestProfileFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString filePath() const { return m_dir.filePath(QString::fromUtf8(u8(u8"文本.ini"))); }
    std::string stdPath() const { return filePath().toStdString(); }

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        QFile::remove(filePath());
    }

    void reads_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("defaultValue");
        QTest::addColumn<QByteArray>("expected");

        // What the bytes hold is test_profile_text's; here the file layer hands
        // a file's bytes, or none, to the format.
        newRow("found") << true << QByteArray("[保存]\r\n数据=3000\r\n") << QByteArray("保存")
                        << QByteArray("数据") << QByteArray() << QByteArray("3000");
        newRow("missing file") << false << QByteArray() << QByteArray("保存") << QByteArray("数据")
                               << QByteArray() << QByteArray();
        newRow("missing file, default") << false << QByteArray() << QByteArray("保存")
                                        << QByteArray("数据") << QByteArray("0") << QByteArray("0");
        newRow("default cut likewise")
            << false << QByteArray() << QByteArray("s") << QByteArray("k")
            << QByteArray(10238, 'x') + "吃" << QByteArray(10238, 'x');
        newRow("UTF-16 LE with BOM")
            << true << utf16(u"[保存]\r\n数据=3000元\r\n"_qs, false) << QByteArray("保存")
            << QByteArray("数据") << QByteArray() << QByteArray("3000元");
    }
    void reads() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, defaultValue);
        QFETCH(QByteArray, expected);
        if (exists) writeBytes(filePath(), file);
        QCOMPARE(fromStd(ReadProfileValue(stdPath(), text(section), text(key), text(defaultValue))),
                 expected);
    }

    // Leading bytes 1 to 32 of each argument are skipped; an argument that is
    // then empty reads nothing, not even the default.
    void readArguments_data() {
        QTest::addColumn<QByteArray>("pathPrefix");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        newRow("plain") << QByteArray() << QByteArray("保存") << QByteArray("数据")
                        << QByteArray("3000");
        newRow("control bytes in front") << QByteArray(" \t\r\n\x01") << QByteArray("\x1F 保存")
                                         << QByteArray("\n数据") << QByteArray("3000");
        newRow("empty section") << QByteArray() << QByteArray() << QByteArray("数据")
                                << QByteArray();
        newRow("blank key") << QByteArray() << QByteArray("保存") << QByteArray(" \t")
                            << QByteArray();
    }
    void readArguments() {
        QFETCH(QByteArray, pathPrefix);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        writeBytes(filePath(), "[保存]\r\n数据=3000\r\n");
        QCOMPARE(
            fromStd(ReadProfileValue(text(pathPrefix) + stdPath(), text(section), text(key), "d")),
            expected);
        QCOMPARE(fromStd(ReadProfileValue(" \t", "保存", "数据", "d")), QByteArray());
    }

    void writes_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");

        // The bytes a write makes are test_profile_text's; here the file is
        // made, or its bytes replaced, in their encoding.
        newRow("new file") << false << QByteArray() << QByteArray("吃饭：12")
                           << QByteArray("[金额消费记录]\r\n金额消费=吃饭：12\r\n");
        newRow("empty file") << true << QByteArray() << QByteArray("1")
                             << QByteArray("[金额消费记录]\r\n金额消费=1\r\n");
        newRow("UTF-8 file stays UTF-8")
            << true << kBom + u8(u8"[保存]\r\n数据=3000\r\n") << QByteArray("吃饭：12")
            << kBom + u8(u8"[保存]\r\n数据=3000\r\n[金额消费记录]\r\n金额消费=吃饭：12\r\n");
    }

    void writes() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        if (exists) writeBytes(filePath(), file);
        ProfileWriteResult result =
            WriteProfileValue(stdPath(), "金额消费记录", "金额消费", text(value));
        QVERIFY(result.written);
        QCOMPARE(result.error, 0);
        QCOMPARE(readBytes(filePath()), expected);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{filePath().section('/', -1)});
    }

    void replaceKeepsTheFileMode() {
        writeBytes(filePath(), "[a]\r\nb=1\r\n");
        QCOMPARE(::chmod(stdPath().c_str(), 0640), 0);
        QVERIFY(WriteProfileValue(stdPath(), "a", "b", "2").written);
        struct stat info {};
        QCOMPARE(::stat(stdPath().c_str(), &info), 0);
        QCOMPARE(info.st_mode & 07777, 0640u);
    }

    // A killed write leaves its temporary file behind. The next write removes
    // those of its own naming whose writer no longer runs, and nothing else.
    // In the names, {gone} is a process that has ended, {running} one that
    // runs, {self} this process.
    void staleTemporaryFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        newRow("writer gone") << u"文本.ini.tmp{gone}-0"_qs << true;
        newRow("writer gone, later attempt") << u"文本.ini.tmp{gone}-12"_qs << true;
        newRow("writer running") << u"文本.ini.tmp{running}-0"_qs << false;
        newRow("this process") << u"文本.ini.tmp{self}-0"_qs << false;
        newRow("another file's") << u"文本.txt.tmp{gone}-0"_qs << false;
        newRow("leading zero") << u"文本.ini.tmp0{gone}-0"_qs << false;
        newRow("more after the attempt") << u"文本.ini.tmp{gone}-0.bak"_qs << false;
        newRow("no attempt") << u"文本.ini.tmp{gone}"_qs << false;
        newRow("no number") << u"文本.ini.tmp-0"_qs << false;
    }
    void staleTemporaryFiles() {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const pid_t gone = ::fork();
        if (gone == 0) ::_exit(0);
        QVERIFY(gone > 0);
        QCOMPARE(::waitpid(gone, nullptr, 0), gone);
        const pid_t running = ::fork();
        if (running == 0) {
            ::pause();
            ::_exit(0);
        }
        QVERIFY(running > 0);
        auto reap = qScopeGuard([=] {
            ::kill(running, SIGKILL);
            ::waitpid(running, nullptr, 0);
        });
        name.replace(u"{gone}"_qs, QString::number(gone))
            .replace(u"{running}"_qs, QString::number(running))
            .replace(u"{self}"_qs, QString::number(::getpid()));
        const QString stale = m_dir.filePath(name);
        writeBytes(stale, "[a]\r\nb=");

        writeBytes(filePath(), "[a]\r\nb=1\r\n");
        QVERIFY(WriteProfileValue(stdPath(), "a", "b", "2").written);
        QCOMPARE(readBytes(filePath()), QByteArray("[a]\r\nb=2\r\n"));
        QCOMPARE(QFileInfo::exists(stale), !removed);
        QFile::remove(stale);
    }

    // A write through a symbolic link replaces the file it points to.
    void symbolicLinkStaysALink() {
        const QString target = m_dir.filePath("target.txt");
        writeBytes(target, "[a]\r\nb=1\r\n");
        QVERIFY(QFile::link(target, filePath()));
        QVERIFY(WriteProfileValue(stdPath(), "a", "b", "2").written);
        QVERIFY(QFileInfo(filePath()).isSymLink());
        QCOMPARE(readBytes(target), QByteArray("[a]\r\nb=2\r\n"));
        QFile::remove(target);
    }

    // Only a regular file is read, a link to one read through; anything else
    // reads as no file at once: nothing blocks, nothing is read whole.
    void readsOnlyRegularFiles_data() {
        QTest::addColumn<Node>("node");
        QTest::addColumn<QByteArray>("expected");
        newRow("FIFO") << Node::Fifo << QByteArray("d");
        newRow("link to a FIFO") << Node::LinkToFifo << QByteArray("d");
        newRow("link to /dev/zero") << Node::LinkToDevZero << QByteArray("d");
        newRow("link to /dev/urandom") << Node::LinkToUrandom << QByteArray("d");
        newRow("link to a device") << Node::LinkToDevice << QByteArray("d");
        newRow("directory") << Node::Directory << QByteArray("d");
        newRow("link to a directory") << Node::LinkToDirectory << QByteArray("d");
        newRow("socket") << Node::Socket << QByteArray("d");
        newRow("dangling link") << Node::DanglingLink << QByteArray("d");
        newRow("link loop") << Node::LinkLoop << QByteArray("d");
        newRow("a byte over 64 MiB") << Node::OverTheLimit << QByteArray("d");
        newRow("64 MiB") << Node::AtTheLimit << QByteArray("3000");
        newRow("link to a regular file") << Node::LinkToRegularFile << QByteArray("3000");
    }
    void readsOnlyRegularFiles() {
        QFETCH(Node, node);
        QFETCH(QByteArray, expected);
        QVERIFY(
            makeNode(node, m_dir.path(), filePath(), "[保存]\r\n数据=3000\r\n", kProfileFileLimit));
        const ChildRun run =
            runInChild([&] { return fromStd(ReadProfileValue(stdPath(), "保存", "数据", "d")); });
        QVERIFY2(run.finished, "the read hung");
        QCOMPARE(run.output, expected);
        // A refused name costs a stat, so a second is a wide margin; the
        // 64 MiB file takes a read, which a loaded machine may stretch past
        // that, and only the child's bound tells it from a hang.
        if (expected == "d") QVERIFY2(run.ms < 1000, qPrintable(u"%1 ms"_qs.arg(run.ms)));
        removeNode(m_dir.path(), filePath());
    }

    // A settings file of many empty lines costs the reader its size once,
    // not tens of bytes a line; one past the bound is not read at all.
    void readMemory_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<double>("perByte");
        newRow("60 MB of LF lines")
            << QByteArray("\n") << qint64(60'000'000) << QByteArray("3000") << 2.0;
        newRow("60 MB of CR LF lines")
            << QByteArray("\r\n") << qint64(60'000'000) << QByteArray("3000") << 2.0;
        // Read as UTF-8 and brought to GB18030: the bytes and their text.
        newRow("60 MB of UTF-8 lines")
            << u8(u8"数\n") << qint64(60'000'000) << QByteArray("3000") << 3.0;
        newRow("100 MB of LF lines, refused")
            << QByteArray("\n") << qint64(100'000'000) << QByteArray("d") << 0.01;
    }
    void readMemory() {
        QFETCH(QByteArray, line);
        QFETCH(qint64, bytes);
        QFETCH(QByteArray, expected);
        QFETCH(double, perByte);
        {
            QFile file(filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block = line.repeated(1'000'000 / line.size());
            for (qint64 written = 0; written + block.size() <= bytes; written += block.size())
                QCOMPARE(file.write(block), block.size());
            // The section in the lines' encoding, so a UTF-8 file stays UTF-8.
            QVERIFY(file.write(line.size() > 2 ? u8(u8"[保存]\n数据=3000\n")
                                               : QByteArray("[保存]\n数据=3000\n")) > 0);
        }
        const ChildRun run = runInChild(
            [&] {
                std::string value;
                const long growth = peakGrowthKiB(
                    [&] { value = ReadProfileValue(stdPath(), "保存", "数据", "d"); });
                return fromStd(value) + " " + QByteArray::number(qlonglong(growth));
            },
            30000);
        QVERIFY2(run.finished, "the read hung");
        const QList<QByteArray> parts = run.output.split(' ');
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0], expected);
        const long growthKiB = parts[1].toLong();
        qInfo("%lld bytes read in %lld ms, the peak rising by %ld KiB", bytes, run.ms, growthKiB);
        // Under AddressSanitizer the quarantine and shadow memory add their own.
        if (kResidentMemoryShowsLeaks)
            QVERIFY2(growthKiB * 1024.0 <= perByte * static_cast<double>(bytes) + 1024 * 1024,
                     qPrintable(u"%1 KiB"_qs.arg(growthKiB)));
        if (expected == "d") QVERIFY2(run.ms < 1000, qPrintable(u"%1 ms"_qs.arg(run.ms)));
        QFile::remove(filePath());
    }

    // A save refuses at once anything at the name but a regular file or a
    // link to one, opens none of it, and leaves it as it was.
    void writesOnlyRegularFiles_data() {
        QTest::addColumn<Node>("node");
        QTest::addColumn<int>("error");
        newRow("FIFO") << Node::Fifo << kProfileNotRegularFile;
        newRow("link to a FIFO") << Node::LinkToFifo << kProfileNotRegularFile;
        newRow("link to a device") << Node::LinkToDevice << kProfileNotRegularFile;
        newRow("link to /dev/zero") << Node::LinkToDevZero << kProfileNotRegularFile;
        newRow("directory") << Node::Directory << EISDIR;
        newRow("link to a directory") << Node::LinkToDirectory << EISDIR;
        newRow("socket") << Node::Socket << kProfileNotRegularFile;
        newRow("dangling link") << Node::DanglingLink << ENOENT;
        newRow("link loop") << Node::LinkLoop << ELOOP;
        newRow("a byte over 64 MiB") << Node::OverTheLimit << EFBIG;
    }
    void writesOnlyRegularFiles() {
        QFETCH(Node, node);
        QFETCH(int, error);
        const QString other = m_dir.filePath(u"other"_qs);
        QVERIFY(makeNode(node, m_dir.path(), filePath(), "[金额消费记录]\r\n金额消费=旧\r\n",
                         kProfileFileLimit));
        const QByteArray before = nodeState(filePath()) + nodeState(other);
        const QStringList names =
            QDir(m_dir.path())
                .entryList(QDir::System | QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const ChildRun run = runInChild([&] {
            const ProfileWriteResult result =
                WriteProfileValue(stdPath(), "金额消费记录", "金额消费", "新");
            return QByteArray::number(result.written) + " " + QByteArray::number(result.error) +
                   " " + fromStd(result.reason);
        });
        QVERIFY2(run.finished, "the save hung");
        const QByteArray reason = error == kProfileNotRegularFile
                                      ? QByteArray("不是普通文件")
                                      : QByteArray(std::strerror(error));
        QCOMPARE(run.output, "0 " + QByteArray::number(error) + " " + reason);
        QVERIFY2(run.ms < 1000, qPrintable(u"%1 ms"_qs.arg(run.ms)));
        QCOMPARE(nodeState(filePath()) + nodeState(other), before);
        QCOMPARE(
            QDir(m_dir.path())
                .entryList(QDir::System | QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            names);
        removeNode(m_dir.path(), filePath());
    }

    // A record that would make the file larger than the bound is refused,
    // the old file kept: the next save could not read it back.
    void refusesAFileOverTheBound() {
        const QByteArray old("[金额消费记录]\r\n金额消费=旧\r\n");
        writeBytes(filePath(), old);
        const ProfileWriteResult result = WriteProfileValue(stdPath(), "金额消费记录", "金额消费",
                                                            std::string(kProfileFileLimit, 'x'));
        QVERIFY(!result.written);
        QCOMPARE(result.error, EFBIG);
        QCOMPARE(readBytes(filePath()), old);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{filePath().section('/', -1)});
    }

    // The new file takes the old one's owner, group and mode, whoever saves;
    // through a link, the file it leads to is replaced beside itself.
    void keepsOwnerGroupAndMode_data() {
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<bool>("anotherUser");
        QTest::addColumn<uint>("mode");
        newRow("own file, 0640") << false << false << 0640u;
        newRow("own file, 0604") << false << false << 0604u;
        newRow("through a link, own file") << true << false << 0600u;
        newRow("another user's file, as root") << false << true << 0640u;
        newRow("through a link to another user's file, as root") << true << true << 0640u;
        newRow("set-group-id bit, as root") << false << true << 02660u;
    }
    void keepsOwnerGroupAndMode() {
        QFETCH(bool, throughLink);
        QFETCH(bool, anotherUser);
        QFETCH(uint, mode);
        if (anotherUser && ::geteuid() != 0) QSKIP("giving a file to another user needs root");
        const QString elsewhere = m_dir.filePath(u"elsewhere"_qs);
        QVERIFY(QDir().mkpath(elsewhere));
        const QString target = throughLink ? elsewhere + u"/record.txt"_qs : filePath();
        const QByteArray targetName = QFile::encodeName(target);
        writeBytes(target, "[金额消费记录]\r\n金额消费=旧\r\n[备注]\r\n");
        const uid_t owner = anotherUser ? 65534 : ::geteuid();
        const gid_t group = anotherUser ? 65534 : ::getegid();
        QCOMPARE(::chown(targetName.constData(), owner, group), 0);
        QCOMPARE(::chmod(targetName.constData(), mode), 0);
        if (throughLink) QVERIFY(QFile::link(target, filePath()));

        const ProfileWriteResult result =
            WriteProfileValue(stdPath(), "金额消费记录", "金额消费", "新");
        QVERIFY2(result.written, result.reason.c_str());
        QCOMPARE(QFileInfo(filePath()).isSymLink(), throughLink);
        struct stat info {};
        QCOMPARE(::lstat(targetName.constData(), &info), 0);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(info.st_uid, owner);
        QCOMPARE(info.st_gid, group);
        QCOMPARE(info.st_mode & 07777, mode);
        QCOMPARE(readBytes(target), QByteArray("[金额消费记录]\r\n金额消费=新\r\n"));
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 throughLink ? QStringList{u"record.txt"_qs} : QStringList{});
        QFile::remove(filePath());
        QDir(elsewhere).removeRecursively();
    }

    // Someone who may write another's file but cannot give a file to its
    // owner is refused, and the file stays its owner's, as it was.
    void anothersFileThatCannotKeepItsOwnerIsRefused() {
        if (::geteuid() != 0) QSKIP("making another user's file needs root");
        QTemporaryDir outer;
        QVERIFY(outer.isValid());
        QCOMPARE(::chmod(QFile::encodeName(outer.path()).constData(), 0777), 0);
        const QString path = outer.filePath(QString::fromUtf8(u8(u8"文本.txt")));
        const QByteArray old("[金额消费记录]\r\n金额消费=旧\r\n");
        writeBytes(path, old);
        // Root's file, which the group nobody may write.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 0, 65534), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0664), 0);
        const ProfileWriteResult result = writeAsNobody(path.toStdString(), "新");
        QVERIFY(!result.written);
        QCOMPARE(result.error, EPERM);
        QCOMPARE(readBytes(path), old);
        QCOMPARE(QFileInfo(path).ownerId(), 0u);
        QCOMPARE(QDir(outer.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{path.section('/', -1)});
    }

    // A save over a file of many empty lines costs the old text and the new
    // one, not tens of bytes a line.
    void writeMemory() {
        constexpr qint64 kBytes = 60'000'000;
        {
            QFile file(filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1'000'000, '\n');
            for (qint64 written = 0; written < kBytes; written += block.size())
                QCOMPARE(file.write(block), block.size());
        }
        const ChildRun run = runInChild(
            [&] {
                ProfileWriteResult result;
                const long growth = peakGrowthKiB([&] {
                    result = WriteProfileValue(stdPath(), "金额消费记录", "金额消费", "吃饭：12");
                });
                return QByteArray::number(result.written) + " " +
                       QByteArray::number(qlonglong(growth));
            },
            60000);
        QVERIFY2(run.finished, "the save hung");
        const QList<QByteArray> parts = run.output.split(' ');
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0], QByteArray("1"));
        const long growthKiB = parts[1].toLong();
        qInfo("%lld bytes saved over in %lld ms, the peak rising by %ld KiB", kBytes, run.ms,
              growthKiB);
        if (kResidentMemoryShowsLeaks)
            QVERIFY2(growthKiB * 1024.0 <= 2.5 * kBytes + 1024 * 1024,
                     qPrintable(u"%1 KiB"_qs.arg(growthKiB)));
        QCOMPARE(QFileInfo(filePath()).size(),
                 kBytes + qint64(sizeof("[金额消费记录]\r\n金额消费=吃饭：12\r\n") - 1));
        QFile::remove(filePath());
    }

    void failures_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("error");
        newRow("target is a directory") << Failure::TargetIsDirectory << EISDIR;
        newRow("no write permission") << Failure::NoWritePermission << EACCES;
        newRow("file size limit") << Failure::FileSizeLimit << EFBIG;
        newRow("full file system") << Failure::FullFileSystem << ENOSPC;
    }
    // The old file (or directory) is left byte for byte, and no temporary
    // file is left behind.
    void failures() {
        QFETCH(Failure, failure);
        QFETCH(int, error);
        QTemporaryDir outer;
        QVERIFY(outer.isValid());
        const QString dir = outer.filePath("d");
        QVERIFY(QDir().mkdir(dir));
        const QString path = dir + "/" + QString::fromUtf8(u8(u8"文本.txt"));
        const QByteArray old("[金额消费记录]\r\n金额消费=旧1\r\n旧2\r\n");
        const std::string record(64 * 1024, 'x');

        bool mounted = false;
        auto unmount = qScopeGuard([&] {
            if (mounted) ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH);
        });
        if (failure == Failure::FullFileSystem) {
            mounted = mountTinyFileSystem(dir);
            if (!mounted) QSKIP("mounting a tmpfs needs root and a private mount namespace");
        }
        if (failure == Failure::TargetIsDirectory) {
            QVERIFY(QDir().mkdir(path));
        } else {
            writeBytes(path, old);
        }

        ProfileWriteResult result;
        switch (failure) {
            case Failure::TargetIsDirectory:
            case Failure::FullFileSystem:
                result = WriteProfileValue(path.toStdString(), "金额消费记录", "金额消费", record);
                break;
            case Failure::NoWritePermission:
                QVERIFY(QFile::setPermissions(outer.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ExeOwner | QFile::ReadOther |
                                                                QFile::ExeOther));
                QVERIFY(QFile::setPermissions(
                    dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
                result = writeAsNobody(path.toStdString(), record);
                QVERIFY(QFile::setPermissions(
                    dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
                break;
            case Failure::FileSizeLimit:
                result = writeUnderSizeLimit(path.toStdString(), record);
                break;
        }

        QVERIFY(!result.written);
        QCOMPARE(result.error, error);
        QCOMPARE(QByteArray::fromStdString(result.reason), QByteArray(std::strerror(error)));
        if (failure == Failure::TargetIsDirectory) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QCOMPARE(readBytes(path), old);
        }
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{path.section('/', -1)});
    }

    // Two large records saved in turn by a child process killed at varied
    // moments: every other kill comes at a varied point of a save's write,
    // after it has created its temporary file; the others at points spread
    // over two saves. After each kill the file is one of the complete files,
    // never cut or empty, and the next save clears the temporary files killed
    // saves left.
    void killedSaves() {
        constexpr int kKills = 24;
        constexpr int kSteps = kKills / 2;
        QTemporaryDir outer;
        QVERIFY(outer.isValid());
        const QString dir = outer.path();
        const QString fileName = QString::fromUtf8(u8(u8"文本.txt"));
        const QString path = dir + "/" + fileName;
        const std::string stdPath = QFile::encodeName(path).toStdString();
        const QByteArray head("[保存]\r\n数据=3000\r\n");
        QList<QByteArray> records(2);
        for (int line = 0; line < 12000; ++line) {
            const QByteArray number = QByteArray::number(line).rightJustified(7, '0');
            records[0] += (line ? "\r\n吃饭：" : "吃饭：") + number + QByteArray(80, 'x');
            records[1] += (line ? "\r\n购物：" : "购物：") + number + QByteArray(84, 'y');
        }
        const auto withRecord = [&](const QByteArray& record) {
            return head + "[金额消费记录]\r\n金额消费=" + record + "\r\n";
        };
        const QByteArray earlier = withRecord("旧");
        const QList<QByteArray> whole{earlier, withRecord(records[0]), withRecord(records[1])};
        const QRegularExpression temporaryName("^" + QRegularExpression::escape(fileName) +
                                               R"(\.tmp\d+-\d+$)");
        const auto entries = [&] {
            return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        TemporaryFileWatch watch(dir, fileName);
        QVERIFY(watch.isValid());

        // One undisturbed pair of saves: how long a save takes here, and how
        // long its temporary file lives.
        writeBytes(path, earlier);
        QElapsedTimer timer;
        qint64 writeUs = 0;
        qint64 saveMs = 0;
        {
            RecordWriter writer(stdPath, records, 1);
            QVERIFY(watch.waitFor(IN_CREATE, 1, 30000));
            timer.start();
            QVERIFY(watch.waitFor(IN_MOVED_FROM, 1, 30000));
            // Both events may be read at once; a write takes a millisecond or so.
            writeUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
            QVERIFY(watch.waitFor(IN_CREATE, 1, 30000));
            saveMs = std::max<qint64>(timer.elapsed(), 1);
            const int status = writer.finish(30000);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        QCOMPARE(readBytes(path), whole[2]);
        writeBytes(path, earlier);

        int midWrite = 0;
        int outcomes[3] = {};
        timer.restart();
        // On a busy machine the aimed kills may all come too late; then more
        // come at once, as soon as a save has created its file, until one
        // reaches a write. Each such kill has a fair chance, so the bound is
        // only there to end a run that can never succeed.
        constexpr int kMoreKills = 200;
        int kill = 0;
        for (; kill < kKills || (midWrite == 0 && kill < kKills + kMoreKills); ++kill) {
            const int step = kill < kKills ? kill / 2 : 0;
            watch.drain();
            RecordWriter writer(stdPath, records, 100);
            if (kill % 2 == 0 || kill >= kKills) {
                // In the first, second or third save, from its write's start
                // to near its end as timed above.
                QVERIFY(watch.waitFor(IN_CREATE, step % 3 + 1, 30000));
                std::this_thread::sleep_for(std::chrono::microseconds(writeUs * step / kSteps));
            } else {
                QVERIFY(writer.waitUntilWriting(10000));
                std::this_thread::sleep_for(std::chrono::milliseconds(2 * saveMs * step / kSteps));
            }
            const pid_t pid = writer.pid();
            ::kill(pid, SIGKILL);
            const int status = writer.finish(10000);
            QVERIFY(status != -1);
            QVERIFY(WIFSIGNALED(status));

            const QByteArray file = readBytes(path);
            const qsizetype which = whole.indexOf(file);
            QVERIFY2(which >= 0,
                     qPrintable(u"kill %1 left %2 bytes"_qs.arg(kill).arg(file.size())));
            ++outcomes[which];
            QStringList left = entries();
            left.removeOne(fileName);
            for (const QString& name : left)
                QVERIFY2(temporaryName.match(name).hasMatch(), qPrintable(name));
            if (left.contains(fileName + ".tmp" + QString::number(pid) + "-0")) ++midWrite;
        }
        qInfo(
            "%d kills in %lld ms; a save takes %lld ms, its write %lld us. %d kills came "
            "while writing; the file was left as before / record 1 / record 2: %d / %d / %d",
            kill, timer.elapsed(), saveMs, writeUs, midWrite, outcomes[0], outcomes[1],
            outcomes[2]);
        QVERIFY(midWrite > 0);

        QVERIFY(WriteProfileValue(stdPath, "金额消费记录", "金额消费", records[0].toStdString())
                    .written);
        QCOMPARE(readBytes(path), whole[1]);
        QCOMPARE(entries(), QStringList{fileName});
    }

private:
    // Root writes anywhere, so the write runs with the effective ids of
    // nobody; anyone else is refused the read-only directory as is.
    static ProfileWriteResult writeAsNobody(const std::string& path, const std::string& record) {
        if (::geteuid() != 0) return WriteProfileValue(path, "金额消费记录", "金额消费", record);
        const uid_t nobody = 65534;
        if (::setegid(nobody) != 0 || ::seteuid(nobody) != 0) return {};
        ProfileWriteResult result = WriteProfileValue(path, "金额消费记录", "金额消费", record);
        if (::seteuid(0) != 0 || ::setegid(0) != 0) qFatal("cannot take back root");
        return result;
    }

    static ProfileWriteResult writeUnderSizeLimit(const std::string& path,
                                                  const std::string& record) {
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = 4096;
        // SIGXFSZ keeps its default, which ends the process: the write itself
        // must turn the limit into EFBIG.
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ProfileWriteResult result = WriteProfileValue(path, "金额消费记录", "金额消费", record);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        return result;
    }

    // A 16 KiB tmpfs over dir, seen by this process only.
    static bool mountTinyFileSystem(const QString& dir) {
        static const bool privateNamespace =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return privateNamespace &&
               ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=16k") == 0;
    }
};

QTEST_APPLESS_MAIN(TestProfileFile)
#include "test_profile_file.moc"
