/*
 * Takes one bar of a strategy run from the platform and hands it to a recorder. KLX_BT reads the
 * values from a platform array and KLX_BTMC from 27 float pointers; both arrange them as a
 * BTBarRecord, check the input count and then read the inputs. KLX_BT calls the recorder directly,
 * while KLX_BTMC goes through KLX_BTEvtMC. The KLX_BTEvt entries copy everything they get by
 * pointer before recording. A stage number advances with the work, so that a crash line tells how
 * far the call came.
 */
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backtest/BtRecorderCommon.h"
#include "backtest/ELCalls.h"
#include "backtest/FaultGuard.h"
#include "backtest/BtRecorderPerm.h"
#include "backtest/BtRecorderTS.h"
#include "backtest/KLX_BT.h"

namespace {

void Check(KlxHResult status, const KlxGuid& iid) { ELCheck(status, iid); }

ELArray* LookUpArray(ELObject* el, const char* name) { return ELLookUpArray(el, name); }

// Selecting and reading are two platform calls, each with a stage of its own. A stage argument of
// 0 leaves the current stage alone, for a caller that counts by itself.
float ReadElement(ELArray* array, int index, int& stage, int selectStage, int readStage) {
    if (selectStage) stage = selectStage;
    ELCheck(OnPlatform([&] { return array->SelectElement(0, index); }), IID_ELArray);
    if (readStage) stage = readStage;
    KlxVariant v;
    ELCheck(OnPlatform([&] { return array->GetValue(0, &v); }), IID_ELArray);
    return ELVariantFloat(v);
}

// The state a crash line reports.
struct CrashInfo {
    // Bar, date and time stay 0 until Remember() has run, so zeros in a crash line mean that the
    // values had not been collected yet.
    int stage = 0;
    int bar = 0;
    int64_t date = 0;  // YYYYMMDD and HHMMSS of the platform's values, which may be anything
    int64_t time = 0;
};

void LogCrash(const CrashInfo& c, const char* what) {
    LOGTRACE("KLX_BT", 0, "CRASH ERROR1 Stage=%d, Bar #%6d, Date=%08" PRId64 ", Time%06" PRId64, c.stage, c.bar,
             c.date, c.time);
    if (what) LOGTRACE("KLX_BT", 0, "CRASH ERROR1 Cause: %s", what);
    LOGTRACE("*FLUSH", 0, "Saving Logfile...");
}

// Inside a catch block: the crash lines with the cause of what was caught.
void LogCaughtCrash(const CrashInfo& crash) {
    try {
        // Throwing again lets one function sort the exception by type for both entries. It works
        // only while an exception is being handled; called elsewhere, it would end the process.
        throw;
    } catch (const CBtFault& fault) {
        LogCrash(crash, fault.what);
    } catch (const CBtComError& error) {
        char cause[64];
        snprintf(cause, sizeof cause, "platform status 0x%08X", static_cast<unsigned>(error.status));
        LogCrash(crash, cause);
    } catch (const CBtPlatformFault& fault) {
        char cause[96];
        snprintf(cause, sizeof cause, "processor fault 0x%08X in a call of the platform's objects",
                 static_cast<unsigned>(fault.code));
        LogCrash(crash, cause);
    } catch (...) {
        LogCrash(crash, nullptr);
    }
}

// Yields 0 when the array will do, otherwise a code that the entries return negated. Problems are
// reported through fnSendBTError.
int CheckArray(ELObject* el, ELArray* array, const char* name, int minSize) {
    return ELCheckArray(el, array, name, minSize, fnSendBTError);
}

// Values 0..26 of the strategy into the record: 0 the input count, 1..14 entries 0..13, 15 the run
// kind, 16..25 entries 14..23, 26 entry 25.
void StoreValues(const float* values, BTBarRecord& rec, int& nInputs, int& runKind) {
    // The count and the run kind are not record entries, hence the shifts: value 14 goes to entry
    // 13, value 16 to entry 14 (the date). Entry 24, the platform number, is not among the values,
    // so each entry function sets it afterwards.
    nInputs = BtToInt(values[0]);
    for (int i = 1; i <= 14; ++i) rec.v[i - 1] = values[i];
    runKind = BtToInt(values[15]);
    for (int i = 16; i <= 25; ++i) rec.v[i - 2] = values[i];
    rec.v[BT_REVERSAL_EXIT] = values[26];
}

void Remember(CrashInfo& c, const BTBarRecord& rec) {
    c.bar = BtToInt(rec.v[BT_BAR_NUMBER]);
    c.date = BtPlatformDate(BtToInt(rec.v[BT_DATE]));
    c.time = BtPlatformTime(BtToInt(rec.v[BT_TIME]));
}

bool TooManyInputs(int nInputs) {
    // This must pass before ReadInputs, whose target array has room for BT_MAX_INPUTS + 1 floats.
    // 99 inputs are accepted, 100 or -1 are not.
    if (nInputs > BT_MAX_INPUTS) {
        LOGTRACE("VNTRMgr", 0, "Maximum Input Limit exceeded (Max %d Inputs)", BT_MAX_INPUTS);
        return true;
    }
    if (nInputs < 0) {
        LOGTRACE("VNTRMgr", 0, "Negative Input Count %d", nInputs);
        return true;
    }
    return false;
}

// Reports a missing member or array to the platform; the export's result is the code negated.
int Refuse(ELObject* el, int code, const char* text) {
    // The platform gets the positive code, the caller the negative: code 2 returns -2.
    fnSendBTError(el, code, text, nullptr);
    return -code;
}

std::string FaultText(uint32_t code) {
    char text[80];
    snprintf(text, sizeof text, "processor fault 0x%08X while reading the caller's values",
             static_cast<unsigned>(code));
    return text;
}

// The caller's three texts into copies of our own; false after the crash line when one is unreadable.
bool CopyTexts(CBtText* texts, const char* a, const char* b, const char* c, const CrashInfo& crash) {
    uint32_t fault = 0;
    // The guard turns an unreadable pointer into a crash line and a false result. From here on the
    // entries use the copies, not the caller's pointers.
    if (BtGuarded(
            [&] {
                texts[0].CopyFrom(a);
                texts[1].CopyFrom(b);
                texts[2].CopyFrom(c);
            },
            &fault)) {
        return true;
    }
    LogCrash(crash, FaultText(fault).c_str());
    return false;
}

int ReadInputs(ELArray* inputs, int nInputs, float* values, int& stage) {
    // Input 4 is selected at stage 405 and read at stage 505. With at most 99 inputs the two
    // ranges end at 499 and 599 and never overlap. A failure leaves by exception; the returned 0
    // carries no information.
    for (int j = 0; j < nInputs; ++j) values[j] = ReadElement(inputs, j, stage, 401 + j, 501 + j);
    return 0;
}

}  // namespace

