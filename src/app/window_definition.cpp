/*
 * Holds the program's own window definition: the window's title and whole size, and one row per
 * control in control-list order. It hands these out through windowSettings, windowDefinition and
 * clockPeriod. The table is checked while compiling: a static_assert evaluates checkDefinition on
 * it, and a broken rule reaches definitionFault. Because definitionFault is not constexpr, that
 * evaluation fails and the build stops. For definitions built at run time, the same
 * definitionFault throws instead. The aliases below only shorten the rows.
 */
#include "window_definition.h"

// One line per control, in the order of the control list; a line names only
// what differs from the defaults of ControlDefinition. Changing a place or a
// caption changes one line; the compiler checks the rows (checkDefinition).

#include <string>

namespace {

using C = Control;
using K = ControlKind;
using M = InputMode;
using O = Operation;
using enum TextColour;
using enum Alignment;
using enum EditFrame;

// The title, and the window's whole size with the frame included, 634 x 484. clientSizeWithin
// takes the desktop's frame off this size, but it never goes below what minimumClientSize finds
// for these rows.
const WindowSettings kWindow{"岚禾|记账器   v1.0", 634, 484};

// clang-format off
constexpr ControlDefinition kControls[] = {
    {.name = C::按钮6,     .kind = K::Button,                                 .place = {555, 342, 41, 20},  .text = "确定", .onEvent = O::ApplyBudget},
    {.name = C::按钮5,     .kind = K::Button,                                 .place = {555, 387, 41, 20},  .text = "入账", .onEvent = O::PostCredit},
    {.name = C::标签14,    .kind = K::Label,                                  .place = {261, 425, 272, 16}, .text = "温馨提示：退出软件时请单击保存，以免数据丢失。", .colour = Red},
    {.name = C::按钮4,     .kind = K::Button,                                 .place = {544, 416, 48, 32},  .text = "保存", .onEvent = O::SaveRecord},
    {.name = C::编辑框10,  .kind = K::EditBox,                                .place = {510, 164, 53, 19},  .frame = Sunken, .mode = M::IntegerValue, .labelledBy = C::标签13},
    {.name = C::标签13,    .kind = K::Label,                                  .place = {499, 128, 80, 16},  .text = "↓当前余额↓"},
    {.name = C::按钮2,     .kind = K::Button,           .parent = C::分组框2, .place = {32, 261, 48, 24},   .text = "统计", .onEvent = O::Tally},
    {.name = C::标签11,    .kind = K::Label,                                  .place = {136, 320, 32, 24},  .text = "消费：", .colour = Blue},
    {.name = C::标签10,    .kind = K::Label,                                  .place = {74, 265, 32, 24},   .text = "服装：", .colour = Blue},
    {.name = C::编辑框9,   .kind = K::EditBox,                                .place = {176, 320, 64, 24},  .alignment = Right, .frame = Flat, .mode = M::DecimalChars, .labelledBy = C::标签11},
    {.name = C::编辑框8,   .kind = K::EditBox,                                .place = {116, 264, 64, 24},  .alignment = Right, .frame = Sunken, .mode = M::IntegerChars, .labelledBy = C::标签10},
    {.name = C::编辑框7,   .kind = K::EditBox,                                .place = {114, 224, 64, 24},  .alignment = Right, .frame = Sunken, .mode = M::IntegerChars, .labelledBy = C::标签9},
    {.name = C::编辑框6,   .kind = K::EditBox,                                .place = {113, 184, 64, 24},  .alignment = Right, .frame = Sunken, .mode = M::IntegerChars, .labelledBy = C::标签8},
    {.name = C::编辑框5,   .kind = K::EditBox,                                .place = {112, 144, 64, 24},  .alignment = Right, .frame = Sunken, .mode = M::IntegerChars, .labelledBy = C::标签7},
    {.name = C::标签9,     .kind = K::Label,                                  .place = {62, 225, 47, 24},   .text = "看电影：", .colour = Blue},
    {.name = C::标签8,     .kind = K::Label,                                  .place = {73, 186, 32, 24},   .text = "请客：", .colour = Blue},
    {.name = C::标签7,     .kind = K::Label,                                  .place = {73, 144, 32, 24},   .text = "逛街：", .colour = Blue},
    {.name = C::编辑框4,   .kind = K::EditBox,          .parent = C::分组框2, .place = {71, 42, 64, 24},    .alignment = Right, .frame = Sunken, .mode = M::IntegerChars, .labelledBy = C::标签6},
    {.name = C::标签6,     .kind = K::Label,            .parent = C::分组框2, .place = {32, 44, 32, 24},    .text = "吃饭：", .colour = Blue},
    {.name = C::分组框2,   .kind = K::GroupBox,         .parent = C::选择夹1, .place = {12, 33, 216, 296}},
    {.name = C::时钟1,     .kind = K::Timer,                                                                .intervalMs = 1000, .onEvent = O::RefreshClock},
    {.name = C::标签12,    .kind = K::Label,            .parent = C::分组框1, .place = {24, 365, 240, 24},  .text = "标签", .colour = Blue},
    {.name = C::按钮3,     .kind = K::Button,           .parent = C::分组框1, .place = {268, 366, 41, 22},  .text = "更新", .onEvent = O::RefreshClock},
    {.name = C::标签5,     .kind = K::Label,            .parent = C::分组框1, .place = {478, 43, 80, 16},   .text = "↓建议消费↓"},
    {.name = C::标签4,     .kind = K::Label,                                  .place = {572, 92, 23, 16},   .text = "/ 天", .colour = Red},
    {.name = C::编辑框3,   .kind = K::EditBox,          .parent = C::分组框1, .place = {487, 76, 53, 19},   .frame = Sunken, .mode = M::IntegerValue, .labelledBy = C::标签5},
    {.name = C::标签3,     .kind = K::Label,            .parent = C::分组框1, .place = {447, 78, 32, 16},   .text = "消费：", .colour = Red},
    {.name = C::标签2,     .kind = K::Label,            .parent = C::选择夹1, .place = {300, 40, 64, 24},   .text = "↓记事本↓", .colour = Red},
    {.name = C::编辑框2,   .kind = K::EditBox,          .parent = C::选择夹1, .place = {244, 64, 168, 264}, .alignment = Centre, .frame = Sunken, .mode = M::AnyText, .multiLine = true, .labelledBy = C::标签2},
    {.name = C::选择夹1,   .kind = K::TabControl,       .parent = C::分组框1, .place = {6, 12, 424, 336},   .text = "消费"},
    {.name = C::标签1,     .kind = K::Label,            .parent = C::分组框1, .place = {315, 368, 109, 16}, .text = "本月总金额入账为："},
    {.name = C::按钮1,     .kind = K::Button,           .parent = C::分组框1, .place = {533, 350, 41, 20},  .text = "修改", .onEvent = O::ApplyBudget},
    {.name = C::编辑框1,   .kind = K::EditBox,          .parent = C::分组框1, .place = {432, 364, 88, 24},  .frame = ThinSunken, .mode = M::DecimalChars, .labelledBy = C::标签1},
    {.name = C::透明标签1, .kind = K::TransparentLabel, .parent = C::分组框1, .place = {529, -2, 48, 16},   .colour = Red, .labelledBy = C::分组框1},
    {.name = C::分组框1,   .kind = K::GroupBox,                               .place = {22, 14, 586, 400},  .text = "总金额：         ", .colour = Red, .alignment = Right},
};
// clang-format on
static_assert(std::size(kControls) == kControlCount);
// A row that breaks a rule stops the build here, and the compiler's message
// quotes the rule it breaks.
static_assert((checkDefinition(kControls), true));
// The clock's fetch gives up 100 ms before the next tick (fetchTimeLimit()).
constexpr const ControlDefinition& kClock = kControls[static_cast<std::size_t>(C::时钟1)];
// Picks the clock row by its index, then checks that it really is 时钟1's row and that the period
// leaves the fetch some time. At 1000 ms the fetch has 900 ms. An interval of 100 or less would
// leave it none, and the build fails instead.
static_assert(kClock.name == C::时钟1 && kClock.intervalMs > 100);

}  // namespace

// Counts rows from one in the message: a fault at index 4 reads "row 5: control out of order". For
// a definition of the wrong length, checkDefinition passes the size itself, so a 34-row definition
// reads "row 35: wrong number of controls".
void definitionFault(std::size_t row, const char* what) {
    throw WindowDefinitionError("row " + std::to_string(row + 1) + ": " + what);
}

// Returns a reference to the namespace-scope constant, so the reference stays valid for the whole
// run.
const WindowSettings& windowSettings() {
    return kWindow;
}

// The span points at kControls itself. buildControls compares its data pointer and size against
// this span, and it skips the run-time checkDefinition only when both match, because this table
// already passed at compile time.
std::span<const ControlDefinition> windowDefinition() {
    return kControls;
}

// Follows 时钟1's row, so changing that one interval changes the timer, this period and the fetch's
// limit together: 1000 in the row gives 1000 ms here.
std::chrono::milliseconds clockPeriod() {
    return std::chrono::milliseconds{kClock.intervalMs};
}
