// "保存" in the real window, run in a child process (save_record_child), when
// 文本.txt cannot be replaced and when the save is killed part way: the earlier
// file stays byte for byte and the person is told. The child makes the
// process-wide changes (another user, a file size limit); the test prepares
// the directory, judges the outcome, and kills.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <cstring>

#include "file_bytes.h"

namespace {

const QString kTextFile = QString::fromUtf8(u8(u8"文本.txt"));

struct Box {
    QString caption;
    QString text;
    bool answered = false;
    bool notebookKept = false;
};

struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    QList<Box> boxes;
    QByteArray errors;
};

Box boxFrom(const QJsonObject& line) {
    return {line[u"caption"].toString(), line[u"text"].toString(), line[u"answered"].toBool(),
            line[u"notebookKept"].toBool()};
}

// Runs the child to its end (bounded by timeoutMs) and collects its boxes.
ChildRun runChild(const QStringList& arguments, int timeoutMs = 30000) {
    QProcess child;
    child.start(QStringLiteral(SAVE_RECORD_CHILD), arguments);
    ChildRun run;
    run.finished = child.waitForFinished(timeoutMs);
    if (!run.finished) child.kill();
    child.waitForFinished();
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.errors = child.readAllStandardError();
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains(u"caption")) run.boxes.append(boxFrom(object));
    }
    return run;
}

// A record file as the writer makes it from `before` with the record in it.
QByteArray withRecord(const QByteArray& before, const QByteArray& record) {
    return before + "[金额消费记录]\r\n金额消费=" + record + "\r\n";
}

QStringList entries(const QString& dir) {
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A tmpfs of `size` over dir, in a mount namespace of this process's own,
// which the children it starts share.
QString mountTmpfs(const QString& dir, const char* size) {
    static const int namespaceError =
        ::unshare(CLONE_NEWNS) == 0 &&
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            ? 0
            : errno;
    if (namespaceError != 0)
        return u"no mount namespace of its own: "_qs +
               QString::fromLocal8Bit(std::strerror(namespaceError));
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, size) != 0)
        return u"no tmpfs: "_qs + QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

// Fills the file system holding path with one file; true once a write
// reports ENOSPC.
bool fillUp(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    const QByteArray block(4096, 'x');
    for (int i = 0; i < 100000; ++i) {
        if (::write(fd, block.constData(), static_cast<std::size_t>(block.size())) < 0) {
            const bool full = errno == ENOSPC;
            ::close(fd);
            return full;
        }
    }
    ::close(fd);
    return false;
}

}  // namespace

enum class Fault { NoWriteAccess, DirectoryInPlace, FullFileSystem, FileSizeLimit };
Q_DECLARE_METATYPE(Fault)

class TestRecordStorageFaults : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;
    // The program directory, with a Chinese name as the box shows it.
    QString m_dir;

    QString textFile() const { return m_dir + "/" + kTextFile; }
    QString notebookFile(int i) const { return m_temp.filePath(u"notebook%1"_qs.arg(i)); }

private slots:
    void init() {
        QVERIFY(m_temp.isValid());
        // Others may pass through, so a child running as nobody reaches m_dir.
        QVERIFY(setMode(m_temp.path(), 0755));
        m_dir = m_temp.filePath(QString::fromUtf8(u8(u8"账本")));
        QVERIFY(QDir().mkpath(m_dir));
    }
    void cleanup() {
        ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
        setMode(m_dir, 0755);
        QVERIFY(QDir(m_dir).removeRecursively());
    }

    void faults_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("error");
        QTest::newRow("directory without write access") << Fault::NoWriteAccess << EACCES;
        QTest::newRow("directory in the file's place") << Fault::DirectoryInPlace << EISDIR;
        QTest::newRow("full file system") << Fault::FullFileSystem << ENOSPC;
        QTest::newRow("file size limit") << Fault::FileSizeLimit << EFBIG;
    }
    // One press of "保存" that cannot write: one box captioned "错误" with the
    // path and the system's reason, the notebook as it was, the earlier file
    // byte for byte, and no temporary file left beside it.
    void faults() {
        QFETCH(Fault, fault);
        QFETCH(int, error);
        const QByteArray earlier = withRecord("[保存]\r\n数据=3000\r\n", "旧1\r\n旧2");
        QByteArray notebook;
        for (int line = 0; line < 1000; ++line)
            notebook += "吃饭：" + QByteArray::number(line) + "\r\n";
        notebook += "当前余额：985";
        writeBytes(notebookFile(0), notebook);

        QStringList options;
        QStringList expectedEntries{kTextFile};
        const QString inside = textFile() + "/" + QString::fromUtf8(u8(u8"别的.txt"));
        switch (fault) {
            case Fault::NoWriteAccess:
                writeBytes(textFile(), earlier);
                QVERIFY(setMode(m_dir, 0555));
                if (::geteuid() == 0) options << u"--as-nobody"_qs;
                break;
            case Fault::DirectoryInPlace:
                QVERIFY(QDir().mkdir(textFile()));
                writeBytes(inside, earlier);
                break;
            case Fault::FullFileSystem: {
                const QString refused = mountTmpfs(m_dir, "size=16k");
                if (!refused.isEmpty()) QSKIP(qPrintable(refused));
                writeBytes(textFile(), earlier);
                const QString filler = m_dir + "/" + QString::fromUtf8(u8(u8"填满"));
                QVERIFY(fillUp(filler));
                expectedEntries << filler.section('/', -1);
                expectedEntries.sort();
                break;
            }
            case Fault::FileSizeLimit:
                writeBytes(textFile(), earlier);
                options << u"--file-size-limit"_qs << u"4096"_qs;
                QVERIFY(notebook.size() > 4096);
                break;
        }

        const ChildRun run = runChild(options << m_dir << notebookFile(0));
        if (run.exitCode == 77) QSKIP(qPrintable(u"cannot run as nobody: "_qs + run.errors));
        QVERIFY2(run.finished && run.exitCode == 0, run.errors.constData());
        QCOMPARE(run.boxes.size(), 1);
        const Box& box = run.boxes[0];
        QVERIFY(box.answered);
        QCOMPARE(box.caption, u"错误"_qs);
        QCOMPARE(box.text, u"数据保存失败！\n"_qs + textFile() + "\n" +
                               QString::fromLocal8Bit(std::strerror(error)));
        QVERIFY(box.notebookKept);

        if (fault == Fault::DirectoryInPlace) {
            QVERIFY(QFileInfo(textFile()).isDir());
            QCOMPARE(entries(textFile()), QStringList{inside.section('/', -1)});
            QCOMPARE(readBytes(inside), earlier);
        } else {
            QCOMPARE(readBytes(textFile()), earlier);
        }
        QCOMPARE(entries(m_dir), expectedEntries);
    }
};

QTEST_GUILESS_MAIN(TestRecordStorageFaults)
#include "test_record_storage_faults.moc"