void fnSendBTError(ELObject* el, int code, const char* text, const char* detail) {
    // A null text is replaced before formatting, because %s must not be given a null pointer.
    LOGTRACE("VNTRMGr", 0, "fnSendBTError: Error %d (%s, %s)", code, text ? text : "(null)",
             detail ? detail : "(null)");
    ELRaiseError(el, code, text, detail, ELErrorTexts{"Brelvo Backtest Manager", "KLX_BT.DLL Error#"});
}

extern "C" int KLX_EXPORT_CC KLX_BT(const char* symbolArg, const char* strategyArg, const char* inputNamesArg,
                                    ELObject* el) {
    BtSetPlatformTag('T');
    CrashInfo crash;
    crash.stage = 101;
    CBtText texts[3];
    if (!CopyTexts(texts, symbolArg, strategyArg, inputNamesArg, crash)) return -1;
    const char* symbol = texts[0].Get();
    const char* strategy = texts[1].Get();
    const char* inputNames = texts[2].Get();
    try {
        // Thrown inside the try block, so a missing object gets a crash line with its cause and
        // the result -1.
        if (!el) throw CBtFault{"platform object missing"};
        ComRef<ELDateSeries> dates;
        ComRef<ELSeries> upTicks, downTicks;
        ComRef<ELPlatform> platform;
        // The date and tick series are fetched only to make sure that they exist: a missing one
        // ends the call with its own code, and nothing below reads them.
        Check(OnPlatform([&] { return el->GetDateSeries(EL_DATA_INDEX, dates.Out()); }), IID_ELObject);
        if (!dates.Get()) return Refuse(el, 2, "Date Missing");
        Check(OnPlatform([&] { return el->GetUpTicks(EL_DATA_INDEX, upTicks.Out()); }), IID_ELObject);
        if (!upTicks.Get()) return Refuse(el, 3, "UpTicks missing");
        Check(OnPlatform([&] { return el->GetDownTicks(EL_DATA_INDEX, downTicks.Out()); }), IID_ELObject);
        if (!downTicks.Get()) return Refuse(el, 4, "DownTicks missing");
        Check(OnPlatform([&] { return el->GetPlatform(platform.Out()); }), IID_ELObject);
        if (!platform.Get()) return Refuse(el, 5, "Platform missing");
        int32_t platformNumber = 0;
        Check(OnPlatform([&] { return platform->GetNumber(&platformNumber); }), IID_ELPlatform);

        // The texts are checked after the platform's objects, so a missing object is reported
        // first.
        if (!symbol) return -2;
        if (!strategy) return -3;

        crash.stage = 102;
        ComRef<ELArray> inputArray;
        *inputArray.Out() = LookUpArray(el, "arrKLXBTInp");
        // Room for all 99 inputs is demanded here, before the count in use is known.
        if (int code = CheckArray(el, inputArray.Get(), "arrKLXBTInp", BT_MAX_INPUTS)) return -code;
        crash.stage = 103;
        ComRef<ELArray> valueArray;
        *valueArray.Out() = LookUpArray(el, "arrKLXBTVal");
        if (int code = CheckArray(el, valueArray.Get(), "arrKLXBTVal", 30)) return -code;

        crash.stage = 200;
        float values[30] = {};
        for (int i = 0; i < 30; ++i) {
            values[i] = ReadElement(valueArray.Get(), i, crash.stage, 0, 0);
            // The stage is moved on after each read, so a failure at element 4 is logged as stage
            // 204, and 230 means that all 30 were read.
            crash.stage = 201 + i;
        }
        BTBarRecord rec = {};
        int nInputs = 0, runKind = 0;
        StoreValues(values, rec, nInputs, runKind);
        // This has to follow StoreValues(), which leaves the entry at 0.
        rec.v[BT_PLATFORM_NUMBER] = static_cast<float>(platformNumber);
        Remember(crash, rec);

        crash.stage = 301;
        // Returning here leaves the inputs unread and nothing recorded for the bar.
        if (TooManyInputs(nInputs)) return -2;
        float inputs[BT_MAX_INPUTS + 1] = {};
        ReadInputs(inputArray.Get(), nInputs, inputs, crash.stage);

        crash.stage = 901;
        // The recorder makes the symbol's folder name (the one masking of names from data).
        const int result = BtRecordPerm(BtPermRecorder::TradeStation95, symbol, strategy, inputNames, runKind,
                                        nInputs, inputs, rec.v);
        crash.stage = 1001;
        return result;
    } catch (...) {
        LogCaughtCrash(crash);
    }
    return -1;
}

