/*
 * Stands in for the platform side of the extension interfaces, so a test can set up a bar, let the
 * library read it, and then inspect what was asked for, raised or left unreleased. Strategy is the
 * root: it owns the arrays, series, platform and error objects, and its getters lend them out with
 * one reference added per hand-out. Array values are read in two steps, first selecting an element
 * and then getting it. Errors also take two steps, since Register returns an identifier that Raise
 * takes. The objects belong to Strategy and not to their reference counts, so it must outlive
 * every pointer it has lent.
 */
#pragma once
// Fake TradeStation extension objects for the tests: a strategy object with named arrays, the date
// and tick series, the platform object and the run-time error object, implementing our declarations
// of the platform's interfaces. They count references and record the errors raised.
#include <map>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "backtest/ELPlatform.h"

namespace fake {

// Reference counting and the dispatch entries shared by every fake.
template <class Interface>
class Counted : public Interface {
public:
    // Starts at 1 for the owner's own reference, which Outstanding subtracts again.
    int refs = 1;
    KlxHResult KLX_COMCALL QueryInterface(const KlxGuid&, void** out) override {
        *out = nullptr;
        return KLX_E_NOTIMPL;
    }
    uint32_t KLX_COMCALL AddRef() override { return static_cast<uint32_t>(++refs); }
    // Only counts down and deletes nothing, because the fakes are members or held by unique_ptr.
    // One release too many leaves refs at 0, which Outstanding sees as -1.
    uint32_t KLX_COMCALL Release() override { return static_cast<uint32_t>(--refs); }
    KlxHResult KLX_COMCALL GetTypeInfoCount(uint32_t* count) override {
        *count = 0;
        return KLX_S_OK;
    }
    KlxHResult KLX_COMCALL GetTypeInfo(uint32_t, uint32_t, void**) override { return KLX_E_NOTIMPL; }
    KlxHResult KLX_COMCALL GetIDsOfNames(const KlxGuid&, char16_t**, uint32_t, uint32_t, int32_t*) override {
        return KLX_E_NOTIMPL;
    }
    KlxHResult KLX_COMCALL Invoke(int32_t, const KlxGuid&, uint32_t, uint16_t, void*, KlxVariant*, void*,
                                  uint32_t*) override {
        return KLX_E_NOTIMPL;
    }
};

// A list of variants read through a cursor. The dimension arguments are ignored, so the values are
// one flat row whatever dimensions says.
class Array : public Counted<ELArray> {
public:
    int dimensions = 1;
    std::vector<KlxVariant> values;
    int selected = -1;
    // The default -1 matches no read, because GetValue turns away a negative selection first.
    int failReadAt = -1;  // element whose read fails with a failure status
    int reads = 0;

