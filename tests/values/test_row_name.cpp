// Row names written as narrow literals, which the build compiles to GB18030,
// reach Qt Test as UTF-8: the name a row carries, and the name a failing row
// prints, which a child run of this very test shows.
#include <QProcess>
#include <QtTest>

#include "row_name.h"

namespace {

QByteArray utf8(const char8_t* text) {
    return QByteArray(reinterpret_cast<const char*>(text));
}

constexpr char kChildVariable[] = "LANHE_ROW_NAME_CHILD";

}  // namespace

class TestRowName : public QObject {
    Q_OBJECT
private slots:
    void names_data() {
        QTest::addColumn<QByteArray>("name");
        newRow("确定") << utf8(u8"确定");
        newRow("入账 twice") << utf8(u8"入账 twice");
        newRow("ascii 12.5") << QByteArray("ascii 12.5");
        newRow("full-width １２") << utf8(u8"full-width １２");
        newRow("\x80 not GB18030") << QByteArray("? not GB18030");
    }
    void names() {
        QFETCH(QByteArray, name);
        QCOMPARE(QByteArray(QTest::currentDataTag()), name);
    }

    // Fails on purpose, and only in the child run below.
    void failingRow_data() {
        QTest::addColumn<int>("unused");
        newRow("保存") << 0;
    }
    void failingRow() {
        if (!qEnvironmentVariableIsSet(kChildVariable)) QSKIP("run as a child by failingRowReads");
        QFAIL("failing on purpose");
    }

    void failingRowReads() {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), u"1"_qs);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {u"failingRow"_qs});
        QVERIFY(child.waitForFinished(30000));
        const QByteArray output = child.readAllStandardOutput();
        QVERIFY2(output.contains("FAIL!  : TestRowName::failingRow(" + utf8(u8"保存") + ")"),
                 output.constData());
    }
};

QTEST_GUILESS_MAIN(TestRowName)
#include "test_row_name.moc"
