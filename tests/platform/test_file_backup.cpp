// The copies a save keeps of the file it replaces: their names as a table,
// a hard link where one can be made and a copy byte for byte where not, the
// folder made as open as the one it is in, and the pruning to the newest.
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>
#include <ctime>

#include "file_backup.h"
#include "file_bytes.h"
#include "row_name.h"

namespace {

const std::tm kSecond = [] {
    std::tm time{};
    time.tm_year = 2025 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 2;
    time.tm_hour = 3;
    time.tm_min = 4;
    time.tm_sec = 5;
    return time;
}();

}  // namespace

class TestFileBackup : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;
    QString m_source;
    BackupPlace m_place;

private slots:
    void init() {
        QVERIFY(m_temp.isValid());
        QDir(m_temp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_temp.path()));
        m_source = m_temp.filePath(QString::fromUtf8(u8(u8"文本.txt")));
        writeBytes(m_source, "[金额消费记录]\r\n金额消费=旧\r\n");
        m_place = {fileSystemPath(m_temp.filePath(QString::fromUtf8(u8(u8"备份")))),
                   reinterpret_cast<const char*>(u8"文本.txt"), 3};
    }

    void names_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("serial");
        QTest::addColumn<QString>("name");
        newRow("first of its second") << u"文本.txt"_qs << 1 << u"文本-20250102-030405.txt"_qs;
        newRow("second of its second") << u"文本.txt"_qs << 2 << u"文本-20250102-030405-2.txt"_qs;
        newRow("twelfth") << u"文本.txt"_qs << 12 << u"文本-20250102-030405-12.txt"_qs;
        newRow("no extension") << u"notes"_qs << 1 << u"notes-20250102-030405"_qs;
        newRow("leading dot only") << u".rc"_qs << 1 << u".rc-20250102-030405"_qs;
        newRow("two dots") << u"a.b.txt"_qs << 3 << u"a.b-20250102-030405-3.txt"_qs;
    }
    // Each name reads back as its second and serial.
    void names() {
        QFETCH(QString, fileName);
        QFETCH(int, serial);
        QFETCH(QString, name);
        const std::string file = fileName.toStdString();
        QCOMPARE(QString::fromStdString(backupName(file, kSecond, serial)), name);
        const std::optional<BackupOrder> order = backupOrder(file, name.toStdString());
        QVERIFY(order);
        QCOMPARE(QString::fromStdString(order->second), u"20250102-030405"_qs);
        QCOMPARE(order->serial, serial);
    }

    void notCopies_data() {
        QTest::addColumn<QString>("name");
        newRow("the file itself") << u"文本.txt"_qs;
        newRow("another file's copy") << u"别的-20250102-030405.txt"_qs;
        newRow("short date") << u"文本-2025012-030405.txt"_qs;
        newRow("letter in the time") << u"文本-20250102-03040x.txt"_qs;
        newRow("serial 1 written") << u"文本-20250102-030405-1.txt"_qs;
        newRow("serial 0") << u"文本-20250102-030405-0.txt"_qs;
        newRow("leading zero") << u"文本-20250102-030405-02.txt"_qs;
        newRow("ten digits") << u"文本-20250102-030405-1234567890.txt"_qs;
        newRow("no dash before the serial") << u"文本-20250102-0304052.txt"_qs;
        newRow("another extension") << u"文本-20250102-030405.bak"_qs;
        newRow("more after") << u"文本-20250102-030405.txt~"_qs;
    }
    void notCopies() {
        QFETCH(QString, name);
        QVERIFY(!backupOrder("文本.txt", name.toStdString()));
    }

    // Where the save renames a new file over the old one, the copy is the
    // old file itself; where it rewrites in place, a copy of its bytes with
    // its permission bits, in a folder as open as the one holding it.
    void linkOrCopy_data() {
        QTest::addColumn<bool>("mayLink");
        newRow("hard link") << true;
        newRow("copy") << false;
    }
    void linkOrCopy() {
        QFETCH(bool, mayLink);
        QCOMPARE(::chmod(QFile::encodeName(m_source).constData(), 0640), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_temp.path()).constData(), 02750), 0);
        const struct stat source = statOf(m_source);
        const KeptVersion kept = keepEarlierVersion(m_place, fileSystemPath(m_source), source,
                                                    mayLink, std::time(nullptr));
        QCOMPARE(kept.error, 0);
        const QString copy = QFile::decodeName(QByteArray::fromStdString(kept.path));
        QCOMPARE(readBytes(copy), readBytes(m_source));
        const struct stat made = statOf(copy);
        QCOMPARE(made.st_ino == source.st_ino, mayLink);
        QCOMPARE(made.st_mode & 07777, 0640u);
        QCOMPARE(made.st_gid, source.st_gid);
        QCOMPARE(statOf(QString::fromStdString(m_place.directory)).st_mode & 07777, 02750u);
        QCOMPARE(QDir(QString::fromStdString(m_place.directory)).entryList(QDir::Files),
                 QStringList{copy.section('/', -1)});
    }

    // Copies within one second follow the latest of that second, even when
    // an older one of it has gone; pruning keeps the newest and never the
    // copy just made, and leaves other files.
    void serialsAndPruning() {
        const QString folder = QString::fromStdString(m_place.directory);
        QVERIFY(QDir().mkpath(folder));
        std::tm local{};
        const std::time_t now = std::time(nullptr);
        ::localtime_r(&now, &local);
        const auto named = [&](int serial) {
            return folder + "/" +
                   QString::fromStdString(backupName(m_place.fileName, local, serial));
        };
        writeBytes(named(4), "4");
        writeBytes(folder + u"/mine.txt"_qs, "mine");
        const KeptVersion fifth =
            keepEarlierVersion(m_place, fileSystemPath(m_source), statOf(m_source), true, now);
        QCOMPARE(QString::fromStdString(fifth.path), named(5));
        // Older copies, by their seconds, and one of this second's.
        writeBytes(folder + u"/文本-20000101-000000.txt"_qs, "old");
        writeBytes(folder + u"/文本-20000101-000000-2.txt"_qs, "old2");
        writeBytes(folder + u"/文本-29991231-235959.txt"_qs, "future");
        removeOlderVersions(m_place, fifth.path);
        QStringList left = QDir(folder).entryList(QDir::Files);
        left.sort();
        QStringList expected{u"mine.txt"_qs, u"文本-29991231-235959.txt"_qs,
                             named(4).section('/', -1), named(5).section('/', -1)};
        expected.sort();
        QCOMPARE(left, expected);

        // keep 1: the future copy looks newest, yet the one just made stays.
        m_place.keep = 1;
        removeOlderVersions(m_place, fifth.path);
        left = QDir(folder).entryList(QDir::Files);
        left.sort();
        expected = QStringList{u"mine.txt"_qs, named(5).section('/', -1)};
        expected.sort();
        QCOMPARE(left, expected);
    }

    // A folder that cannot be had fails the copy, leaving nothing.
    void folderInTheWay() {
        writeBytes(QString::fromStdString(m_place.directory), "a file");
        const KeptVersion kept =
            keepEarlierVersion(m_place, fileSystemPath(m_source), statOf(m_source), true, 0);
        QCOMPARE(kept.error, ENOTDIR);
        QVERIFY(kept.path.empty());
    }
};

QTEST_APPLESS_MAIN(TestFileBackup)
#include "test_file_backup.moc"
