// What a replace keeps besides the bytes: a named user's ACL entry and the
// user's own extended attributes (and no ACL entry the folder's default
// would add), and, for a file of another member of the group, its very
// inode, owner, group and mode, the earlier bytes kept in a copy first, and
// whole in it when the save is killed part way. The usual replace's owner,
// mode, links and failures are test_profile_file's.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QProcess>
#include <QtTest>
#include <thread>

#include "file_bytes.h"
#include "file_replace.h"
#include "kept_records.h"
#include "row_name.h"

namespace {

// What program printed, or nothing when it failed.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// The ACL entries of a file, as getfacl lists them without its comments.
QByteArray aclOf(const QString& path) {
    return run(u"getfacl"_qs, {u"--omit-header"_qs, u"--numeric"_qs, path}).value_or("none");
}

BackupPlace keptIn(const QString& directory) {
    return {fileSystemPath(directory + "/" + QString::fromUtf8(u8(u8"备份"))),
            reinterpret_cast<const char*>(u8"文本.txt"), 30};
}

}  // namespace

constexpr uid_t kOwner = 40001, kWriter = 40002;
constexpr gid_t kGroup = 40000;

class TestFileReplace : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;
    QString m_path;

    // m_path holding bytes, kOwner's, in a folder kGroup shares; both
    // writable by the group.
    void shareWithGroup(const QByteArray& bytes) {
        const QByteArray folder = QFile::encodeName(m_temp.path());
        QCOMPARE(::chown(folder.constData(), kOwner, kGroup), 0);
        QCOMPARE(::chmod(folder.constData(), 02775), 0);
        writeBytes(m_path, bytes);
        const QByteArray name = QFile::encodeName(m_path);
        QCOMPARE(::chown(name.constData(), kOwner, kGroup), 0);
        QCOMPARE(::chmod(name.constData(), 0664), 0);
    }

    // In a forked child: becomes kWriter, of kGroup only.
    static void becomeWriter() {
        if (::setgroups(1, &kGroup) != 0 || ::setgid(kGroup) != 0 || ::setuid(kWriter) != 0)
            ::_exit(200);
    }

    // A child that saves the records in turn as kWriter until it is killed.
    pid_t startWriter(const QList<QByteArray>& records) {
        const pid_t child = ::fork();
        if (child == 0) {
            becomeWriter();
            for (int save = 0;; ++save) {
                const struct stat old = statOf(m_path);
                const QByteArray& record = records[save % records.size()];
                if (replaceFile(fileSystemPath(m_path), record.toStdString(), &old,
                                keptIn(m_temp.path())) != 0)
                    ::_exit(1);
            }
        }
        return child;
    }

