// "保存" in the real window, run in a child process (save_record_child), when
// 文本.txt cannot be replaced or the memory runs out: the earlier file stays
// byte for byte and the person is told, the reason shown right under a
// GB18030 locale too. Also the window with a FIFO, a device link, a
// directory or a file past the bound at either name (up at once, the save's
// box at once, the thing there untouched), a save as root that keeps a
// person's file theirs, a save by another member of the file's group, and
// the installed program's 文本.ini. The child makes the process-wide changes
// (another user, a file size limit, an address-space limit, a locale); the
// test prepares the directory and judges the outcome.
// A save killed part way is the settings file's concern (test_profile_file).
#include <fcntl.h>
#include <iconv.h>
#include <locale.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <cstring>

#include "file_bytes.h"
#include "file_nodes.h"
#include "kept_records.h"
#include "row_name.h"

namespace {

const QString kTextFile = QString::fromUtf8(u8(u8"文本.txt"));
const QString kIniFile = QString::fromUtf8(u8(u8"文本.ini"));
const QString kKeptFolder = QString::fromUtf8(u8(u8"备份"));

struct Box {
    QString caption;
    QString text;
    bool answered = false;
    bool notebookKept = false;
    qint64 ms = -1;  // from the press of "保存" to its end, the box answered
};

struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    qint64 startedMs = -1;  // from building the window to its being active
    QString total;          // 透明标签1 once started
    QList<Box> boxes;
    QByteArray errors;
};

Box boxFrom(const QJsonObject& line) {
    return {line[u"caption"].toString(), line[u"text"].toString(), line[u"answered"].toBool(),
            line[u"notebookKept"].toBool(), line[u"ms"].toInteger(-1)};
}

// Runs the child to its end (bounded by timeoutMs) and collects its boxes.
ChildRun runChild(
    const QStringList& arguments, int timeoutMs = 30000,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess child;
    child.setProcessEnvironment(environment);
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
        if (object.contains(u"started")) {
            run.startedMs = object[u"started"].toInteger(-1);
            run.total = object[u"total"].toString();
        }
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

// A directory holding the locale zh_CN.GB18030, made with localedef the
// first time (for LOCPATH, so the system's locales stay as they are); empty
// with the reason in `why` when it cannot be made.
QString gb18030Locales(QString& why) {
    const QString dir = QStringLiteral(LOCALE_DIR);
    if (QFileInfo::exists(dir + u"/zh_CN.GB18030/LC_CTYPE"_qs)) return dir;
    QDir().mkpath(dir);
    QProcess localedef;
    localedef.start(u"localedef"_qs,
                    {u"-i"_qs, u"zh_CN"_qs, u"-f"_qs, u"GB18030"_qs, dir + u"/zh_CN.GB18030"_qs});
    if (!localedef.waitForFinished(120000) || localedef.exitCode() != 0) {
        why = u"localedef could not make zh_CN.GB18030: "_qs +
              QString::fromLocal8Bit(localedef.readAllStandardError());
        return {};
    }
    return dir;
}

// strerror's text for error under the locale zh_CN.GB18030 found in
// locales, brought to a Qt string; empty when that locale cannot be had.
QString reasonUnderGb18030(const QString& locales, int error) {
    qputenv("LOCPATH", QFile::encodeName(locales));
    const locale_t gb18030 = ::newlocale(LC_ALL_MASK, "zh_CN.GB18030", nullptr);
    qunsetenv("LOCPATH");
    if (!gb18030) return {};
    const QByteArray reason = ::strerror_l(error, gb18030);
    ::freelocale(gb18030);
    const iconv_t toUtf8 = ::iconv_open("UTF-8", "GB18030");
    QByteArray utf8(reason.size() * 2, '\0');
    char* in = const_cast<char*>(reason.constData());
    char* out = utf8.data();
    std::size_t inLeft = static_cast<std::size_t>(reason.size());
    std::size_t outLeft = static_cast<std::size_t>(utf8.size());
    const bool converted = ::iconv(toUtf8, &in, &inLeft, &out, &outLeft) != std::size_t(-1);
    ::iconv_close(toUtf8);
    return converted ? QString::fromUtf8(utf8.constData(), out - utf8.constData()) : QString();
}

}  // namespace

