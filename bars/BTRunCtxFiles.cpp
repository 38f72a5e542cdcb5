// The run context's walk-forward files: their paths and the definition file.
#include <string>

#include "Core/FileSys.h"
#include "Core/FileUtil.h"
#include "Core/SafePath.h"
#include "bars/BCM.h"
#include "bars/BTRunCtx.h"

// Builds root/strategy/symbol/file. Because out is emptied first, each early return of 0 leaves it
// empty. The two kinds differ only in the extension, so the definition and its event file lie side
// by side under one name.
int CBTRunCtx::GetWFODefPath(char kind, CTxt& out) {
    out.Empty();
    const char* ext = kind == 'H' ? "vntr1" : kind == 'E' ? "vntr2" : nullptr;
    if (!ext || !m_mgr) return 0;
    // Strategy and symbol are the user's names: masked here, where they become folders.
    std::string strategy, symbol, name;
    if (MaskPathComponent(m_strategy, strategy) < 0) return 0;
    if (m_multiSymbol)
        symbol = "MULTI";
    else if (MaskPathComponent(m_mgr->GetSymbol(), symbol) < 0)
        return 0;
    CTxt interval, stamp;
    m_mgr->GetIntervalName(&interval, 2);
    // Without the time stamp this part of the name stays empty, so a later run with the same
    // strategy, symbol, interval, prefix and suffix gets the same path.
    if (m_timeStamped) m_runStart.GetTxt(stamp, 10);
    std::string file = m_prefix ? "P_" : "";
    file += std::string(static_cast<const char*>(interval)) + "_" + static_cast<const char*>(stamp) +
            static_cast<const char*>(m_nameSuffix) + "." + ext;
    MaskPathComponent(file.c_str(), name);
    const std::string path = WFORoot(WFORunDrive()) + "/" + strategy + "/" + symbol + "/" + name;
    MakeDirs(path.c_str(), 1);
    out = path.c_str();
    return out.GetLength();
}

// Sorts the inputs by whether they vary: two or more values put an input into m_listed and the
// names line, while a single value puts it on the FIXED line if its number is 10 or more. A text
// input with such a number gets its values written there even when it is listed. FillEventInputs
// walks the same lists in the same order, so names and record values match by position.
void CBTRunCtx::ListInputs(CWFODefHeader& h) {
    m_listed.RemoveAll();
    for (int i = 0; i < m_inputs.GetSize(); ++i) {
        CStratInputs* input = m_inputs[i];
        const int count = input->GetCount();
        if (count < 2 || input->m_textInput) {
            if (input->m_number >= 10) {
                if (h.fixedLine.empty()) h.fixedLine = "FIXED|";
                if (input != m_alwaysListed) {
                    CTxt entry;
                    if (input->m_textInput) {
                        // "Mode (1)=Fast (2)=Slow": every '|' of the values text numbers the next value.
                        h.fixedLine += std::string(static_cast<const char*>(input->m_name)) + " (1)=";
                        int number = 1;
                        // A null values text adds nothing after the " (1)=" label.
                        for (const char* c = input->m_valuesTxt; c && *c; ++c) {
                            if (*c != '|') {
                                h.fixedLine += *c;
                                continue;
                            }
                            entry.Format(" (%d)=", ++number);
                            h.fixedLine += static_cast<const char*>(entry);
                        }
                        h.fixedLine += '\t';
                    } else {
                        entry.MakeValueTxt(input->GetValue(0), 2);
                        h.fixedLine += std::string(static_cast<const char*>(input->m_name)) + "=" +
                                       static_cast<const char*>(entry) + "\t";
                    }
                }
            }
        }
        if (count >= 2 || input == m_alwaysListed) {
            h.inputNames += std::string(static_cast<const char*>(input->m_name)) + "/";
            m_listed.Add(input);
        }
    }
    for (int i = 0; i < m_inputs2.GetSize(); ++i) {
        if (i == 0) h.inputNames += "*";
        h.inputNames += std::string(static_cast<const char*>(m_inputs2[i]->m_name)) + "/";
    }
    h.nNames = m_listed.GetSize() + m_inputs2.GetSize();
}

