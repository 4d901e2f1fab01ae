// The yardstick for start-up time and memory: a bare Qt 6 window of the
// program's size holding 35 plain widgets, built and shown the plain way. It
// fetches nothing and reads no files; closing it ends the process.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace {

struct Place {
    int x, y, width, height;
};

// 13 labels, 11 line edits, 6 buttons, one text edit, two group boxes and a
// tab widget with its page: 35 widgets, about the mix of the real window.
constexpr Place kLabels[] = {{20, 20, 120, 16},  {20, 50, 120, 16},  {20, 80, 120, 16},
                             {20, 224, 40, 24},  {20, 264, 40, 24},  {136, 224, 40, 24},
                             {74, 265, 40, 24},  {136, 320, 40, 24}, {261, 425, 272, 16},
                             {499, 128, 80, 16}, {20, 110, 120, 16}, {20, 140, 120, 16},
                             {20, 170, 120, 16}};
constexpr Place kEdits[] = {{150, 18, 80, 20},  {150, 48, 80, 20},  {150, 78, 80, 20},
                            {64, 224, 64, 24},  {64, 264, 64, 24},  {176, 224, 64, 24},
                            {116, 300, 64, 24}, {176, 320, 64, 24}, {510, 164, 53, 19},
                            {480, 342, 64, 20}, {480, 387, 64, 20}};
constexpr Place kButtons[] = {{555, 342, 41, 20}, {555, 387, 41, 20}, {544, 416, 48, 32},
                              {32, 261, 48, 24},  {250, 18, 48, 20},  {250, 48, 48, 20}};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(u"Bare window"_qs);
    window.setFixedSize(634, 484);

    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(250, 90, 230, 220);
    auto* page = new QWidget;
    tabs->addTab(page, u"记事本"_qs);
    auto* notes = new QTextEdit(page);
    notes->setGeometry(4, 4, 216, 180);

    auto* group1 = new QGroupBox(u"消费"_qs, &window);
    group1->setGeometry(10, 200, 230, 110);
    auto* group2 = new QGroupBox(u"余额"_qs, &window);
    group2->setGeometry(490, 110, 110, 90);

    for (const Place& p : kLabels)
        (new QLabel(u"吃饭："_qs, &window))->setGeometry(p.x, p.y, p.width, p.height);
    for (const Place& p : kEdits)
        (new QLineEdit(&window))->setGeometry(p.x, p.y, p.width, p.height);
    for (const Place& p : kButtons)
        (new QPushButton(u"确定"_qs, &window))->setGeometry(p.x, p.y, p.width, p.height);

    window.show();
    return application.exec();
}
