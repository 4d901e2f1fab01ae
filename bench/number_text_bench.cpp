// NumberToText and TextToNumber per call against the C library's
// snprintf("%.17g") and strtod, on the same values: amounts as the ledger
// meets them, and a few awkward doubles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "number_text.h"

namespace {

const std::vector<double>& values() {
    static const std::vector<double> v = {3000,      100,     123.45,  0.1,    1.0 / 3,     -5,
                                          2999.99,   1e21,    1e-7,    4096.5, 123456789.0, 0,
                                          -0.000125, 6.02e23, 1.5e300, 88.8};
    return v;
}

// The texts that NumberToText writes, read back by both readers.
const std::vector<std::string>& texts() {
    static const std::vector<std::string> t = [] {
        std::vector<std::string> out;
        for (double x : values()) out.push_back(NumberToText(x));
        return out;
    }();
    return t;
}

void numberToText(benchmark::State& state) {
    for (auto _ : state)
        for (double x : values()) benchmark::DoNotOptimize(NumberToText(x));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values().size()));
}

void snprintf17g(benchmark::State& state) {
    for (auto _ : state) {
        for (double x : values()) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", x);
            // Kept as a text as NumberToText's result is, so both pay for one.
            benchmark::DoNotOptimize(std::string(buffer));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values().size()));
}

void textToNumber(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& s : texts()) benchmark::DoNotOptimize(TextToNumber(s));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(texts().size()));
}

void strtodOnTexts(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& s : texts())
            benchmark::DoNotOptimize(std::strtod(s.c_str(), nullptr));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(texts().size()));
}

}  // namespace

BENCHMARK(numberToText)->Name("NumberToText");
BENCHMARK(snprintf17g)->Name("snprintf_17g");
BENCHMARK(textToNumber)->Name("TextToNumber");
BENCHMARK(strtodOnTexts)->Name("strtod");
BENCHMARK_MAIN();