private slots:
    void init() {
        QVERIFY(m_temp.isValid());
        QDir(m_temp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_temp.path()));
        m_path = m_temp.filePath(QString::fromUtf8(u8(u8"文本.txt")));
    }

    // `setfacl -m u:12345:rw 文本.txt` and a user attribute outlive a save;
    // an entry of the folder's default ACL, which the old file never had,
    // does not appear.
    void aclAndAttributesKept() {
        if (QStandardPaths::findExecutable(u"setfacl"_qs).isEmpty())
            QSKIP("no setfacl (package acl)");
        writeBytes(m_path, "[a]\r\nb=1\r\n");
        if (!run(u"setfacl"_qs, {u"-m"_qs, u"u:12345:rw"_qs, m_path}))
            QSKIP("this file system keeps no ACL");
        const QByteArray name = QFile::encodeName(m_path);
        const bool userAttributes = ::setxattr(name.constData(), "user.note", "x1", 2, 0) == 0;
        QVERIFY(run(u"setfacl"_qs, {u"-d"_qs, u"-m"_qs, u"u:23456:r"_qs, m_temp.path()}));
        const QByteArray acl = aclOf(m_path);
        QVERIFY2(acl.contains("user:12345:rw-"), acl.constData());
        const struct stat old = statOf(m_path);

        QCOMPARE(replaceFile(fileSystemPath(m_path), "[a]\r\nb=2\r\n", &old, keptIn(m_temp.path())),
                 0);
        QCOMPARE(readBytes(m_path), QByteArray("[a]\r\nb=2\r\n"));
        QVERIFY(statOf(m_path).st_ino != old.st_ino);
        QCOMPARE(aclOf(m_path), acl);
        QCOMPARE(statOf(m_path).st_mode & 07777, old.st_mode & 07777);
        if (userAttributes) {
            char value[8] = {};
            QCOMPARE(::getxattr(name.constData(), "user.note", value, sizeof value), 2);
            QCOMPARE(QByteArray(value), QByteArray("x1"));
        }
    }

    // Another member's file in a shared folder: rewritten in place, so it
    // stays the same file with its owner, group and mode, the earlier bytes
    // first kept in a copy. Past a file size limit the save fails before
    // the file is touched, and leaves no copy.
    void anotherMembersFile_data() {
        QTest::addColumn<bool>("limited");
        newRow("rewritten in place") << false;
        newRow("past a file size limit") << true;
    }
    void anotherMembersFile() {
        QFETCH(bool, limited);
        if (::geteuid() != 0) QSKIP("two users of one group need root");
        const QByteArray earlier(5000, 'e');
        shareWithGroup(earlier);
        const struct stat old = statOf(m_path);
        const std::string later(limited ? 20000 : 100, 'l');

        const pid_t child = ::fork();
        if (child == 0) {
            becomeWriter();
            rlimit limit{8192, RLIM_INFINITY};
            if (limited) ::setrlimit(RLIMIT_FSIZE, &limit);
            ::_exit(replaceFile(fileSystemPath(m_path), later, &old, keptIn(m_temp.path())));
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status), "the writer was ended by a signal");
        QCOMPARE(WEXITSTATUS(status), limited ? EFBIG : 0);

        const struct stat now = statOf(m_path);
        QCOMPARE(now.st_ino, old.st_ino);
        QCOMPARE(now.st_uid, kOwner);
        QCOMPARE(now.st_gid, kGroup);
        QCOMPARE(now.st_mode & 07777, 0664u);
        QCOMPARE(readBytes(m_path), limited ? earlier : QByteArray::fromStdString(later));
        QCOMPARE(keptRecordBytes(m_temp.path()),
                 limited ? QList<QByteArray>{} : QList<QByteArray>{earlier});
    }

    // Saves in place killed at moments spread over two saves, each round
    // from a whole file: 文本.txt may be left cut, but every copy in 备份 is
    // a whole earlier file, so the record a killed save was replacing is
    // always there, and no half copy is among them.
    void killedSavesInPlace() {
        if (::geteuid() != 0) QSKIP("two users of one group need root");
        QList<QByteArray> records{QByteArray(4'000'000, 'a'), QByteArray(3'000'000, 'b')};
        const QByteArray earlier("earlier");
        shareWithGroup(earlier);
        const QList<QByteArray> whole{earlier, records[0], records[1]};

        // How long two saves take here, undisturbed.
        QElapsedTimer timer;
        timer.start();
        pid_t writer = startWriter(records);
        QVERIFY(QTest::qWaitFor([&] { return keptRecords(m_temp.path()).size() >= 3; }, 60000));
        const qint64 twoSavesUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);

        constexpr int kKills = 32;
        int cut = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            // Each round from a whole file, with no copies yet.
            writeBytes(m_path, earlier);
            QVERIFY(QDir(m_temp.filePath(QString::fromUtf8(u8(u8"备份")))).removeRecursively());
            writer = startWriter(records);
            QVERIFY(writer > 0);
            std::this_thread::sleep_for(std::chrono::microseconds(twoSavesUs * kill / kKills));
            ::kill(writer, SIGKILL);
            int status = 0;
            QCOMPARE(::waitpid(writer, &status, 0), writer);
            QVERIFY2(WIFSIGNALED(status), "the writer failed");
            const QList<QByteArray> copies = keptRecordBytes(m_temp.path());
            if (!whole.contains(readBytes(m_path))) QVERIFY(!copies.isEmpty());
            for (const QByteArray& copy : copies)
                QVERIFY2(whole.contains(copy),
                         qPrintable(u"a copy of %1 bytes"_qs.arg(copy.size())));
            cut += !whole.contains(readBytes(m_path));
            QCOMPARE(statOf(m_path).st_uid, kOwner);
        }
        qInfo("%d of %d kills left the file cut, its earlier record whole in the copies", cut,
              kKills);
    }
};

QTEST_APPLESS_MAIN(TestFileReplace)
#include "test_file_replace.moc"