// Lines follow the manager's index order; an index without a bar writes no line.
void CBTRunCtx::WriteBars(CRamFile& file, CBCM& mgr) {
    const int n = mgr.GetSize(0);
    for (int i = 0; i < n; ++i) {
        const CBCMBar* bar = mgr.GetBar(i);
        if (!bar) continue;
        const CBarMgrData d = bar->bar;
        WFOWriteBarLine(file, d.dt, d.open, d.high, d.low, d.close, d.volume, static_cast<uint32_t>(d.barNo), 4);
    }
}

// Checks the input count and the path before touching a file, and opens both files before writing
// the first line, so a failed open cannot leave a half-written definition. On success the
// definition is closed here, while the event file stays open for WriteEvent.
int CBTRunCtx::WriteWFODef(CTxt& msg, int withBars) {
    if (m_noFiles) return 0;
    if (!m_mgr) {
        msg = "WriteWFODef: no bar manager (StartRun first)";
        return kDefFileFailed;
    }
    CWFODefHeader h;
    ListInputs(h);
    if (h.nNames > WFO_MAX_INPUTS) {
        msg.Format("WriteWFODef: %d strategy inputs, an event record holds at most %d", h.nNames,
                   WFO_MAX_INPUTS);
        // The refused list is emptied so that later event records cannot draw on it.
        m_listed.RemoveAll();
        return kTooManyInputs;
    }
    if (GetWFODefPath('H', m_defPath) == 0) {
        msg.Format("WriteWFODef: no run file path (symbol \"%s\", strategy \"%s\")",
                   m_multiSymbol ? "MULTI" : m_mgr->GetSymbol(), static_cast<const char*>(m_strategy));
        return kDefFileFailed;
    }
    CRamFile def;
    if (def.OpenRF(m_defPath, msg, 0, 0) < 0) return kDefFileFailed;
    GetWFODefPath('E', m_eventPath);
    if (m_eventFile.OpenRF(m_eventPath, msg, 0, 0) < 0) {
        // Nothing was written to the definition yet: leave no empty one behind.
        def.Reset();
        OsRemoveFile(m_defPath);
        return kEventFileFailed;
    }

    // The paths above were built from m_mgr, but the symbol, costs, interval and bars written
    // below come from the owned manager when there is one.
    CBCM& mgr = m_ownedMgr ? *m_ownedMgr : *m_mgr;
    h.symbol = mgr.GetSymbol();
    h.strategy = static_cast<const char*>(m_strategy);
    h.startDate = m_runStart.GetDate(0);
    h.startTime = m_runStart.GetTime();
    h.line6 = 1;
    h.costs = mgr.m_costA + mgr.m_costB;
    h.minMove = mgr.m_minMove;
    h.pointValue = mgr.m_pointValue;
    h.barType = mgr.m_intervalType;
    h.interval = mgr.m_interval;
    std::string stem(static_cast<const char*>(m_defPath));
    // The dot and the extension are six characters: ".../P_5_A.vntr1" leaves ".../P_5_A", and the
    // run name is what follows the last slash, "P_5_A".
    stem.erase(stem.size() - 6);  // ".vntr1"
    h.path = stem;
    h.runName = stem.substr(stem.find_last_of('/') + 1);
    CTxt flags;
    // Prefix 1 gives "1,,4".
    flags.Format("%d,,4", m_prefix);
    h.flags = static_cast<const char*>(flags);
    WFOWriteDefHeader(def, h);
    if (withBars == 1 && !m_multiSymbol) WriteBars(def, mgr);
    if (def.Close('R') < 0) {
        msg.Format("Cannot write %s", static_cast<const char*>(m_defPath));
        return kDefFileFailed;
    }
    return 0;
}
