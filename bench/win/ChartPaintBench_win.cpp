// Paint time of a chart with a 1,000,000-value equity track, per frame, against a plain Polyline
// of the same points into the same bitmap in the same run. A repaint while the mouse moves maps
// no value again; a repaint after a resize maps them all. A chart of 65,536 labelled values on an
// index X axis (one position per value, as the position charts have) repaints against the same
// chart on a plain X axis (goal: at most 2x). A repaint of the chart's window (with a display) is
// measured against the paint into a bitmap. Run under wine:
//   wine ChartPaintBench.exe [frames]
#include "Core/Graph/KLXGraph.h"
#include "ui/DoubleBufferDC.h"
#include "ui/KLXChartWnd.h"
#include "ui/PaintBuffer.h"
#include "ui/MemoryBitmap.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
constexpr int kValues = 1000000;
constexpr int kWidth = 1200, kHeight = 800;

constexpr int kIndexValues = 65536;

// A chart of kIndexValues labelled values at X 0, 1, 2, ... on an index or a plain X axis.
void FillLabelledChart(CKLXChartWnd& chart, int indexAxis) {
    chart.AddTrack("Price", RGB(0, 0, 200), 0, 1);
    CKLXChartTrack* track = chart.GetTrack(0);
    for (int i = 0; i < kIndexValues; ++i) {
        char label[16];
        snprintf(label, sizeof label, "%d", i - kIndexValues / 2);
        chart.AddValueToTrack(track, static_cast<float>(i), static_cast<float>(std::sin(i * 0.01) * 10 + 100),
                              label);
    }
    chart.xLabelMode = 1;
    chart.indexXAxis = indexAxis;
    chart.SetChartRect({-1, -1, kWidth, kHeight});
    chart.CalcScale(10);
}

double MillisecondsPerFrame(int frames, const std::function<void(int)>& frame) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    frame(-1);  // warm-up
    QueryPerformanceCounter(&start);
    for (int i = 0; i < frames; ++i) frame(i);
    QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) / frames;
}
}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? atoi(argv[1]) : 20;
    CMemoryBitmap bitmap(kWidth, kHeight);
    if (!bitmap.IsValid() || frames < 1) return 1;
    CKLXChartWnd chart;
    chart.AddTrack("Equity", RGB(0, 0, 200), 0, 1);
    CKLXChartTrack* track = chart.GetTrack(0);
    float equity = 0;
    for (int i = 0; i < kValues; ++i) {
        equity += static_cast<float>(std::sin(i * 0.001) * 10 + 1);
        chart.AddValueToTrack(track, static_cast<float>(i), equity, nullptr);
    }
    const RECT client = {0, 0, kWidth, kHeight};
    chart.SetChartRect({-1, -1, kWidth, kHeight});
    chart.CalcScale(10);  // ten X ticks, as a caller sets them for a long axis
    chart.Paint(bitmap.GetHdc(), client, POINT{600, 400});

    const double polyline = MillisecondsPerFrame(frames, [&](int) {
        Polyline(bitmap.GetHdc(), reinterpret_cast<const POINT*>(track->GetPoints()), track->GetPointCount());
    });
    const double mouseMove = MillisecondsPerFrame(frames, [&](int i) {
        chart.Paint(bitmap.GetHdc(), client, POINT{100 + 7 * (i + 1), 400});
    });
    const double resized = MillisecondsPerFrame(frames, [&](int i) {
        chart.SetMargins({80, 50, 70 + (i & 1), 40});  // the plot changes: every value mapped again
        chart.Paint(bitmap.GetHdc(), client, POINT{600, 400});
    });
    printf("chart paint of %d values: Polyline %.1f ms per frame\n", kValues, polyline);
    printf("chart paint of %d values: repaint on mouse move %.1f ms per frame, ratio %.2f\n", kValues, mouseMove,
           mouseMove / polyline);
    printf("chart paint of %d values: repaint after resize %.1f ms per frame, ratio %.2f\n", kValues, resized,
           resized / polyline);

    // The same repaint on a mouse move through the chart's own window (its off-screen buffer and the
    // copy to the screen) against the paint into a bitmap of the window's size (needs a display).
    chart.SetMargins({80, 50, 70, 40});
    const RECT screen = {0, 0, kWidth, kHeight};
    if (chart.Create(&screen, nullptr, 0, WS_POPUP | WS_VISIBLE)) {
        HWND window = chart.GetHwnd();
        const RECT windowClient = chart.GetClientRect();
        const double intoBitmap = MillisecondsPerFrame(frames, [&](int i) {
            chart.Paint(bitmap.GetHdc(), windowClient, POINT{100 + 7 * (i + 1), 400});
        });
        const double throughWindow = MillisecondsPerFrame(frames, [&](int) {
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        });
        printf("chart paint of %d values: repaint of the window %.1f ms per frame, ratio %.2f to the paint into a "
               "bitmap\n",
               kValues, throughWindow, throughWindow / intoBitmap);
        // The buffer alone over the window: made for each paint, as before the window kept one, or kept.
        CPaintBuffer kept;
        const SIZE size = {windowClient.right - windowClient.left, windowClient.bottom - windowClient.top};
        CScopedWindowDC dc(window);
        const double madeEachTime = MillisecondsPerFrame(frames, [&](int) { CDoubleBufferDC buffer(dc); });
        const double keptBuffer = MillisecondsPerFrame(frames, [&](int) { CDoubleBufferDC buffer(dc, kept, size); });
        printf("off-screen buffer of %dx%d over the window: made for each paint %.3f ms, kept %.3f ms, ratio %.2f\n",
               static_cast<int>(size.cx), static_cast<int>(size.cy), madeEachTime, keptBuffer,
               keptBuffer / madeEachTime);
        chart.DestroyWindow();
    } else {
        printf("chart paint of %d values: no window (no display), its repaint not measured\n", kValues);
    }

    CKLXChartWnd plainAxis, indexAxis;
    FillLabelledChart(plainAxis, 0);
    FillLabelledChart(indexAxis, 1);
    const double plainAxisPaint = MillisecondsPerFrame(frames, [&](int i) {
        plainAxis.Paint(bitmap.GetHdc(), client, POINT{100 + 7 * (i + 1), 400});
    });
    const double indexAxisPaint = MillisecondsPerFrame(frames, [&](int i) {
        indexAxis.Paint(bitmap.GetHdc(), client, POINT{100 + 7 * (i + 1), 400});
    });
    printf("chart paint of %d labelled values: plain X axis %.1f ms per frame\n", kIndexValues,
           plainAxisPaint);
    printf("chart paint of %d labelled values: index X axis %.1f ms per frame, ratio %.2f (goal <= 2)\n",
           kIndexValues, indexAxisPaint, indexAxisPaint / plainAxisPaint);
    CKLXGraph::Release(1);
    return 0;
}
