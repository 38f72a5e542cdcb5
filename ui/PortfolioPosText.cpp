// The texts of a portfolio position: tile lines, file and snapshot lines, menu items, tooltip.
#include "ui/PortfolioPos.h"
#include <cstdlib>

namespace {
// An entry or second date-time in its text format, empty when it is not valid.
CTxt DateText(const CKLXDateTime& time, int format) {
    CTxt text;
    // A date-time that is not valid gives an empty text, so the line of the file format keeps its
    // comma and the fields behind it keep their places.
    if (time.IsValid()) time.GetTxt(text, format);
    return text;
}
}  // namespace

// Shares of volume 0, 1 and -1 get a bare word, because such a position is shown without a size;
// volume 0 counts as long.
int CKLXPortfolioPos::GetSizeText(CTxt& out) const {
    const int size = std::abs(volume);
    if (kind == KLX_PORTFOLIO_SHARE) {
        if (volume == -1)
            out = "Short";
        else if (volume == 0 || volume == 1)
            out = "Long";
        else
            out.Format(volume > 1 ? "%d Long" : "%d Short", size);
    } else {
        // Futures and currency pairs carry the number even for a single unit: volume -1 gives "1
        // Short" here, but "Short" for a share.
        out.Format(volume >= 0 ? "%d Long" : "%d Short", size);
    }
    // Large sizes replace the text built above, whatever the kind: 25000 gives "25K Long", while
    // exactly 10000 stays "10000 Long".
    if (volume > 10000) out.Format("%.0fK Long", size * 0.001);
    if (volume < -10000) out.Format("%.0fK Short", size * 0.001);
    return out.GetLength();
}

int CKLXPortfolioPos::GetText(CTxt* out, int format, int decimalsWanted) {
    if (!out) return 0;
    const int d = decimalsWanted < 1 ? decimals : decimalsWanted;
    const char* sym = symbol.IsEmpty() ? "" : static_cast<const char*>(symbol);
    CTxt size;
    GetSizeText(size);
    // sz points into size, so size must stay unchanged while the formats below use it.
    const char* sz = size;
    switch (format) {
        case KLX_PTXT_PRICES:
            out->Format("%s,%d,%.*f,%.*f,%.*f (%.*f)", sym, volume, d, entryPrice, d, targetPrice, d, stopPrice, d,
                        currentPrice);
            break;
        case KLX_PTXT_PRICES_DATES:
            // The DateText results are temporaries that live until the whole Format call ends, so
            // their pointers hold just long enough.
            out->Format("%s,%d,%.*f,%.*f,%.*f (%.*f %s) %s", sym, volume, d, entryPrice, d, targetPrice, d,
                        stopPrice, d, currentPrice, static_cast<const char*>(DateText(secondTime, 17)),
                        static_cast<const char*>(DateText(entryTime, 9)));
            break;
        case KLX_PTXT_TILE:
            if (!(currentPrice > 0)) {
                *out = size;
                break;
            }
            // Only the plus signs need a second format, as %.2f writes a minus itself. A share
            // bought at 50, now 55, volume 100, gives "100 Long +10.00% +500.00$ (55.00)".
            out->Format(GetPercentAt(currentPrice) > 0 ? "%s +%.2f%% +%.2f$ (%.*f)" : "%s %.2f%% %.2f$ (%.*f)", sz,
                        GetPercentAt(currentPrice), GetProfitAt(currentPrice), d, currentPrice);
            break;
        case KLX_PTXT_FILE:
            // Prices go out with the six decimals of %f whatever d is, so the five decimals of a
            // currency pair are kept.
            out->Format("%s,%d,%f,%f,%f,%s,%s,", sym, volume, entryPrice, targetPrice, stopPrice,
                        static_cast<const char*>(DateText(entryTime, 9)),
                        name.IsEmpty() ? "" : static_cast<const char*>(name));
            break;
        case KLX_PTXT_MENU:
            out->Format("%s - %s", sym, sz);
            break;
        case KLX_PTXT_SUMMARY:
            out->Format("%s: %s Entry=%.*f, Target=%.*f, Stop=%.*f", sym, sz, d, entryPrice, d, targetPrice, d,
                        stopPrice);
            break;
        case KLX_PTXT_SNAPSHOT: {
            // The stamp stays in the position, so later texts show this entry time too; this is
            // why GetText is not const.
            if (!entryTime.IsValid()) entryTime.SetNow();
            CTxt when = DateText(entryTime, 24);
            out->Format("%s,%s,%s,%d,%.*f,%.*f,%.2f,%.2f,", sym, static_cast<const char*>(when),
                        static_cast<const char*>(when), volume, d, entryPrice, d, currentPrice,
                        GetProfitAt(currentPrice), 0.0);
            break;
        }
        case KLX_PTXT_TOOLTIP: {
            CTxt title;
            if (name.IsEmpty())
                title = sym;
            else
                title.Format("%s (%s)", sym, static_cast<const char*>(name));
            // The text ends with a line break, so the cursor line that UpdateTip appends starts on
            // a line of its own.
            out->Format(
                "Symbol: %s\nSize: %s\nEntry Price: %.*f\nTarget Price: %.*f (%.2f%% %.2f$)\n"
                "StopOut Price: %.*f (%.2f%% %.2f$)\nCurrentPrice: %.*f (%.2f%%)\nEntry Date: %s\nCost: %.2f$\n",
                static_cast<const char*>(title), sz, d, entryPrice, d, targetPrice, GetTargetPercent(),
                GetProfitAt(targetPrice), d, stopPrice, GetStopPercent(), GetProfitAt(stopPrice), d, currentPrice,
                currentPrice > 0 ? GetPercentAt(currentPrice) : 0.0,
                static_cast<const char*>(DateText(entryTime, 9)), GetCost());
            break;
        }
        default:
            // An unknown format clears out, so the caller never sees the text of an earlier call.
            out->Empty();
            break;
    }
    return 0;
}
