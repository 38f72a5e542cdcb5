// A chart of a 1,000,000-value equity track, repainted as the mouse moves over it: the screen
// points are mapped again only when something they depend on changed, so a repaint with nothing
// changed costs the check and the hit test alone. Against a plain loop that maps every value once.
#include "Core/Graph/KLXChart.h"
#include "RatioReporter.h"
#include <cmath>
#include <vector>

namespace {
constexpr int kValues = 1000000;

struct EquityChart {
    CKLXChart chart;
    CKLXChartTrack* track = nullptr;
    EquityChart() {
        chart.SetMargins({70, 50, 50, 50});
        chart.SetChartRect({0, 0, 1200, 800});
        chart.SetAxisLineHeight(15);
        chart.AddTrack("Equity", 0xFF0000, 0, 2);
        track = chart.GetTrack(0);
        float equity = 0;
        for (int i = 0; i < kValues; ++i) {
            equity += static_cast<float>(std::sin(i * 0.001) * 10 + 1);
            chart.AddValueToTrack(track, static_cast<float>(i), equity, nullptr);
        }
        chart.CalcScale(0);
        chart.UpdatePoints();
    }
};

EquityChart& Chart() {
    static EquityChart chart;
    return chart;
}

// The plain loop: every value mapped to a pixel once, as a paint without the chart would.
void BM_PlainMapping(benchmark::State& state) {
    EquityChart& c = Chart();
    const KlxChartRect plot = c.chart.GetPlotRect();
    const float xMin = c.chart.GetXAxisMin(), xSpan = c.chart.GetXAxisMax() - xMin;
    const float yMin = c.chart.GetYAxisMin(), ySpan = c.chart.GetYAxisMax() - yMin;
    const int width = plot.right - plot.left, height = plot.bottom - plot.top;
    std::vector<CKLXChartPoint> points(kValues);
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) {
            points[i].x = plot.left + static_cast<int>(width * ((c.track->GetX(i) - xMin) / xSpan));
            points[i].y = static_cast<int>(plot.bottom - (static_cast<int>(height * ((c.track->GetY(i) - yMin) / ySpan)) + 0.5));
        }
        benchmark::DoNotOptimize(points.data());
    }
}

// A repaint while the mouse moves: nothing changed, so no value is mapped; the hit test finds the
// value under the mouse.
void BM_RepaintMouseMove(benchmark::State& state) {
    EquityChart& c = Chart();
    int mouseX = 100;
    for (auto _ : state) {
        c.chart.UpdatePoints();
        CKLXChartPoint mouse{mouseX, 300};
        int index = -1;
        c.track->HitTest(&mouse, &index, 0);
        benchmark::DoNotOptimize(index);
        mouseX = mouseX >= 1100 ? 100 : mouseX + 7;
    }
}

// A repaint after the window changed size: every value is mapped again.
void BM_RepaintResized(benchmark::State& state) {
    EquityChart& c = Chart();
    int width = 1200;
    for (auto _ : state) {
        width = width == 1200 ? 1199 : 1200;
        c.chart.SetChartRect({0, 0, width, 800});
        c.chart.UpdatePoints();
        benchmark::DoNotOptimize(c.track->GetPointPtr(kValues / 2));
    }
}

BENCHMARK(BM_PlainMapping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintMouseMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintResized)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter("BM_PlainMapping", "chart repaint of 1,000,000 values",
                           {"BM_RepaintMouseMove", "BM_RepaintResized"});
    return reporter.RunAll(argc, argv);
}
