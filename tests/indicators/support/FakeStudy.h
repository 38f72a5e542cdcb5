#pragma once
// A study object of the platform for KLX_BSP: the fake strategy object with the array "arrBSP"
// and bar numbers the test sets.
#include "backtest/support/FakePlatform.h"

namespace fntest {

class Study : public fake::Strategy {
public:
    int maxBarsBack = 50;
    int currentBar = 1;  // the absolute bar number is maxBarsBack + currentBar - 1
    // "arrBSP" with average length, volume length and style in elements 2 to 4.
    fake::Array& SetParameters(float avgLen, float volLen, float style, int size = 10) {
        std::vector<float> values(static_cast<size_t>(size), 0.0f);
        if (size > 4) {
            values[2] = avgLen;
            values[3] = volLen;
            values[4] = style;
        }
        return AddArray("arrBSP", values);
    }
    // The handle KLX_BSP left in element 9.
    float Handle() {
        fake::Array& a = *arrays.at("arrBSP");
        return a.values.size() > 9 && a.values[9].vt == KLX_VT_R4 ? a.values[9].fltVal : 0.0f;
    }
    KlxHResult KLX_COMCALL GetMaxBarsBack(int32_t* v) override { return *v = maxBarsBack, KLX_S_OK; }
    KlxHResult KLX_COMCALL GetCurrentBar(int32_t, int32_t* v) override { return *v = currentBar, KLX_S_OK; }
};

}  // namespace fntest
