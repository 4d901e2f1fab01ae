// The light look on a dark desktop. Run with Qt's GTK platform theme and
// Adwaita's dark variant (under a real X server, which GTK needs), every
// widget of the window has the light palette in every role that the window
// builder does not set itself, the style is Fusion whatever style the desktop
// asks for (QT_STYLE_OVERRIDE), and a message box's button reads as on a
// plain desktop. Skipped where the desktop's palette is not dark, as when the
// GTK platform theme did not load.
#include <QStyle>
#include <QtTest>

#include "application.h"
#include "light_look.h"
#include "window_fixture.h"

namespace {

// The window builder's own colours, the captions' and the boxes', which a
// widget may take from a parent.
bool setByTheWindow(const QWidget* widget, QPalette::ColorGroup group, QPalette::ColorRole role) {
    for (; widget; widget = widget->parentWidget())
        if (widget->palette().isBrushSet(group, role)) return true;
    return false;
}

}  // namespace

class TestLightLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QColor face = QApplication::palette().color(QPalette::Window);
        if (face.lightness() >= 128)
            QSKIP(
                "the desktop's palette is light: Qt's GTK platform theme did not load "
                "(QT_QPA_PLATFORMTHEME=gtk3, GTK_THEME=Adwaita:dark, qt6-gtk-platformtheme)");
        setUpApplication();
    }

    void styleIsFusion() { QCOMPARE(QApplication::style()->name(), u"fusion"_qs); }

    void everyWidgetHasTheLightPalette() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        const QPalette light = lightPalette();
        QList<QWidget*> widgets = fixture.window().findChildren<QWidget*>();
        widgets.prepend(&fixture.window());
        for (QWidget* widget : widgets) {
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                for (int role = 0; role < QPalette::NColorRoles; ++role) {
                    const auto colourRole = QPalette::ColorRole(role);
                    if (setByTheWindow(widget, group, colourRole)) continue;
                    const QColor shown = widget->palette().color(group, colourRole);
                    const QColor expected = light.color(group, colourRole);
                    if (shown != expected)
                        QFAIL(qPrintable(u"%1 (%2): role %3 of group %4 is %5, not %6"_qs.arg(
                            widget->objectName(), widget->metaObject()->className(),
                            QString::number(role), QString::number(group),
                            shown.name(QColor::HexArgb), expected.name(QColor::HexArgb))));
                }
            }
        }
    }

    void messageBoxReadsAsOnAPlainDesktop() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        auto seen = answerNextModalBox();
        static_cast<ControlTexts&>(fixture.window()).ShowMessage("数据已保存！");
        QVERIFY(seen->answered);
        QCOMPARE(seen->buttonText, u"确定"_qs);
        QVERIFY(!seen->buttonHasIcon);
    }
};

QTEST_MAIN(TestLightLook)
#include "test_light_look.moc"