extern "C" int KLX_EXPORT_CC KLX_BTMC(const char* symbolArg, const char* strategyArg,
                                      const char* inputNamesArg, ELObject* el, float* v0, float* v1,
                                      float* v2, float* v3, float* v4, float* v5, float* v6, float* v7,
                                      float* v8, float* v9, float* v10, float* v11, float* v12, float* v13,
                                      float* v14, float* v15, float* v16, float* v17, float* v18, float* v19,
                                      float* v20, float* v21, float* v22, float* v23, float* v24, float* v25,
                                      float* v26) {
    BtSetPlatformTag('M');
    CrashInfo crash;
    crash.stage = 101;
    CBtText texts[3];
    if (!CopyTexts(texts, symbolArg, strategyArg, inputNamesArg, crash)) return -1;
    const char* symbol = texts[0].Get();
    const char* strategy = texts[1].Get();
    const char* inputNames = texts[2].Get();
    try {
        if (!symbol) return -2;
        if (!strategy) return -3;
        crash.stage = 102;
        if (!el) throw CBtFault{"platform object missing"};
        ComRef<ELArray> inputArray;
        *inputArray.Out() = LookUpArray(el, "arrKLXBTInp");
        // Only the array's presence is checked in this entry, not its size as in KLX_BT.
        if (!inputArray.Get()) return Refuse(el, 6, "arrKLXBTInp missing");

        float* const pointers[27] = {v0,  v1,  v2,  v3,  v4,  v5,  v6,  v7,  v8,  v9,  v10, v11, v12, v13,
                                     v14, v15, v16, v17, v18, v19, v20, v21, v22, v23, v24, v25, v26};
        // Null pointers are sorted out first, which gives them a cause of their own in the log;
        // the guard below is for pointers that are set but cannot be read.
        for (float* p : pointers) {
            if (!p) throw CBtFault{"value pointer missing"};
        }
        float values[27] = {};
        uint32_t fault = 0;
        if (!BtGuarded(
                [&] {
                    for (int i = 0; i < 27; ++i) values[i] = *pointers[i];
                },
                &fault)) {
            LogCrash(crash, FaultText(fault).c_str());
            return -1;
        }
        BTBarRecord rec = {};
        int nInputs = 0, runKind = 0;
        StoreValues(values, rec, nInputs, runKind);
        rec.v[BT_PLATFORM_NUMBER] = 0;
        Remember(crash, rec);

        crash.stage = 301;
        if (TooManyInputs(nInputs)) return -2;
        float inputs[BT_MAX_INPUTS + 1] = {};
        ReadInputs(inputArray.Get(), nInputs, inputs, crash.stage);

        crash.stage = 901;
        // The exported recorder entry copies these arguments once more and handles its own
        // exceptions, so a recorder failure comes back as BT_ERR_FAULT and not as the -1 below.
        const int result = KLX_BTEvtMC(symbol, strategy, inputNames, runKind, nInputs, inputs, rec.v);
        crash.stage = 1001;
        return result;
    } catch (...) {
        LogCaughtCrash(crash);
    }
    return -1;
}

