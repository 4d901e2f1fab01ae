// The program's run from start to exit code: 0 after the window is closed,
// -1 after the load-failure box when the window cannot be built, and -1 with
// the failure text on standard error when Qt cannot start at all.
#include <QtTest>
#include <vector>

#include "application.h"
#include "row_name.h"
#include "window_fixture.h"

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_timePage.setDefault(LocalHttpServer::Response::page(kFixtureTimePage));
    }

    void closedWindowEndsWithZero_data() {
        QTest::addColumn<bool>("byEsc");
        newRow("Esc") << true;
        newRow("close request") << false;
    }
    void closedWindowEndsWithZero() {
        QFETCH(bool, byEsc);
        QTemporaryDir directory;
        // Acts once the window is up, as the person would.
        QTimer person;
        connect(&person, &QTimer::timeout, [&] {
            QWidget* window = QApplication::activeWindow();
            if (!window) return;
            person.stop();
            if (byEsc)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                window->close();
        });
        person.start(10);
        // Should the window stay open, this ends the loop and fails.
        bool stillOpen = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, [&] {
            stillOpen = true;
            QApplication::closeAllWindows();
        });
        deadline.start(5000);
        QCOMPARE(runMainWindow(directory.path().toStdString(), m_timePage.host()), 0);
        QVERIFY(!stillOpen);
        QVERIFY(directory.isValid() && QDir(directory.path()).isEmpty());
    }

    void faultyDefinitionShowsTheErrorBox() {
        std::vector<ControlDefinition> rows(windowDefinition().begin(), windowDefinition().end());
        rows[static_cast<std::size_t>(Control::按钮2)].parent = Control::标签1;
        auto seen = answerNextModalBox();
        QCOMPARE(runMainWindow(".", m_timePage.host(), rows), -1);
        QVERIFY(seen->answered);
        QCOMPARE(seen->caption, u"错误"_qs);
        QCOMPARE(seen->text, u"运行时出错!\n\n错误信息：载入启动窗口失败\n"_qs);
        QCOMPARE(seen->icon, QMessageBox::Critical);
    }

    // The program itself, where no window can be shown: the failure text and
    // Qt's reason on standard error, exit code -1, no signal, no files.
    void cannotStart_data() {
        QTest::addColumn<QStringList>("unset");
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<QString>("reason");
        const QStringList displays{u"DISPLAY"_qs, u"WAYLAND_DISPLAY"_qs, u"QT_QPA_PLATFORM"_qs};
        newRow("no display") << displays << QStringList() << u"xcb"_qs;
        // A display number whose socket nobody listens on.
        int free = 4242;
        while (QFileInfo::exists(u"/tmp/.X11-unix/X%1"_qs.arg(free))) ++free;
        newRow("unreachable display")
            << displays << QStringList{u"DISPLAY=:%1"_qs.arg(free)} << u":%1"_qs.arg(free);
        newRow("platform that cannot load")
            << QStringList() << QStringList{u"QT_QPA_PLATFORM=nosuch"_qs} << u"nosuch"_qs;
    }
    void cannotStart() {
        QFETCH(QStringList, unset);
        QFETCH(QStringList, set);
        QFETCH(QString, reason);
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : unset) environment.remove(name);
        for (const QString& pair : set)
            environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        environment.insert(u"HOME"_qs, home.path());
        // A core dump would land in the working directory, which stays empty.
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.start(QStringLiteral(LANHE_LEDGER), {});
        QVERIFY(program.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 255);
        QVERIFY2(errors.startsWith(u"运行时出错!\n\n错误信息：载入启动窗口失败\n"_qs),
                 qPrintable(errors));
        QVERIFY2(errors.contains(reason), qPrintable(errors));
        QVERIFY(QDir(home.path()).isEmpty());
    }

    // Qt's messages while it starts wait for the guard to end, then reach the
    // handler that was there before, category and all.
    void heldMessagesReachThePreviousHandler() {
        static QStringList seen;
        seen.clear();
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                seen << QString::fromUtf8(context.category) + u": "_qs + message;
            });
        {
            StartFailureGuard guard;
            const QLoggingCategory category("lanhe.test");
            qCWarning(category) << "held";
            QVERIFY(seen.isEmpty());
        }
        qInstallMessageHandler(before);
        QCOMPARE(seen, QStringList{u"lanhe.test: held"_qs});
    }

private:
    LocalHttpServer m_timePage;
};

QTEST_MAIN(TestApplication)
#include "test_application.moc"
