// The yardstick for start-up time and memory: a bare Qt 6 window of the
// program's size holding 35 plain widgets, built and shown the plain way. It
// shows the program's texts in the program's font, so that both draw the same
// glyphs and the figures compare the work around them; it fetches nothing and
// reads no files. Like the program it rewrites its clock label once a second
// and, made the active window as the program makes itself, has the focus in
// an edit box whose caret blinks, so that idle it does what the program does
// but the fetch. Closing it ends the process.
#include <QApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <iterator>

namespace {

struct Place {
    int x, y, width, height;
};

// The captions the program shows, the clock's among them.
constexpr const char16_t* kLabelTexts[] = {u"本月总金额入账为：",
                                           u"↓记事本↓",
                                           u"消费：",
                                           u"/ 天",
                                           u"↓建议消费↓",
                                           u"吃饭：",
                                           u"逛街：",
                                           u"请客：",
                                           u"温馨提示：退出软件时请单击保存，以免数据丢失。",
                                           u"↓当前余额↓",
                                           u"看电影：",
                                           u"服装：",
                                           u"当前北京时间为：2015年4月6日14时24分59秒"};
constexpr const char16_t* kButtonTexts[] = {u"确定", u"入账", u"保存", u"统计", u"更新", u"修改"};

// 13 labels, 11 line edits, 6 buttons, one text edit, two group boxes and a
// tab widget with its page: 35 widgets, about the mix of the real window.
constexpr Place kLabels[] = {{20, 20, 120, 16},  {20, 50, 120, 16},  {20, 80, 120, 16},
                             {20, 224, 40, 24},  {20, 264, 40, 24},  {136, 224, 40, 24},
                             {74, 265, 40, 24},  {136, 320, 40, 24}, {261, 425, 272, 16},
                             {499, 128, 80, 16}, {20, 110, 120, 16}, {20, 140, 120, 16},
                             {20, 170, 230, 16}};
constexpr Place kEdits[] = {{150, 18, 80, 20},  {150, 48, 80, 20},  {150, 78, 80, 20},
                            {64, 224, 64, 24},  {64, 264, 64, 24},  {176, 224, 64, 24},
                            {116, 300, 64, 24}, {176, 320, 64, 24}, {510, 164, 53, 19},
                            {480, 342, 64, 20}, {480, 387, 64, 20}};
constexpr Place kButtons[] = {{555, 342, 41, 20}, {555, 387, 41, 20}, {544, 416, 48, 32},
                              {32, 261, 48, 24},  {250, 18, 48, 20},  {250, 48, 48, 20}};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QFont font(u"WenQuanYi Zen Hei Mono"_qs);
    font.setPixelSize(11);
    QApplication::setFont(font);
    QWidget window;
    window.setWindowTitle(u"Bare window"_qs);
    window.setFixedSize(634, 484);

    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(250, 90, 230, 220);
    auto* page = new QWidget;
    tabs->addTab(page, u"消费"_qs);
    auto* notes = new QTextEdit(page);
    notes->setGeometry(4, 4, 216, 180);

    auto* group1 = new QGroupBox(u"总金额：         3000"_qs, &window);
    group1->setGeometry(10, 200, 230, 110);
    auto* group2 = new QGroupBox(&window);
    group2->setGeometry(490, 110, 110, 90);

    static_assert(std::size(kLabelTexts) == std::size(kLabels));
    for (std::size_t i = 0; i < std::size(kLabels); ++i) {
        const Place& p = kLabels[i];
        (new QLabel(QString::fromUtf16(kLabelTexts[i]), &window))
            ->setGeometry(p.x, p.y, p.width, p.height);
    }
    QLabel* clock = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->text().startsWith(u"当前")) clock = label;
    QLineEdit* first = nullptr;
    for (const Place& p : kEdits) {
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(p.x, p.y, p.width, p.height);
        if (!first) first = edit;
    }
    static_assert(std::size(kButtonTexts) == std::size(kButtons));
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const Place& p = kButtons[i];
        (new QPushButton(QString::fromUtf16(kButtonTexts[i]), &window))
            ->setGeometry(p.x, p.y, p.width, p.height);
    }

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [clock] {
        if (clock)
            clock->setText(u"当前北京时间为："_qs +
                           QDateTime::currentDateTime().toString(u"yyyy年M月d日H时m分s秒"_qs));
    });
    tick.start(1000);
    first->setFocus();
    window.show();
    // As the program does: without a window manager (the bench's Xvfb has
    // none) only an active window has the keyboard focus, and only then
    // does the caret of its focused box blink.
    window.activateWindow();
    return application.exec();
}
