// The starting total and the saved record on real files in a temporary
// program directory, with the window stood in for by a plain store of control
// texts that also keeps the message boxes it was asked to show: where
// 文本.ini is found, and the earlier records each save keeps in 备份.
#include <QtTest>
#include <cstring>

#include "control_text_store.h"
#include "file_bytes.h"
#include "kept_records.h"
#include "record_storage.h"
#include "row_name.h"
#include "text_encoding.h"

namespace {

// A window whose notebook cannot be read for want of memory.
class OutOfMemoryStore : public ControlTextStore {
public:
    std::string ReadControlText(Control control) const override {
        if (control == Control::编辑框2) throw std::bad_alloc();
        return ControlTextStore::ReadControlText(control);
    }
};

QByteArray bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

}  // namespace

class TestRecordStorage : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;
    // A directory with a Chinese name, so that the path in the error box
    // shows whether it was converted to the program's texts.
    QString m_dir;

    QString iniPath() const { return m_dir + "/" + QString::fromUtf8(u8(u8"文本.ini")); }
    QString txtPath() const { return m_dir + "/" + QString::fromUtf8(u8(u8"文本.txt")); }
    std::string directory() const { return QFile::encodeName(m_dir).toStdString(); }
    // Where the program file lies, when the data directory is another.
    QString programDir() const { return m_temp.filePath(QString::fromUtf8(u8(u8"程序"))); }
    std::string programDirectory() const { return QFile::encodeName(programDir()).toStdString(); }
    // The failure box's text for a save of 文本.txt that met error: the path
    // and the system's reason, both in the program's encoding.
    QByteArray failureText(int error) const {
        return "数据保存失败！\r\n" +
               bytes(gb18030FromUtf8(QFile::encodeName(txtPath()).toStdString())) + "\r\n" +
               bytes(gb18030FromUtf8(std::strerror(error)));
    }

    // One box, captioned "错误", with failureText(error).
    void checkFailureBox(const ControlTextStore& window, int error) const {
        QCOMPARE(window.messages.size(), 1u);
        QCOMPARE(bytes(window.messages[0].caption), QByteArray("错误"));
        QCOMPARE(bytes(window.messages[0].text), failureText(error));
    }

