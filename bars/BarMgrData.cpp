/*
 * Turns one bar into a line of text, and to and from its 30-byte file record. ToBytes and
 * FromBytes mirror each other offset by offset, so a change to one needs the same change in the
 * other, or existing bar files are misread.
 */
#include "bars/BarMgrData.h"

#include "Core/ByteOrder.h"
#include "Core/Txt.h"
#include "bars/BarVariant.h"

namespace {
// Date-time text forms of CKLXDateTime::GetTxt.
constexpr int kFormDateTimeSec = 17;  // "%02d/%02d/%04d %02d:%02d:%02d"
constexpr int kFormDateTimeMin = 13;  // "%02d/%02d/%04d %02d:%02d"
}  // namespace

int CBarMgrData::GetTxt(CTxt& out, int mode, int decimals) const {
    // In the 32-bit library variant, modes other than 2 and 3 fall to the default form: mode 5
    // becomes 0 and prints "[%d] %s: Open=...".
    if (GetBarVariant() == kBarVariantLibrary32 && mode != 2 && mode != 3) mode = 0;
    CTxt date;
    dt.GetTxt(date, mode == 2 ? kFormDateTimeSec : kFormDateTimeMin);
    const char* d = date;
    const int n = decimals;
    const int no = barNo;
    // Copying by value avoids references to the packed, unaligned members. Each "%.*f" takes two
    // arguments, an int precision and then a double, so n must precede every price: with decimals
    // 2, 97.456 prints as 97.46.
    const double o = open, h = high, l = low, c = close, v = volume;
    switch (mode) {
        case 2:
            return out.Format("Bar#%d, Date=%s, Open=%.*f, High=%.*f, Low=%.*f, Close=%.*f, Vol=%.0f", no, d,
                              n, o, n, h, n, l, n, c, v);
        case 3:
            return out.Format("Bar#%d[%s]: O=%.*f, H=%.*f, L=%.*f, C=%.*f, Vol=%.0f", no, d, n, o, n, h, n, l,
                              n, c, v);
        case 4:
            return out.Format("Bar[%s]: O=%.*f, H=%.*f, L=%.*f, C=%.*f", d, n, o, n, h, n, l, n, c);
        case 5:
            return out.Format("Bar[%s]: O=%.*f, H=%.*f, L=%.*f, C=%.*f, Vol=%.0f", d, n, o, n, h, n, l, n, c,
                              v);
        case 6:
            return out.Format("Bar#%d[%s]: O=%.*f, H=%.*f, L=%.*f, C=%.*f", no, d, n, o, n, h, n, l, n, c);
        default:
            return out.Format("[%d] %s: Open=%.*f, High=%.*f, Low=%.*f, Close=%.*f, Vol=%.0f", no, d, n, o, n,
                              h, n, l, n, c, v);
    }
}

void CBarMgrData::ToBytes(unsigned char* out) const {
    // One byte holds the years since 1900: 2019 is stored as 119, and 255 (2155) is the limit.
    out[0] = dt.year;
    out[1] = dt.month;
    out[2] = dt.day;
    out[3] = dt.hour;
    out[4] = dt.minute;
    out[5] = dt.second;
    PutLEInt32(out + 6, barNo);
    PutLEFloat(out + 10, open);
    PutLEFloat(out + 14, high);
    PutLEFloat(out + 18, low);
    PutLEFloat(out + 22, close);
    // The last four bytes are 26 to 29, so out must have room for kRecordSize bytes.
    PutLEFloat(out + 26, volume);
}

void CBarMgrData::FromBytes(const unsigned char* in) {
    dt.year = in[0];
    dt.month = in[1];
    dt.day = in[2];
    dt.hour = in[3];
    dt.minute = in[4];
    dt.second = in[5];
    // The number starts at offset 6, right after the six date-time bytes, and is decoded as
    // little-endian whatever the machine's own byte order.
    barNo = GetLEInt32(in + 6);
    open = GetLEFloat(in + 10);
    high = GetLEFloat(in + 14);
    low = GetLEFloat(in + 18);
    close = GetLEFloat(in + 22);
    volume = GetLEFloat(in + 26);
}
