// The message log rebuilt for a new pane width (a full log of 500 long messages wrapped
// again, line by line) against one measuring pass over the same texts, in the same run;
// prints the ratio. Runs on Qt's offscreen platform with the window's own font.
#include "client/foundation/message_list.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/panel_controls.hpp"

#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A messages pane on a form of its own whose line width the benchmark sets.
class BenchPane : public vx::screens::MessagesPane {
  public:
    BenchPane() {
        for (int i = 0; i < 5; ++i)
            labels.Add(i);
        form.Load();
    }
    int TopMessageIndex() override { return top; }
    void SetTopMessageIndex(int index) override { top = index; }
    int NumMessageLabels() override { return labels.Count(); }
    forms::Label& lblMessage(int index) override { return labels[index]; }
    forms::RTVScrollbar& RTVScrollbarMessages() override { return bar; }
    HWND MeasuringWindow() override { return form.hWnd(); }
    int LineWidthPixels() override { return width; }

    forms::Form form{"frmBenchMessages"};
    forms::ControlArray<forms::Label> labels{form, "lblMessage"};
    forms::RTVScrollbar bar{form, "RTVScrollbarMessages"};
    int top = 0;
    int width = 360;
};

struct FullLog {
    BenchPane pane;
    vx::screens::GameMessageLog log;
    std::vector<std::string> texts;
    FullLog() {
        vx::Flags().InGame = true;
        log.SetMainPane(&pane);
        for (int i = 0; i < vx::screens::kMessageLogCut; ++i) {
            std::string text = "Message " + std::to_string(i) + ":";
            for (int word = 0; word < 30; ++word)
                text += " word" + std::to_string((i * 31 + word) % 97);
            texts.push_back(text);
            log.qvcharMessage(text, -1);
        }
    }
};

FullLog& Log() {
    static FullLog full;
    return full;
}

void RebuildForNewWidth(benchmark::State& state) {
    auto& full = Log();
    int turn = 0;
    for (auto _ : state) {
        full.pane.width = (turn++ % 2 == 0) ? 240 : 360;
        full.log.qvcharRebuildMessages(full.pane);
        benchmark::DoNotOptimize(full.log.UpperBound());
    }
}
BENCHMARK(RebuildForNewWidth)->Unit(benchmark::kMillisecond);

void MeasureOnce(benchmark::State& state) {
    auto& full = Log();
    const HWND window = full.pane.MeasuringWindow();
    for (auto _ : state) {
        int total = 0;
        for (const auto& text : full.texts)
            total += vx::MeasureTextWidth(window, text);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(MeasureOnce)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Texts measured on the window's device context, as the client's wiring has it.
    static vx::DeviceTextMeasurer measurer;
    vx::InstallService<vx::TextMeasurer>(&measurer);
    benchmark::Initialize(&argc, argv);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vxbench::PrintRatio(reporter, "RebuildForNewWidth", "MeasureOnce");
    benchmark::Shutdown();
    return 0;
}
