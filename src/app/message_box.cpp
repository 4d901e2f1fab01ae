#include "message_box.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include "qt_text.h"

namespace {

void run(QMessageBox::Icon icon, std::string_view text, std::string_view caption) {
    // No owner window: the box is application modal.
    QMessageBox box(icon, qtText(caption), qtLines(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // Some styles put a tick beside "确定"; the boxes show the word alone.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}

}  // namespace

void showMessageBox(std::string_view text, std::string_view caption) {
    run(QMessageBox::NoIcon, text, caption);
}

void showLoadFailure() {
    run(QMessageBox::Critical, kLoadFailureText, "错误");
}
