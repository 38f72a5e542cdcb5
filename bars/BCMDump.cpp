// The debug dump of a manager: its bars, or the tick records of the bar in progress, with the
// outputs of every data track, as a text table in the folder [KLXTRD] Base.
#include <string>

#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/SafePath.h"
#include "bars/BCM.h"
#include "bars/BarCalc.h"

namespace {
const char kDefaultBase[] = "C:/Database/QVD";
// The widths match the row formats further down: five columns of 10, then 12 for the setups and 6
// for the active one. Change both together.
const char kBarColumns[] = "Open      |High      |Low       |Close     |Vol       |Setups      |Active|";
}  // namespace

// Writes the table of tick records (ticks 1) or of completed bars. The result is 0 in every case,
// also when there are no rows and no file is written; how the save went appears only in the trace.
int CBCM::SaveBarData(int ticks, int columns) {
    const CBCMBarList& rows = ticks == 1 ? m_builder.m_ticks : m_bars;
    if (rows.GetSize() == 0) return 0;

    if (m_dumpFolder.IsEmpty()) {
        // Read once per manager: the tick path dumps at every new bar.
        IniDefaultTxt("KLXTRD", "Base", kDefaultBase, 0);
        IniReadTxt("KLXTRD", "Base", kDefaultBase, m_dumpFolder);
    }
    CTxt interval;
    GetIntervalName(&interval, 1);
    const char* symbol = GetSymbol();
    // The symbol is the user's; only its file name is masked (every character a file name
    // cannot hold, not just a colon).
    std::string name;
    MaskPathComponent(symbol, name);
    CTxt path;
    // Only a second or later data stream carries its number, which keeps streams of one symbol and
    // interval in separate files: symbol XYZ at 5 minutes as data 2 goes to Bars_XYZ_5Min_2.txt.
    if (m_dataNo > 1)
        path.Format("%s/Bars_%s_%s_%d.txt", static_cast<const char*>(m_dumpFolder), name.c_str(),
                    static_cast<const char*>(interval), m_dataNo);
    else
        path.Format("%s/Bars_%s_%s.txt", static_cast<const char*>(m_dumpFolder), name.c_str(),
                    static_cast<const char*>(interval));
    if (ticks == 1) path.AddToFn("Ticks", 0);

    const int decimals = Settings().m_decimals;
    CTxtArray lines;
    CTxt line, cell;
    line.Format(ticks == 1 ? "Symbol  |Interval|Date      |Time    |Tick      |BarNbr|%s"
                           : "Symbol  |Interval|Date      |Time    |BarNbr|%s",
                columns == 1 ? kBarColumns : "");
    // Taken before the track columns are added, so the second head line can be indented by this
    // much and its labels stand under the names.
    const int headLength = line.GetLength();
    for (int i = 0; i < m_valueNames.GetSize(); ++i) {
        const char* head = m_valueNames.GetAtTxt(i);
        cell.Format("%-12.12s|", head ? head : "");
        line += cell;
    }
    lines.Add(line);
    line.FillChar(' ', headLength);
    for (int i = 0; i < m_valueNames.GetSize(); ++i) {
        CTxt head;
        // The third value name of data stream 1 is labelled D1/3.
        head.Format("D%d/%d", m_dataNo, i + 1);
        cell.Format("%-12.12s|", static_cast<const char*>(head));
        line += cell;
    }
    lines.Add(line);

    CTxt when, setups, number;
    for (int r = 0; r < rows.GetSize(); ++r) {
        const CBCMBar* row = rows[r];
        const CBarMgrData& b = row->bar;
        b.dt.GetTxt(when, 19);
        line.Format("%-8.8s|%-8.8s|%s|", symbol, static_cast<const char*>(interval),
                    static_cast<const char*>(when));
        if (ticks == 1) {
            // The Tick column shows the last value slot of the record. A record without slots asks
            // for slot -1 and prints EMPTY_VALUE.
            cell.Format("%10.*f|", decimals, static_cast<double>(row->GetValue(row->values.GetSize() - 1)));
            line += cell;
        }
        // The first tick row prints barNo / 1000 and a star: 12003 becomes "   12*". Five digits
        // and the star fill the same six characters as the plain number in the other rows.
        const int32_t barNo = b.barNo;
        if (ticks == 1 && r == 0)
            cell.Format("%5d*|", barNo / 1000);
        else
            cell.Format("%6d|", barNo);
        line += cell;
        if (columns == 1) {
            const float o = b.open, h = b.high, l = b.low, c = b.close, v = b.volume;
            cell.Format("%10.*f|%10.*f|%10.*f|%10.*f|%10.0f|", decimals, static_cast<double>(o), decimals,
                        static_cast<double>(h), decimals, static_cast<double>(l), decimals,
                        static_cast<double>(c), static_cast<double>(v));
            line += cell;
            setups.MakeEmpty();
            for (int i = 0; i < row->setups.GetSize(); ++i) {
                // Setups 3 and 7 become "3+7"; the cell format below cuts a longer list at 12
                // characters to hold the column width.
                number.Format(i ? "+%d" : "%d", row->setups.GetAt(i));
                setups += number;
            }
            cell.Format("%-12.12s|%6d|", static_cast<const char*>(setups), row->activeSetup);
            line += cell;
        }
        // Cells follow the order of the tracks while the heads follow m_valueNames, so the two
        // lists must be filled in the same order for the columns to line up.
        for (int t = 0; t < m_tracks.GetSize(); ++t) {
            m_tracks[t]->GetCells(row, &cell);
            line += cell;
        }
        lines.Add(line);
    }
    // The closing lines give the number of values each track remembers, so they are written only
    // when ticks are recorded and track outputs are cached.
    if (ticks == 1 && m_recordTicks == 1 && m_cacheValues == 1) {
        CTxt trackName;
        for (int t = 0; t < m_tracks.GetSize(); ++t) {
            const CBarCalc* track = m_tracks[t];
            track->GetName(&trackName);
            line.Format("    Track#%02d: %4d Values %s(%s)", t + 1, track->GetValCount(),
                        static_cast<const char*>(trackName), static_cast<const char*>(track->m_suffix));
            LOGTRACE("KLXTRD", 1, "%s", static_cast<const char*>(line));
            lines.Add(line);
        }
    }

    // A tick dump is added to the file once the bar in progress has a number above 2; before that,
    // and for every bar dump, the append flag is 0.
    const int append = ticks == 1 && m_builder.m_bar.bar.barNo > 2 ? 1 : 0;
    CTxt msg;
    lines.SaveToFile(path, msg, 0, append);
    if (ticks == 1) {
        // The trace describes the bar in progress held by the builder, not the last row written.
        const CKLXDateTime& t = m_builder.m_bar.bar.dt;
        LOGTRACE("KLXTRD", 1, "Saved to %s (%s) Bar=%5d/%04d-%02d-%02d %02d:%02d:%02d/%5d Ticks",
                 static_cast<const char*>(path), static_cast<const char*>(msg), m_builder.m_bar.bar.barNo,
                 t.GetYear(), t.month, t.day, t.hour, t.minute, t.second, m_builder.m_tickCount);
    } else {
        LOGTRACE("KLXTRD", 1, "Saved Bar Data      to %s (%s)", static_cast<const char*>(path),
                 static_cast<const char*>(msg));
    }
    return 0;
}
