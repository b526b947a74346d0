// The server's message list as a chat line reaches it: a list box on a shown form, white on
// black, each line added on top and the oldest dropped past the cap, the toolkit's events run
// after each line (layout and painting included). Against the same list holding 50 lines and
// drawn after every line, in the same run: the full list (the server's cap of 5,000 lines)
// drawn after every line, a ratio near 1 saying a line costs the same whatever the list holds;
// and the full list drawn at the server's interval, which shows what drawing costs a line.
#include "bench/ratio_reporter.hpp"

#include "platform/forms/form.hpp"
#include "platform/forms/list_controls.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kServerCap = 5000;

class ListForm : public forms::Form {
  public:
    explicit ListForm(int lines) : forms::Form("frmBenchMessages") {
        Move(0, 0, 11010, 7155);
        list.SetBackColor(forms::vbBlack);
        list.SetForeColor(forms::vbWhite);
        list.Move(0, 5000, 10900, 1845);
        for (int i = 0; i < lines; ++i)
            list.AddItem(Line(i), 0);
        Show();
        forms::DoEvents();
    }
    static std::string Line(int i) {
        return "12/16/2026 11:02:03 PM --  (Player" + std::to_string(i % 16) +
               ") Player says: a line of chat of an ordinary length, number " + std::to_string(i);
    }
    forms::ListBox list{*this, "lstMessages"};
};

void AddLines(benchmark::State& state, int cap, int repaintMs) {
    ListForm form(cap);
    form.list.SetRepaintInterval(repaintMs);
    int i = cap;
    for (auto _ : state) {
        form.list.AddItem(ListForm::Line(i++), 0);
        if (form.list.ListCount() > cap) form.list.RemoveItem(form.list.ListCount() - 1);
        forms::DoEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void FullList(benchmark::State& state) {
    AddLines(state, kServerCap, 0);
}
BENCHMARK(FullList)->Unit(benchmark::kMicrosecond);

void FullListDrawnAtIntervals(benchmark::State& state) {
    AddLines(state, kServerCap, 100);
}
BENCHMARK(FullListDrawnAtIntervals)->Unit(benchmark::kMicrosecond);

void ShortList(benchmark::State& state) {
    AddLines(state, 50, 0);
}
BENCHMARK(ShortList)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vxbench::PrintRatio(reporter, "FullList", "ShortList");
    vxbench::PrintRatio(reporter, "FullListDrawnAtIntervals", "ShortList");
    benchmark::Shutdown();
    return 0;
}