namespace {

// Used where no bar or date is at hand: the line names the entry and the cause only. Its result is
// what the recorder entries return on failure.
int RecorderCrash(const char* name, const char* what) {
    LOGTRACE("KLX_BT", 0, "CRASH ERROR %s: %s", name, what ? what : "unknown exception");
    LOGTRACE("*FLUSH", 0, "Saving Logfile...");
    return BT_ERR_FAULT;
}

// What a recorder call hands over by pointer, copied before the recorder works on it.
struct CRecorderArgs {
    CBtText symbol, strategy, inputNames;
    float inputs[BT_MAX_INPUTS] = {};
    // Null when the caller passed null, otherwise the copy above. The recorder can thus tell
    // absent inputs from inputs that are all zero.
    const float* inputsGiven = nullptr;
    float record[BT_RECORD_SIZE] = {};
    const float* recordGiven = nullptr;

    bool CopyIn(const char* name, const char* s, const char* st, const char* names, int nInputs,
                const float* in, const float* rec) {
        uint32_t fault = 0;
        const bool copied = BtGuarded(
            [&] {
                symbol.CopyFrom(s);
                strategy.CopyFrom(st);
                inputNames.CopyFrom(names);
                // The bound is the size of the copy. A count outside 1 to 99 copies nothing, and
                // the recorder still receives the count as given.
                if (in && nInputs > 0 && nInputs <= BT_MAX_INPUTS)
                    memcpy(inputs, in, sizeof(float) * nInputs);
                if (rec) memcpy(record, rec, sizeof record);
            },
            &fault);
        if (!copied) RecorderCrash(name, FaultText(fault).c_str());
        // These point into this same object, so it must not be copied or moved once filled, and
        // must outlive the recorder call.
        inputsGiven = in ? inputs : nullptr;
        recordGiven = rec ? record : nullptr;
        return copied;
    }
};

}  // namespace

extern "C" int KLX_EXPORT_CC KLX_BTEvtTS(const char* symbol, const char* strategy, const char* inputNames,
                                         int runKind, int nInputs, const float* inputs, const float* record) {
    try {
        CRecorderArgs a;
        if (!a.CopyIn("KLX_BTEvtTS", symbol, strategy, inputNames, nInputs, inputs, record))
            return BT_ERR_FAULT;
        return BtRecordTS(a.symbol.Get(), a.strategy.Get(), a.inputNames.Get(), runKind, nInputs,
                          a.inputsGiven, a.recordGiven);
    } catch (const CBtFault& fault) {
        return RecorderCrash("KLX_BTEvtTS", fault.what);
    } catch (...) {
        return RecorderCrash("KLX_BTEvtTS", nullptr);
    }
}

extern "C" int KLX_EXPORT_CC KLX_BTEvtMC(const char* symbol, const char* strategy, const char* inputNames,
                                         int runKind, int nInputs, const float* inputs, const float* record) {
    try {
        CRecorderArgs a;
        if (!a.CopyIn("KLX_BTEvtMC", symbol, strategy, inputNames, nInputs, inputs, record))
            return BT_ERR_FAULT;
        return BtRecordPerm(BtPermRecorder::MultiCharts, a.symbol.Get(), a.strategy.Get(), a.inputNames.Get(),
                            runKind, nInputs, a.inputsGiven, a.recordGiven);
    } catch (const CBtFault& fault) {
        return RecorderCrash("KLX_BTEvtMC", fault.what);
    } catch (...) {
        return RecorderCrash("KLX_BTEvtMC", nullptr);
    }
}

extern "C" int KLX_EXPORT_CC KLX_BTSetExit(float exitPrice) {
    BtSetPendingExitTS(exitPrice);
    return 0;
}
