/*
 * Works out the ledger's figures through the window's control texts: ApplyBudget sets the total to
 * the amount box's text, PostCredit adds the amount to the total, and both then rewrite the daily
 * suggestion and the balance. Each figure is read back from the controls, so every step sees the
 * text written before it.
 */
#include "budget.h"

#include "number_text.h"

namespace {

// The daily suggestion's divisor, whatever the month.
constexpr double kDaysPerMonth = 30.0;

double numberIn(const ControlTexts& window, Control control) {
    return TextToNumber(window.ReadControlText(control));
}

}  // namespace

std::string BalanceText(const ControlTexts& window) {
    return NumberToText(numberIn(window, kTotal) - numberIn(window, kTotalSpending));
}

void ApplyBudget(ControlTexts& window) {
    // The total takes the amount box's text as typed, while the suggestion divides its number: an
    // amount of 300 gives 300 / 30 = 10.
    window.WriteControlText(kTotal, window.ReadControlText(kAmountBox));
    window.WriteControlText(kDailySuggestion,
                            NumberToText(numberIn(window, kAmountBox) / kDaysPerMonth));
    // Comes after the total is written, because BalanceText reads the new total back from its
    // control.
    window.WriteControlText(kBalance, BalanceText(window));
}

void PostCredit(ControlTexts& window) {
    const double credit = numberIn(window, kAmountBox);
    const double total = numberIn(window, kTotal);
    window.WriteControlText(kTotal, NumberToText(credit + total));
    // The suggestion follows the new total, read back in its rounded form.
    window.WriteControlText(kDailySuggestion,
                            NumberToText(numberIn(window, kTotal) / kDaysPerMonth));
    window.WriteControlText(kBalance, BalanceText(window));
}