private slots:
    void init() {
        QVERIFY(m_temp.isValid());
        m_dir = m_temp.filePath(QString::fromUtf8(u8(u8"账本")));
        QVERIFY(QDir(m_dir).removeRecursively());
        QVERIFY(QDir().mkpath(m_dir));
        QVERIFY(QDir(programDir()).removeRecursively());
        QVERIFY(QDir().mkpath(programDir()));
    }

    void loadTotal_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("total");
        newRow("3000") << true << QByteArray("[保存]\r\n数据=3000\r\n") << QByteArray("3000");
        newRow("3000元 unchanged")
            << true << QByteArray("[保存]\r\n数据=3000元\r\n") << QByteArray("3000元");
        newRow("UTF-8 file") << true << u8(u8"[保存]\n数据=3000元\n") << QByteArray("3000元");
        // Windows Notepad's "Unicode": UTF-16 little-endian with its mark.
        newRow("UTF-16 file") << true
                              << QByteArray(
                                     "\xFF\xFE[\0\xDD\x4F\x58\x5B]\0\r\0\n\0\x70\x65\x6E\x63=\0"
                                     "3\0\x30\0\x30\0\x30\0\x43\x51",
                                     30)
                              << QByteArray("3000元");
        newRow("no file") << false << QByteArray() << QByteArray();
        newRow("no section") << true << QByteArray("[其他]\r\n数据=3000\r\n") << QByteArray();
        newRow("no key") << true << QByteArray("[保存]\r\n其他=3000\r\n") << QByteArray();
    }
    // The label is overwritten even when nothing is found; the daily box and
    // the balance stay as they were.
    void loadTotal() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, total);
        if (exists) writeBytes(iniPath(), ini);
        ControlTextStore window;
        window.texts = {
            {Control::透明标签1, "old"}, {Control::编辑框3, "3"}, {Control::编辑框10, "10"}};
        LoadTotal(window, directory(), programDirectory());
        QCOMPARE(bytes(window.texts[Control::透明标签1]), total);
        QCOMPARE(bytes(window.texts[Control::编辑框3]), QByteArray("3"));
        QCOMPARE(bytes(window.texts[Control::编辑框10]), QByteArray("10"));
        QVERIFY(window.messages.empty());
    }

    // An installed program's data directory and the program's own: 文本.ini
    // is read from the first, and where that has none from the second, which
    // an installation may ship for every user.
    void totalFromEitherPlace_data() {
        QTest::addColumn<bool>("inData");
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<QByteArray>("total");
        newRow("beside the program only") << false << true << QByteArray("3000");
        newRow("in the data directory only") << true << false << QByteArray("4000");
        newRow("in both: the data directory's") << true << true << QByteArray("4000");
        newRow("in neither") << false << false << QByteArray();
    }
    void totalFromEitherPlace() {
        QFETCH(bool, inData);
        QFETCH(bool, besideProgram);
        QFETCH(QByteArray, total);
        const QString name = QString::fromUtf8(u8(u8"文本.ini"));
        if (inData) writeBytes(iniPath(), "[保存]\r\n数据=4000\r\n");
        if (besideProgram) writeBytes(programDir() + "/" + name, "[保存]\r\n数据=3000\r\n");
        ControlTextStore window;
        LoadTotal(window, directory(), programDirectory());
        QCOMPARE(bytes(window.texts[Control::透明标签1]), total);
    }

    void saveRecord_data() {
        QTest::addColumn<QByteArray>("notebook");
        QTest::addColumn<QByteArray>("file");
        newRow("summary") << QByteArray("吃饭：12\r\n购物：3\r\n\r\n当前余额：985")
                          << QByteArray(
                                 "[金额消费记录]\r\n金额消费=吃饭：12\r\n购物：3\r\n\r\n"
                                 "当前余额：985\r\n");
        newRow("empty notebook") << QByteArray() << QByteArray("[金额消费记录]\r\n金额消费=\r\n");
    }
    void saveRecord() {
        QFETCH(QByteArray, notebook);
        QFETCH(QByteArray, file);
        ControlTextStore window;
        window.texts[Control::编辑框2] = notebook.toStdString();
        SaveRecord(window, directory());
        QCOMPARE(readBytes(txtPath()), file);
        QCOMPARE(window.messages.size(), 1u);
        QCOMPARE(bytes(window.messages[0].text), QByteArray("数据已保存！"));
        QCOMPARE(bytes(window.messages[0].caption), QByteArray("信息："));
        QCOMPARE(window.messages[0].style, 0);
        QCOMPARE(bytes(window.texts[Control::编辑框2]), notebook);
    }

    // The record goes only to 文本.txt; the next start still reads 文本.ini.
    void savedRecordIsNotLoaded() {
        const QByteArray ini("[保存]\r\n数据=1000\r\n");
        writeBytes(iniPath(), ini);
        ControlTextStore window;
        window.texts[Control::编辑框2] = "[保存]\r\n数据=5";
        SaveRecord(window, directory());
        SaveRecord(window, directory());
        QCOMPARE(readBytes(iniPath()), ini);

        ControlTextStore nextStart;
        LoadTotal(nextStart, directory(), programDirectory());
        QCOMPARE(bytes(nextStart.texts[Control::透明标签1]), QByteArray("1000"));
    }

    // Each save keeps what it replaces, the newest 30 copies: 31 saves over
    // an existing 文本.txt leave the 30 latest earlier files, byte for byte,
    // the first one gone; many fall into one second and are told apart by
    // their serial.
    void thirtyRecordsAreKept() {
        QList<QByteArray> files{"[保存]\r\n数据=3000\r\n"};
        writeBytes(txtPath(), files[0]);
        ControlTextStore window;
        for (int save = 0; save < 31; ++save) {
            window.texts[Control::编辑框2] = "第" + std::to_string(save) + "次";
            SaveRecord(window, directory());
            QCOMPARE(bytes(window.messages.back().text), QByteArray("数据已保存！"));
            files.append(readBytes(txtPath()));
        }
        QCOMPARE(keptRecords(m_dir).size(), 30);
        QCOMPARE(keptRecordBytes(m_dir), files.mid(1, 30));
        QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden),
                 QStringList{txtPath().section('/', -1)});
    }

    // A copy that cannot be kept fails the save before 文本.txt is touched:
    // the box with the reason, the earlier file and its copies as they were.
    void aCopyThatFailsFailsTheSave_data() {
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<int>("error");
        newRow("a file named 备份") << u"file"_qs << ENOTDIR;
        newRow("备份 a link to nothing") << u"dangling link"_qs << ENOENT;
    }
    void aCopyThatFailsFailsTheSave() {
        QFETCH(QString, inTheWay);
        QFETCH(int, error);
        const QByteArray earlier("[金额消费记录]\r\n金额消费=旧\r\n");
        writeBytes(txtPath(), earlier);
        const QString folder = m_dir + "/" + QString::fromUtf8(u8(u8"备份"));
        if (inTheWay == u"file"_qs)
            writeBytes(folder, "别的");
        else
            QVERIFY(QFile::link(m_dir + u"/nowhere"_qs, folder));
        ControlTextStore window;
        window.texts[Control::编辑框2] = "吃饭：12";
        SaveRecord(window, directory());
        checkFailureBox(window, error);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(readBytes(txtPath()), earlier);
        QCOMPARE(QDir(m_dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot |
                                       QDir::System),
                 (QStringList{folder.section('/', -1), txtPath().section('/', -1)}));
    }

    // An installed program's data directory does not exist before the first
    // save, nor perhaps its parents (~/.local/share on a fresh account).
    void firstSaveCreatesTheDataDirectory() {
        const QString nested = m_dir + u"/.local/share/lanhe-ledger"_qs;
        ControlTextStore window;
        window.texts[Control::编辑框2] = "吃饭：12";
        SaveRecord(window, QFile::encodeName(nested).toStdString());
        QCOMPARE(readBytes(nested + u"/"_qs + QString::fromUtf8(u8(u8"文本.txt"))),
                 QByteArray("[金额消费记录]\r\n金额消费=吃饭：12\r\n"));
        QCOMPARE(window.messages.size(), 1u);
        QCOMPARE(bytes(window.messages[0].text), QByteArray("数据已保存！"));
    }

    // A 文本.txt that is a directory cannot be replaced: the box says so with
    // the path and the reason, nothing claims the record was saved, and the
    // notebook keeps its text.
    void failedSaveSaysSo() {
        QVERIFY(QDir().mkdir(txtPath()));
        ControlTextStore window;
        window.texts[Control::编辑框2] = "吃饭：12";
        SaveRecord(window, directory());
        checkFailureBox(window, EISDIR);
        if (QTest::currentTestFailed()) return;
        QVERIFY(bytes(window.messages[0].text).contains("账本/文本.txt"));
        QVERIFY(QFileInfo(txtPath()).isDir());
        QCOMPARE(bytes(window.texts[Control::编辑框2]), QByteArray("吃饭：12"));
    }

    // Running out of memory while taking the notebook is a failed save: the
    // box with the reason, and the earlier record as it was.
    void outOfMemoryIsAFailedSave() {
        const QByteArray earlier("[金额消费记录]\r\n金额消费=旧\r\n");
        writeBytes(txtPath(), earlier);
        OutOfMemoryStore window;
        window.texts[Control::编辑框2] = "吃饭：12";
        SaveRecord(window, directory());
        checkFailureBox(window, ENOMEM);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(readBytes(txtPath()), earlier);
        QCOMPARE(bytes(window.texts[Control::编辑框2]), QByteArray("吃饭：12"));
    }
};

QTEST_APPLESS_MAIN(TestRecordStorage)
#include "test_record_storage.moc"
