#include "message_box.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>

#include "qt_text.h"

namespace {

void run(QMessageBox::Icon icon, std::string_view text, std::string_view caption) {
    // No owner window: the box is application modal.
    QMessageBox box(icon, qtText(caption), qtLines(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // Some styles put a tick beside "确定", and a desktop's theme may give the
    // button a word of its own (GNOME's "确定(O)"); the boxes show Qt's word
    // alone on every desktop.
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    ok->setIcon(QIcon());
    ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    box.exec();
}

}  // namespace

void showMessageBox(std::string_view text, std::string_view caption) {
    run(QMessageBox::NoIcon, text, caption);
}

void showLoadFailure() {
    run(QMessageBox::Critical, kLoadFailureText, "错误");
}
