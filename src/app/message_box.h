#pragma once
// The program's modal message boxes. Each runs its own event loop until the
// person closes it, so timer ticks go on being delivered meanwhile; the
// windows of the program take no input while it is open.

#include <string_view>

// One OK button, no icon in the box or on the button. The text's CR LF
// pairs are its line breaks.
void showMessageBox(std::string_view text, std::string_view caption);

// What the program says when its window cannot be built: in a box with the
// caption "错误" when it can show one, else on standard error.
inline constexpr const char* kLoadFailureText = "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n";

// The box shown when the main window cannot be built.
void showLoadFailure();