    // Replaces the values but keeps the selection, failReadAt and the read count, so these carry
    // over from one bar to the next.
    void SetFloats(const std::vector<float>& v) {
        values.assign(v.size(), KlxVariant());
        for (size_t i = 0; i < v.size(); ++i) {
            values[i].vt = KLX_VT_R4;
            values[i].fltVal = v[i];
        }
    }
    KlxHResult KLX_COMCALL GetValue(int32_t, KlxVariant* value) override {
        // Counted before the checks, so failed reads are included.
        ++reads;
        if (selected < 0 || selected >= static_cast<int>(values.size())) return KLX_E_FAIL;
        if (selected == failReadAt) return KLX_E_FAIL;
        *value = values[static_cast<size_t>(selected)];
        // The assignment above copies only the string pointer. A new string gives the caller one
        // of its own, separate from the stored element.
        if (value->vt == KLX_VT_BSTR) value->bstrVal = KlxBstrAlloc(KlxBstrText(value->bstrVal).c_str());
        return KLX_S_OK;
    }
    KlxHResult KLX_COMCALL PutValue(int32_t, KlxVariant value) override {
        if (selected < 0 || selected >= static_cast<int>(values.size())) return KLX_E_FAIL;
        values[static_cast<size_t>(selected)] = value;
        return KLX_S_OK;
    }
    KlxHResult KLX_COMCALL GetDimensions(int32_t* count) override {
        *count = dimensions;
        return KLX_S_OK;
    }
    KlxHResult KLX_COMCALL SelectElement(int32_t, int32_t index) override {
        // Any index is accepted here; the range is checked at the read or write. With 30 values,
        // selecting 30 succeeds and the following GetValue fails.
        selected = index;
        return KLX_S_OK;
    }
    KlxHResult KLX_COMCALL GetDimensionSize(int32_t, int32_t* size) override {
        *size = static_cast<int32_t>(values.size());
        return KLX_S_OK;
    }
};

class Series : public Counted<ELSeries> {
public:
    double value = 0;
    KlxHResult KLX_COMCALL GetValue(int32_t, double* v) override {
        *v = value;
        return KLX_S_OK;
    }
};

class DateSeries : public Counted<ELDateSeries> {
public:
    int32_t year = 2024, month = 1, day = 2, hour = 9, minute = 30;
    // The comma expression stores the value first and then yields the status as the return value.
    KlxHResult KLX_COMCALL GetYear(int32_t, int32_t* v) override { return *v = year, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetMonth(int32_t, int32_t* v) override { return *v = month, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetDay(int32_t, int32_t* v) override { return *v = day, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetHour(int32_t, int32_t* v) override { return *v = hour, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetMinute(int32_t, int32_t* v) override { return *v = minute, KLX_S_OK; }
};

class Platform : public Counted<ELPlatform> {
public:
    int32_t number = 0;
    KlxHResult KLX_COMCALL GetNumber(int32_t* v) override { return *v = number, KLX_S_OK; }
};

struct RaisedError {
    std::string source, shortDescription, product, message, longDescription, message2;
    // Differs from 0 until Register copies the record's field, so a 0 found here came from the
    // caller.
    int zero = -1;
    int code = 0;
};

class RunTimeErrors : public Counted<ELRunTimeErrors> {
public:
    std::vector<RaisedError> registered;
    std::vector<int> raised;  // identifiers in the order raised
    std::function<void()> onRaise;  // what the platform does inside Raise (a platform that unwinds)
    KlxHResult KLX_COMCALL Register(ELErrorRecord* r, int32_t* id) override {
        RaisedError e;
        e.source = KlxBstrText(r->source);
        e.shortDescription = KlxBstrText(r->shortDescription);
        e.product = KlxBstrText(r->product);
        e.message = KlxBstrText(r->message);
        e.longDescription = KlxBstrText(r->longDescription);
        e.message2 = KlxBstrText(r->message2);
        e.zero = r->zero;
        e.code = r->code;
        // The texts were copied, so the entry does not depend on the caller's record afterwards.
        // The identifier is the new size plus 100: 101 for the first error, 102 for the second.
        registered.push_back(e);
        *id = static_cast<int32_t>(registered.size()) + 100;
        return KLX_S_OK;
    }
    KlxHResult KLX_COMCALL Raise(int32_t id) override {
        // Noted before the callback runs, so the identifier is kept even when onRaise throws and
        // this call does not return normally.
        raised.push_back(id);
        if (onRaise) onRaise();
        return KLX_S_OK;
    }
    // The errors raised, in order.
    std::vector<RaisedError> Raised() const {
        std::vector<RaisedError> out;
        // Undoes the numbering of Register: 102 gives index 1. An identifier that was not
        // registered makes at() throw, and an error raised twice is listed twice.
        for (int id : raised) out.push_back(registered.at(static_cast<size_t>(id - 101)));
        return out;
    }
};

class Strategy : public Counted<ELObject> {
public:
    std::map<std::string, std::unique_ptr<Array>> arrays;
    DateSeries dates;
    Series upTicks, downTicks;
    Platform platform;
    RunTimeErrors errors;
    // A false flag makes the getter succeed with a null pointer, not fail.
    bool hasDates = true, hasUpTicks = true, hasDownTicks = true, hasPlatform = true;
    KlxHResult arrayStatus = KLX_S_OK;    // status of every array look-up
    std::vector<int> dataIndexes;         // data indexes asked for
    std::vector<std::string> arrayNames;  // names looked up, in order
    // Pointers handed out in place of a member, by table position (23 the date series, 31 the
    // platform, 32 the run-time errors): wild pointers of a broken platform.
    std::map<int, void*> wild;

    Array& AddArray(const std::string& name, const std::vector<float>& values) {
        auto& a = arrays[name];
        // An existing array of that name is destroyed here, so pointers to it become invalid and
        // its reference count is lost.
        a = std::make_unique<Array>();
        a->SetFloats(values);
        return *a;
    }
    // The 27 strategy values (count, entries, run kind, ...) and 3 ignored ones, and the inputs
    // (padded to 99 elements).
    void SetBar(const std::vector<float>& values30, const std::vector<float>& inputs) {
        // An array already present is refilled in place, so a pointer the library kept from an
        // earlier bar stays valid.
        if (!arrays.count("arrKLXBTVal"))
            AddArray("arrKLXBTVal", values30);
        else
            arrays["arrKLXBTVal"]->SetFloats(values30);
        std::vector<float> padded = inputs;
        // Also cuts off inputs beyond 99.
        padded.resize(99, 0.0f);
        if (!arrays.count("arrKLXBTInp"))
            AddArray("arrKLXBTInp", padded);
        else
            arrays["arrKLXBTInp"]->SetFloats(padded);
    }

    // The current bar as the price members give it.
    int32_t maxBarsBack = 50, currentBar = 1, volume = 0;
    double open = 0, high = 0, low = 0, close = 0;
    // Midday of 2024-01-02 in days since 1899-12-30. It is independent of the fields in dates,
    // which start at 09:30.
    double dateTime = 45293.5;  // an automation date

    KlxHResult KLX_COMCALL GetMaxBarsBack(int32_t* v) override { return *v = maxBarsBack, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetCurrentBar(int32_t, int32_t* v) override { return *v = currentBar, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetOpen(int32_t, double* v) override { return *v = open, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetClose(int32_t, double* v) override { return *v = close, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetLow(int32_t, double* v) override { return *v = low, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetHigh(int32_t, double* v) override { return *v = high, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetArray(KlxVariant name, ELArray** out) override {
        *out = nullptr;
        if (name.vt != KLX_VT_BSTR) return KLX_DISP_E_TYPEMISMATCH;
        const std::string text = KlxBstrText(name.bstrVal);
        arrayNames.push_back(text);
        // Only a negative status takes effect, and the name has been recorded by then.
        if (arrayStatus < 0) return arrayStatus;
        auto it = arrays.find(text);
        // An unknown name is reported as success with a null array.
        if (it == arrays.end()) return KLX_S_OK;
        it->second->AddRef();
        *out = it->second.get();
        return KLX_S_OK;
    }
    KlxHResult KLX_COMCALL GetVolume(int32_t, int32_t* v) override { return *v = volume, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetDateSeries(int32_t index, ELDateSeries** out) override {
        dataIndexes.push_back(index);
        // Handed out without a reference and ahead of hasDates; the index is still recorded.
        if (wild.count(23)) return *out = static_cast<ELDateSeries*>(wild[23]), KLX_S_OK;
        return Hand(hasDates, &dates, out);
    }
    KlxHResult KLX_COMCALL GetUpTicks(int32_t index, ELSeries** out) override {
        dataIndexes.push_back(index);
        return Hand(hasUpTicks, &upTicks, out);
    }
    KlxHResult KLX_COMCALL GetDownTicks(int32_t index, ELSeries** out) override {
        dataIndexes.push_back(index);
        return Hand(hasDownTicks, &downTicks, out);
    }
    KlxHResult KLX_COMCALL GetDateTime(int32_t, double* v) override { return *v = dateTime, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetPlatform(ELPlatform** out) override {
        if (wild.count(31)) return *out = static_cast<ELPlatform*>(wild[31]), KLX_S_OK;
        return Hand(hasPlatform, &platform, out);
    }
    KlxHResult KLX_COMCALL GetRunTimeErrors(ELRunTimeErrors** out) override {
        if (wild.count(32)) return *out = static_cast<ELRunTimeErrors*>(wild[32]), KLX_S_OK;
        return Hand(true, &errors, out);
    }

    // References held by the library after its calls returned (0 when all were released).
    int Outstanding() const {
        // Each term is the count beyond the owner's reference: a date series still held once has
        // refs 2 and adds 1.
        int n = (dates.refs - 1) + (upTicks.refs - 1) + (downTicks.refs - 1) + (platform.refs - 1) +
                (errors.refs - 1);
        for (const auto& a : arrays) n += a.second->refs - 1;
        return n;
    }

private:
    // Common ending of the getters for member objects: null when absent, otherwise the object with
    // a reference the caller must release.
    template <class T, class I>
    static KlxHResult Hand(bool present, T* object, I** out) {
        *out = nullptr;
        if (!present) return KLX_S_OK;
        object->AddRef();
        *out = object;
        return KLX_S_OK;
    }
};

}  // namespace fake
