#pragma once
// The main window's controls by the names of the window definition, and the
// roles some of them play in the operations. This is the one list of names:
// the window builds a widget for each and names it from here; the operations
// reach them through ControlTexts (control_texts.h). No Qt.

#include <cstddef>
#include <string_view>

// In the order of the window's control list (the first lies on top). Each
// name is written once, here; the enum and the object names come from it.
// clang-format off
#define LANHE_CONTROLS(X)                                                                       \
    X(按钮6) X(按钮5) X(标签14) X(按钮4) X(编辑框10) X(标签13) X(按钮2) X(标签11) X(标签10)      \
    X(编辑框9) X(编辑框8) X(编辑框7) X(编辑框6) X(编辑框5) X(标签9) X(标签8) X(标签7)           \
    X(编辑框4) X(标签6) X(分组框2) X(时钟1) X(标签12) X(按钮3) X(标签5) X(标签4) X(编辑框3)      \
    X(标签3) X(标签2) X(编辑框2) X(选择夹1) X(标签1) X(按钮1) X(编辑框1) X(透明标签1) X(分组框1)
// clang-format on

enum class Control {
#define LANHE_CONTROL_ENUMERATOR(name) name,
    LANHE_CONTROLS(LANHE_CONTROL_ENUMERATOR)
#undef LANHE_CONTROL_ENUMERATOR
};

namespace controls_detail {
#define LANHE_CONTROL_NAME(name) u"" #name,
inline constexpr std::u16string_view kNames[] = {LANHE_CONTROLS(LANHE_CONTROL_NAME)};
#undef LANHE_CONTROL_NAME
}  // namespace controls_detail

inline constexpr int kControlCount = static_cast<int>(std::size(controls_detail::kNames));

// The name as the window definition writes it: Control::编辑框10 -> u"编辑框10".
constexpr std::u16string_view controlName(Control control) {
    return controls_detail::kNames[static_cast<std::size_t>(control)];
}

// The roles the operations read and write, each one of the window's names.
// clang-format off
inline constexpr Control kTotal                = Control::透明标签1;  // the month's total
inline constexpr Control kAmountBox            = Control::编辑框1;    // an amount for the total
inline constexpr Control kDailySuggestion      = Control::编辑框3;    // the total / 30
inline constexpr Control kTotalSpending        = Control::编辑框9;    // the categories' sum
inline constexpr Control kTotalSpendingCaption = Control::标签11;
inline constexpr Control kBalance              = Control::编辑框10;   // total - total spending
inline constexpr Control kBalanceCaption       = Control::标签13;
inline constexpr Control kNotebook             = Control::编辑框2;    // the summary; what 保存 saves
inline constexpr Control kClockLabel           = Control::标签12;
// clang-format on

// A spending category: its caption and the box its amount is typed into.
struct SpendingCategory {
    Control caption;
    Control amountBox;
};
inline constexpr SpendingCategory kMeals{Control::标签6, Control::编辑框4};
inline constexpr SpendingCategory kShopping{Control::标签7, Control::编辑框5};
inline constexpr SpendingCategory kTreating{Control::标签8, Control::编辑框6};
inline constexpr SpendingCategory kMovies{Control::标签9, Control::编辑框7};
inline constexpr SpendingCategory kClothing{Control::标签10, Control::编辑框8};
