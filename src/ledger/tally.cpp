/*
 * Adds up the five spending amounts typed into the window, writes the total, and then fills the
 * notebook control with a plain-text summary. The summary lists each category's caption and
 * amount, the total, the balance and the clock label. Finally the balance control is written.
 * Meals is read as a number that may have a fraction; the other four are read as integers.
 */
#include "tally.h"

#include <string>

#include "budget.h"
#include "number_text.h"

namespace {

// Says which parser turns an amount box's text into a value.
enum class Reading { Number, Integer };

struct Category {
    SpendingCategory controls;
    Reading reading;
};

// In the order in which they are summed and listed.
// clang-format off
constexpr Category kCategories[] = {
    {kMeals,    Reading::Number},
    {kShopping, Reading::Integer},
    {kTreating, Reading::Integer},
    {kMovies,   Reading::Integer},
    {kClothing, Reading::Integer},
};
// clang-format on

constexpr const char* kLineEnd = "\r\n";
// Ends the current line and leaves an empty one, so the summary's entries stand apart.
constexpr const char* kBlankLine = "\r\n\r\n";

// Number text goes through TextToNumber. Integer text goes through TextToInteger and is then
// widened to double, so all five can go into one sum.
double amountOf(const ControlTexts& window, const Category& category) {
    const std::string text = window.ReadControlText(category.controls.amountBox);
    return category.reading == Reading::Number ? TextToNumber(text)
                                               : static_cast<double>(TextToInteger(text));
}

}  // namespace

void Tally(ControlTexts& window) {
    // The message is shown before any control is read or written.
    window.ShowMessage("只有统计完的数据方能保存", 0, "温馨提示");

    // Adding to 0.0 leaves the first amount as it is, so this is
    // ((((meals + shopping) + treating) + movies) + clothing).
    double sum = 0.0;
    for (const Category& category : kCategories) sum += amountOf(window, category);
    window.WriteControlText(kTotalSpending, NumberToText(sum));
    // BalanceText is called only after the new total has been written to kTotalSpending.
    const std::string balance = BalanceText(window);

    // The summary copies the amount boxes' text as it stands, not the parsed values. The total
    // appears as NumberToText wrote it.
    std::string summary;
    for (const Category& category : kCategories)
        summary += window.ReadControlText(category.controls.caption) +
                   window.ReadControlText(category.controls.amountBox) + kBlankLine;
    summary += window.ReadControlText(kTotalSpendingCaption) +
               window.ReadControlText(kTotalSpending) + kBlankLine;
    summary += window.ReadControlText(kBalanceCaption) + kLineEnd + balance + kBlankLine;
    summary += window.ReadControlText(kClockLabel);
    window.WriteControlText(kNotebook, summary);

    // The balance control is written last, from a fresh BalanceText call made after the notebook
    // is filled.
    window.WriteControlText(kBalance, BalanceText(window));
}
