// What a replace keeps besides the bytes: a named user's ACL entry and the
// user's own extended attributes (and no ACL entry the folder's default
// would add), and, for a file of another member of the group, its very
// inode, owner, group and mode, the earlier bytes kept in a copy first. The
// usual replace's owner, mode, links and failures are test_profile_file's.
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QProcess>
#include <QtTest>

#include "file_bytes.h"
#include "file_replace.h"
#include "kept_records.h"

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

class TestFileReplace : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;
    QString m_path;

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
        QTest::newRow("rewritten in place") << false;
        QTest::newRow("past a file size limit") << true;
    }
    void anotherMembersFile() {
        QFETCH(bool, limited);
        if (::geteuid() != 0) QSKIP("two users of one group need root");
        constexpr uid_t kOwner = 40001, kWriter = 40002;
        constexpr gid_t kGroup = 40000;
        const QByteArray folder = QFile::encodeName(m_temp.path());
        QCOMPARE(::chown(folder.constData(), kOwner, kGroup), 0);
        QCOMPARE(::chmod(folder.constData(), 02775), 0);
        const QByteArray earlier(5000, 'e');
        writeBytes(m_path, earlier);
        const QByteArray name = QFile::encodeName(m_path);
        QCOMPARE(::chown(name.constData(), kOwner, kGroup), 0);
        QCOMPARE(::chmod(name.constData(), 0664), 0);
        const struct stat old = statOf(m_path);
        const std::string later(limited ? 20000 : 100, 'l');

        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(1, &kGroup) != 0 || ::setgid(kGroup) != 0 || ::setuid(kWriter) != 0)
                ::_exit(200);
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
};

QTEST_APPLESS_MAIN(TestFileReplace)
#include "test_file_replace.moc"
