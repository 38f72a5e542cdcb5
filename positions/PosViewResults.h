#pragma once
// Results of CPosSet::ShowView, and the one-shot commands the chart events hand to the program's
// windows.
namespace PosView {
enum : int {
    kNotFound = -1,        // no such position, group or group type; an export file not opened
    kNoChart = -2,         // "ShowPos" without a chart; a binary export's header not written
    kNoDailyBars = -3,     // the daily bars of the position's symbol could not be loaded
    kRecordNotWritten = -6,  // a binary export's record (or its completion) could not be written
    kTooMany = -8,         // more positions than [Vostrel] MaxPosShow
};
// Sent to every descendant of the main window after a chart gesture filtered or reopened the set:
// the tree and the view are built again.
constexpr int kRebuildCommand = 32781;
// Commands of the price chart's popup menu.
enum : int {
    kMenuBars20 = 64001,
    kMenuBars50 = 64002,
    kMenuBars100 = 64003,
    kMenuBars200 = 64004,
    kMenuTooltips = 64005,
    kMenuCandles = 64006,
    kMenuDates = 64007,
};
}  // namespace PosView