enum class Fault {
    NoWriteAccess,
    ReadOnlyFile,
    DirectoryInPlace,
    FullFileSystem,
    FileSizeLimit,
    OutOfMemory,
    CopyRefused
};
Q_DECLARE_METATYPE(Fault)

class TestRecordStorageFaults : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;
    // The program directory, with a Chinese name as the box shows it.
    QString m_dir;
    // How long the window takes here to come up with nothing at the names.
    qint64 m_plainStartMs = -1;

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
        newRow("directory without write access") << Fault::NoWriteAccess << EACCES;
        newRow("read-only 文本.txt") << Fault::ReadOnlyFile << EACCES;
        newRow("directory in the file's place") << Fault::DirectoryInPlace << EISDIR;
        newRow("full file system") << Fault::FullFileSystem << ENOSPC;
        newRow("file size limit") << Fault::FileSizeLimit << EFBIG;
        newRow("out of memory") << Fault::OutOfMemory << ENOMEM;
        newRow("备份 without write access") << Fault::CopyRefused << EACCES;
    }
    // One press of "保存" that cannot write: one box captioned "错误" with the
    // path and the system's reason, the notebook as it was, the earlier file
    // byte for byte, and no temporary file left beside it.
    void faults() {
        QFETCH(Fault, fault);
        QFETCH(int, error);
        const QByteArray earlier = withRecord("[保存]\r\n数据=3000\r\n", "旧1\r\n旧2");
        // Out of memory: a notebook of 9 MB, saved with 6 MiB of address
        // space to spare and the clock stopped, where a save of it needs
        // several copies of the notebook.
        // File size limit: `ulimit -f 8` (8 KiB) under a notebook of 20 KB.
        const int lines = fault == Fault::OutOfMemory     ? 600'000
                          : fault == Fault::FileSizeLimit ? 1800
                                                          : 1000;
        QByteArray notebook;
        for (int line = 0; line < lines; ++line)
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
            case Fault::ReadOnlyFile:
                // The person made the record read-only to keep it; the
                // directory still lets a new file be renamed over it.
                writeBytes(textFile(), earlier);
                QVERIFY(setMode(textFile(), 0444));
                QVERIFY(setMode(m_dir, 0777));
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
                options << u"--file-size-limit"_qs << QString::number(8 * 1024);
                QVERIFY(notebook.size() > 20'000);
                break;
            case Fault::CopyRefused:
                // The earlier record cannot be kept, so the save fails before
                // 文本.txt is touched, although the folder would take a new one.
                writeBytes(textFile(), earlier);
                QVERIFY(QDir().mkdir(m_dir + "/" + kKeptFolder));
                QVERIFY(setMode(m_dir + "/" + kKeptFolder, 0555));
                QVERIFY(setMode(m_dir, 0777));
                if (::geteuid() == 0) options << u"--as-nobody"_qs;
                break;
            case Fault::OutOfMemory:
#if defined(__SANITIZE_ADDRESS__)
                QSKIP("AddressSanitizer reserves its memory up front, so RLIMIT_AS does not bite");
#endif
                writeBytes(textFile(), earlier);
                options << u"--address-space-headroom"_qs << QString::number(6 << 20);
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
        // The folder for earlier records may have been made; the copy the
        // failed save kept in it is gone again, as is every temporary file.
        QStringList left = entries(m_dir);
        if (left.removeOne(kKeptFolder)) QCOMPARE(entries(m_dir + "/" + kKeptFolder), {});
        QCOMPARE(left, expectedEntries);
    }

    // Something other than a file at either name, or a file past the 64 MiB
    // bound: the window comes up as soon as it does with nothing there,
    // 文本.ini reading as no total, and "保存" ends at once, with the error
    // box when 文本.txt is refused. Whatever stands there is left as it was;
    // a device is never replaced.
    void namesThatAreNoFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Node>("node");
        QTest::addColumn<int>("error");  // of the save; 0 when it is saved
        const int notFile = -1;          // kProfileNotRegularFile
        for (const QString& name : {kIniFile, kTextFile}) {
            const bool ini = name == kIniFile;
            const auto row = [&](const char* what, Node node, int error) {
                QTest::addRow("%s at %s", what, qPrintable(name))
                    << name << node << (ini ? 0 : error);
            };
            row("FIFO", Node::Fifo, notFile);
            row("link to a device", Node::LinkToDevice, notFile);
            row("link to /dev/zero", Node::LinkToDevZero, notFile);
            row("directory", Node::Directory, EISDIR);
            row("dangling link", Node::DanglingLink, ENOENT);
            row("100 MB of empty lines", Node::EmptyLines, EFBIG);
        }
    }
    void namesThatAreNoFile() {
        QFETCH(QString, name);
        QFETCH(Node, node);
        QFETCH(int, error);
        const QString path = m_dir + "/" + name;
        const QString other = m_dir + u"/other"_qs;
        writeBytes(notebookFile(0), "吃饭：12\r\n[备注]");
        // How soon the window comes up here with nothing at the names.
        if (m_plainStartMs < 0) {
            const ChildRun plain = runChild({m_dir, notebookFile(0)});
            QVERIFY2(plain.finished && plain.exitCode == 0, plain.errors.constData());
            m_plainStartMs = plain.startedMs;
            QVERIFY(QFile::remove(textFile()));
        }
        QVERIFY(makeNode(node, m_dir, path, "[保存]\r\n数据=3000\r\n", 100'000'000));
        const QByteArray before = nodeState(path) + nodeState(other);

        // A hang is for good: the bound tells it from a slow machine.
        const ChildRun run = runChild({m_dir, notebookFile(0)}, 10000);
        QVERIFY2(run.finished, "the window hung");
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QVERIFY2(run.startedMs < m_plainStartMs + 1000,
                 qPrintable(u"up after %1 ms, %2 ms with nothing there"_qs.arg(run.startedMs)
                                .arg(m_plainStartMs)));
        QCOMPARE(run.total, QString());
        QCOMPARE(run.boxes.size(), 1);
        const Box& box = run.boxes[0];
        QVERIFY(box.answered);
        QVERIFY2(box.ms < 1000, qPrintable(u"the box after %1 ms"_qs.arg(box.ms)));
        QVERIFY(box.notebookKept);
        if (error == 0) {
            QCOMPARE(box.caption, u"信息："_qs);
            QCOMPARE(box.text, u"数据已保存！"_qs);
            QCOMPARE(readBytes(textFile()),
                     QByteArray("[金额消费记录]\r\n金额消费=吃饭：12\r\n[备注]\r\n"));
        } else {
            QCOMPARE(box.caption, u"错误"_qs);
            const QString reason =
                error == -1 ? u"不是普通文件"_qs : QString::fromLocal8Bit(std::strerror(error));
            QCOMPARE(box.text, u"数据保存失败！\n"_qs + textFile() + "\n" + reason);
        }
        QCOMPARE(nodeState(path) + nodeState(other), before);
        removeNode(m_dir, path);
    }

    // "保存" as root over a person's 文本.txt, or through a link to their
    // file elsewhere: the record is replaced and the file stays theirs, with
    // its group and mode.
    void saveAsRootKeepsTheOwner_data() {
        QTest::addColumn<bool>("throughLink");
        newRow("the person's 文本.txt") << false;
        newRow("a link to the person's file") << true;
    }
    void saveAsRootKeepsTheOwner() {
        QFETCH(bool, throughLink);
        if (::geteuid() != 0) QSKIP("giving a file to another user needs root");
        const QString elsewhere = m_temp.filePath(u"elsewhere"_qs);
        QVERIFY(QDir().mkpath(elsewhere));
        auto removeElsewhere = qScopeGuard([&] { QDir(elsewhere).removeRecursively(); });
        const QString target = throughLink ? elsewhere + u"/record.txt"_qs : textFile();
        const QByteArray targetName = QFile::encodeName(target);
        writeBytes(target, withRecord("[保存]\r\n数据=3000\r\n", "旧1\r\n[备注]"));
        constexpr uid_t kPerson = 65534;
        QCOMPARE(::chown(targetName.constData(), kPerson, kPerson), 0);
        QCOMPARE(::chmod(targetName.constData(), throughLink ? 0604 : 0640), 0);
        if (throughLink) QVERIFY(QFile::link(target, textFile()));
        writeBytes(notebookFile(0), "第二");

        const ChildRun run = runChild({m_dir, notebookFile(0)});
        QVERIFY2(run.finished && run.exitCode == 0, run.errors.constData());
        QCOMPARE(run.boxes.size(), 1);
        QCOMPARE(run.boxes[0].text, u"数据已保存！"_qs);
        QCOMPARE(QFileInfo(textFile()).isSymLink(), throughLink);
        QCOMPARE(readBytes(target), withRecord("[保存]\r\n数据=3000\r\n", "第二"));
        struct stat info {};
        QCOMPARE(::lstat(targetName.constData(), &info), 0);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(info.st_uid, kPerson);
        QCOMPARE(info.st_gid, gid_t(kPerson));
        QCOMPARE(info.st_mode & 07777, throughLink ? 0604u : 0640u);
        QCOMPARE(entries(elsewhere), throughLink ? QStringList{u"record.txt"_qs} : QStringList{});
    }

    // 文本.txt in a folder shared by a group, written by one member and saved
    // by another, who may write it but cannot give a new file its owner: the
    // save succeeds in place, the file keeps its owner, group and mode, and
    // the earlier record is kept in 备份 first.
    void sharedFileStaysShared() {
        if (::geteuid() != 0) QSKIP("two users of one group need root");
        constexpr uid_t kOwner = 40001, kOther = 40002;
        constexpr gid_t kGroup = 40000;
        const QByteArray dirName = QFile::encodeName(m_dir);
        QCOMPARE(::chown(dirName.constData(), kOwner, kGroup), 0);
        QCOMPARE(::chmod(dirName.constData(), 02775), 0);
        const QByteArray earlier = withRecord("[保存]\r\n数据=3000\r\n", "旧1\r\n旧2");
        writeBytes(textFile(), earlier);
        const QByteArray fileName = QFile::encodeName(textFile());
        QCOMPARE(::chown(fileName.constData(), kOwner, kGroup), 0);
        QCOMPARE(::chmod(fileName.constData(), 0664), 0);
        struct stat before {};
        QCOMPARE(::stat(fileName.constData(), &before), 0);
        writeBytes(notebookFile(0), "第二");

        const ChildRun run =
            runChild({u"--as"_qs, u"%1:%2"_qs.arg(kOther).arg(kGroup), m_dir, notebookFile(0)});
        if (run.exitCode == 77) QSKIP(qPrintable(u"cannot run as another user: "_qs + run.errors));
        QVERIFY2(run.finished && run.exitCode == 0, run.errors.constData());
        QCOMPARE(run.boxes.size(), 1);
        QCOMPARE(run.boxes[0].text, u"数据已保存！"_qs);
        QCOMPARE(readBytes(textFile()), withRecord("[保存]\r\n数据=3000\r\n", "第二"));
        struct stat after {};
        QCOMPARE(::stat(fileName.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, kOwner);
        QCOMPARE(after.st_gid, kGroup);
        QCOMPARE(after.st_mode & 07777, 0664u);
        QCOMPARE(keptRecordBytes(m_dir), QList<QByteArray>{earlier});
        QCOMPARE(entries(m_dir), (QStringList{kKeptFolder, kTextFile}));
    }

    // The installed layout: the program in a folder its user cannot write,
    // so its files are in $XDG_DATA_HOME/lanhe-ledger, which is empty or
    // missing. 文本.ini is read there, and where it has none, beside the
    // program (an installation's own for every user); the first save goes
    // to the data directory.
    void installedLayout_data() {
        QTest::addColumn<bool>("inData");
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<QString>("total");
        newRow("beside the program") << false << true << u"3000"_qs;
        newRow("in the data directory") << true << false << u"4000"_qs;
        newRow("in both: the data directory's") << true << true << u"4000"_qs;
    }
    void installedLayout() {
        QFETCH(bool, inData);
        QFETCH(bool, besideProgram);
        QFETCH(QString, total);
        const QString bin = m_dir + u"/程序"_qs;
        const QString data = m_dir + u"/数据"_qs;
        const QString ledger = data + u"/lanhe-ledger"_qs;
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(inData ? ledger : data));
        const QString program = bin + u"/save_record_child"_qs;
        QVERIFY(QFile::copy(QStringLiteral(SAVE_RECORD_CHILD), program));
        QVERIFY(setMode(program, 0755));
        if (besideProgram) writeBytes(bin + "/" + kIniFile, "[保存]\r\n数据=3000\r\n");
        if (inData) writeBytes(ledger + "/" + kIniFile, "[保存]\r\n数据=4000\r\n");
        QVERIFY(setMode(bin, 0555));
        // The person's own data directory: theirs to write, whoever they are.
        for (const QString& each : {data, ledger}) setMode(each, 0777);
        writeBytes(notebookFile(0), "吃饭：12");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_qs, data);
        QStringList arguments{u"-"_qs, notebookFile(0)};
        if (::geteuid() == 0) arguments.prepend(u"--as-nobody"_qs);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(program, arguments);
        QVERIFY(child.waitForFinished(30000));
        if (child.exitCode() == 77) QSKIP("cannot run as nobody");
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        QCOMPARE(QJsonDocument::fromJson(lines.value(0)).object()[u"total"].toString(), total);
        QCOMPARE(readBytes(ledger + "/" + kTextFile), withRecord({}, "吃饭：12"));
        QVERIFY(!QFileInfo::exists(bin + "/" + kTextFile));
        QVERIFY(setMode(bin, 0755));
    }

    // Under a locale whose encoding is GB18030, the system's reason comes in
    // GB18030 and shows as the same words, not as UTF-8 misread.
    void reasonUnderAGb18030Locale() {
        QString why;
        const QString locales = gb18030Locales(why);
        if (locales.isEmpty()) QSKIP(qPrintable(why));
        const QString reason = reasonUnderGb18030(locales, EISDIR);
        if (reason.isEmpty() || reason == QString::fromLatin1(std::strerror(EISDIR)))
            QSKIP("the C library has no Chinese texts for its errors here");
        QVERIFY(QDir().mkdir(textFile()));
        writeBytes(notebookFile(0), "吃饭：12");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LOCPATH"_qs, locales);
        environment.insert(u"LC_ALL"_qs, u"zh_CN.GB18030"_qs);
        const ChildRun run = runChild({m_dir, notebookFile(0)}, 30000, environment);
        QVERIFY2(run.finished && run.exitCode == 0, run.errors.constData());
        QCOMPARE(run.boxes.size(), 1);
        QCOMPARE(run.boxes[0].caption, u"错误"_qs);
        QCOMPARE(run.boxes[0].text, u"数据保存失败！\n"_qs + textFile() + "\n" + reason);
        QVERIFY(run.boxes[0].notebookKept);
    }
};

QTEST_GUILESS_MAIN(TestRecordStorageFaults)
#include "test_record_storage_faults.moc"
