/*
 * Stands in for a chart's data source during a test. Drawing, layer and tooltip calls become short
 * strings in one list, so a test can compare the order of a whole paint at once, while mouse and
 * command events are kept as structures with their values. Answers come from two optional
 * callbacks and a tooltip text, and without a callback the answer is 0. A resize returns 0 and
 * leaves no entry.
 */
#pragma once
// A chart data interface that records every call and answers as a test tells it.
#include "Core/Graph/KLXChart.h"
#include <functional>
#include <string>
#include <vector>

namespace uitest {

struct ChartEvent {
    int message = 0;
    float x = 0, y = 0;
    bool hasPoint = false;
    KlxChartMousePoint point;
    int extra = 0;
};

class FakeChartData : public CKLXChartDataInterface {
public:
    int BeginLayer(int layer) override {
        calls.push_back("Begin" + std::to_string(layer));
        return 0;
    }
    int EndLayer(int layer) override {
        calls.push_back("End" + std::to_string(layer));
        return 0;
    }
    int GetTipText(CKLXChartTrack* track, int index, float, float, CTxt* text) override {
        calls.push_back("Tip " + std::string(track ? static_cast<const char*>(track->name) : "") + " " +
                        std::to_string(index));
        // With an empty tipText the caller's text stays as it came in, which lets a test look at
        // the tooltip the chart writes itself.
        if (!tipText.empty()) *text = tipText.c_str();
        return 0;
    }
    int OnChartEvent(CKLXChart* chart, int message, float x, float y, KlxChartMousePoint* point, int extra) override {
        lastChart = chart;
        ChartEvent e;
        e.message = message;
        e.x = x;
        e.y = y;
        e.hasPoint = point != nullptr;
        // The point is copied, so a test can still read it after the call has returned. Without
        // one, hasPoint is false and the point means nothing.
        if (point) e.point = *point;
        e.extra = extra;
        events.push_back(e);
        return 0;
    }
    int DrawValue(CKLXChartTrack* track, int index, KlxColorRef* colour, float, float, int, int, int* drawFlag,
                  KlxDrawContext* dc) override {
        const std::string name = track ? static_cast<const char*>(track->name) : "";
        if (index == KLX_CHART_DRAW_FRAME) {
            frameColour = colour;
            frameHadContext = dc != nullptr;
            calls.push_back("Frame");
            return 0;
        }
        if (index == KLX_CHART_DRAW_TRACK) {
            // A pointer that is not null changes the string, so an expected plain "Track Equity"
            // also checks that neither a colour nor a draw flag was passed.
            calls.push_back("Track " + name + (colour || drawFlag ? " with pointers" : ""));
            return trackAnswer ? trackAnswer(name) : 0;
        }
        calls.push_back("Value " + name + " " + std::to_string(index));
        return valueAnswer ? valueAnswer(name, index, colour, drawFlag) : 0;
    }
    int OnResize(int) override { return 0; }

    std::vector<std::string> calls;
    std::vector<ChartEvent> events;
    std::string tipText;
    std::function<int(const std::string& track)> trackAnswer;
    std::function<int(const std::string& track, int index, KlxColorRef* colour, int* drawFlag)> valueAnswer;
    KlxColorRef* frameColour = nullptr;
    bool frameHadContext = false;
    CKLXChart* lastChart = nullptr;
};

}  // namespace uitest
