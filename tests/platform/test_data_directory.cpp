// Where 文本.ini and 文本.txt live: the rule as a table, the rule as a real
// executable copied into a directory its user can or cannot write (run as
// nobody when the test runs as root), and the data directory's creation.
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>
#include <cstring>

#include "data_directory.h"
#include "row_name.h"

namespace {

// Returns true only when chmod succeeds; the path goes through QFile::encodeName so names like 程序
// reach the system in its local encoding.
bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The stat result is not checked: on failure the zeroed struct gives 0. The 07777 mask keeps the
// permission bits together with setuid, setgid and sticky.
mode_t modeOf(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

}  // namespace

// Tests the data directory three ways: chooseDataDirectory as a pure rule over plain inputs, a
// real copied executable that decides for itself, and makeDataDirectory's creation and error text.
class TestDataDirectory : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the program's directory, whether its user may write there, XDG_DATA_HOME,
    // HOME, and the directory expected back.
    void rule_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("chosen");
        const QString ledger = u"/home/a/账本"_qs;
        newRow("portable folder") << ledger << true << u"/x"_qs << u"/home/a"_qs << ledger;
        // An empty program directory that is writable is expected to yield an empty path.
        newRow("build tree in the root directory") << "" << true << "" << u"/r"_qs << "";
        newRow("installed") << u"/usr/bin"_qs << false << "" << u"/home/a"_qs
                            << u"/home/a/.local/share/lanhe-ledger"_qs;
        newRow("installed, XDG_DATA_HOME set") << u"/usr/local/bin"_qs << false << u"/x/数据/"_qs
                                               << u"/home/a"_qs << u"/x/数据/lanhe-ledger"_qs;
        // Both the relative XDG_DATA_HOME and the trailing slash on HOME are expected to be
        // dropped, with no doubled slash in the result.
        newRow("relative XDG_DATA_HOME is ignored")
            << u"/usr/bin"_qs << false << u"data"_qs << u"/home/a/"_qs
            << u"/home/a/.local/share/lanhe-ledger"_qs;
        newRow("root's /usr is still installed")
            << u"/usr/local/bin"_qs << true << "" << u"/root"_qs
            << u"/root/.local/share/lanhe-ledger"_qs;
        // With HOME "/" no doubled slash is expected: "/" plus ".local/share/lanhe-ledger".
        newRow("/usr itself") << u"/usr"_qs << true << "" << u"/"_qs
                              << u"/.local/share/lanhe-ledger"_qs;
        // The check on /usr must match whole path parts, so /usrlocal counts as a writable
        // portable folder.
        newRow("/usrlocal is not /usr")
            << u"/usrlocal"_qs << true << "" << u"/r"_qs << u"/usrlocal"_qs;
        newRow("read-only folder in home")
            << ledger << false << "" << u"/home/a"_qs << u"/home/a/.local/share/lanhe-ledger"_qs;
        newRow("no home at all") << u"/opt/l"_qs << false << ""
                                 << "" << u"/opt/l"_qs;
        newRow("relative home") << u"/opt/l"_qs << false << "" << u"a"_qs << u"/opt/l"_qs;
    }
    // Paths go in as encoded bytes and come back decoded, so the Chinese rows exercise the byte
    // form that chooseDataDirectory works in.
    void rule() {
        QFETCH(QString, program);
        QFETCH(bool, writable);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, home);
        QFETCH(QString, chosen);
        const auto bytes = [](const QString& text) {
            return QFile::encodeName(text).toStdString();
        };
        QCOMPARE(QFile::decodeName(QByteArray::fromStdString(chooseDataDirectory(
                     bytes(program), writable, bytes(xdgDataHome), bytes(home)))),
                 chosen);
    }

    void realExecutable_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("xdgSet");
        newRow("build tree") << true << false;
        newRow("installed") << false << false;
        newRow("installed, XDG_DATA_HOME set") << false << true;
    }
    // The copied child decides from its own location, so making bin 0777 or 0555 picks the
    // portable or the installed branch.
    void realExecutable() {
        QFETCH(bool, writable);
        QFETCH(bool, xdgSet);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        // Others may pass through, so a child running as nobody reaches it.
        QVERIFY(setMode(temp.path(), 0755));
        const QString bin = temp.filePath(u"程序"_qs);
        QVERIFY(QDir().mkpath(bin));
        const QString program = bin + u"/data_directory_child"_qs;
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + u"/data_directory_child"_qs,
                            program));
        // The copy must be executable by others, or a child running as nobody could not start.
        QVERIFY(setMode(program, 0755));
        const bool asNobody = ::geteuid() == 0;
        // The mode is set only after the copy, since a 0555 directory would refuse the new file
        // for anyone but root.
        QVERIFY(setMode(bin, writable ? 0777 : 0555));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME points at a directory that does not exist, so the checks below can prove the child
        // created nothing.
        environment.insert(u"HOME"_qs, temp.filePath(u"家"_qs));
        if (xdgSet)
            environment.insert(u"XDG_DATA_HOME"_qs, temp.filePath(u"数据"_qs));
        else
            environment.remove(u"XDG_DATA_HOME"_qs);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(program, asNobody ? QStringList{u"--as-nobody"_qs} : QStringList{});
        QVERIFY(child.waitForFinished(30000));
        // 77 is the child's exit code for failing to drop to nobody.
        if (child.exitCode() == 77) QSKIP("cannot run as nobody");
        QCOMPARE(child.exitCode(), 0);
        // Writable: the program's folder; otherwise XDG_DATA_HOME/lanhe-ledger, otherwise
        // HOME/.local/share/lanhe-ledger.
        const QString expected = writable ? bin
                                 : xdgSet ? temp.filePath(u"数据/lanhe-ledger"_qs)
                                          : temp.filePath(u"家/.local/share/lanhe-ledger"_qs);
        QCOMPARE(QFile::decodeName(child.readAllStandardOutput().trimmed()), expected);
        // Deciding creates nothing; the first save does.
        QVERIFY(!QFileInfo::exists(temp.filePath(u"家"_qs)));
        QVERIFY(!QFileInfo::exists(temp.filePath(u"数据"_qs)));
        // Write permission is given back so that QTemporaryDir can delete the program inside bin.
        QVERIFY(setMode(bin, 0755));
    }

    // Missing parents are made private to the person; what exists stays.
    void makesTheDirectoryWithItsParents() {
        QTemporaryDir temp;
        QVERIFY(setMode(temp.path(), 0755));
        const QString path = temp.filePath(u"家/.local/share/lanhe-ledger"_qs);
        // An empty string means success; otherwise it would hold the error text.
        QCOMPARE(makeDataDirectory(QFile::encodeName(path).toStdString()), std::string());
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(modeOf(path) & 0777, mode_t(0700));
        QCOMPARE(modeOf(temp.filePath(u"家"_qs)) & 0777, mode_t(0700));
        QCOMPARE(modeOf(temp.path()) & 0777, mode_t(0755));
        // A second call on an existing directory succeeds, and an empty path is also accepted
        // without error.
        QCOMPARE(makeDataDirectory(QFile::encodeName(path).toStdString()), std::string());
        QCOMPARE(makeDataDirectory(""), std::string());
    }

    void aFileInTheWaySaysWhy_data() {
        QTest::addColumn<QString>("below");
        QTest::addColumn<int>("error");
        newRow("the directory itself is a file") << "" << EEXIST;
        newRow("a parent is a file") << u"/lanhe-ledger"_qs << ENOTDIR;
    }
    // A regular file named share is put in the way: asking for share itself gives EEXIST, asking
    // for share/lanhe-ledger gives ENOTDIR, and the file must survive either way.
    void aFileInTheWaySaysWhy() {
        QFETCH(QString, below);
        QFETCH(int, error);
        QTemporaryDir temp;
        const QString file = temp.filePath(u"share"_qs);
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        QCOMPARE(makeDataDirectory(QFile::encodeName(file + below).toStdString()),
                 std::string(std::strerror(error)));
        QVERIFY(QFileInfo(file).isFile());
    }
};

// A QCoreApplication is needed for applicationDirPath, which locates the child binary.
QTEST_GUILESS_MAIN(TestDataDirectory)
#include "test_data_directory.moc"
