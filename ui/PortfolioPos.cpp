// Portfolio positions: symbol kinds, the multiplier, profit, percent and the bar's price scale.
#include "ui/PortfolioPos.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "ui/PortfolioFolders.h"
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

int CKLXPortfolioPos::ClassifySymbol() {
    kind = KLX_PORTFOLIO_SHARE;
    const int n = symbol.GetLength();
    if (n <= 0) return -1;
    const char* s = symbol;
    if (std::isdigit(static_cast<unsigned char>(s[n - 1]))) {
        kind = KLX_PORTFOLIO_FUTURE;
        decimals = 2;
        return 2;
    }
    if ((n == 7 && s[3] == '.') || n == 6) {
        kind = KLX_PORTFOLIO_CURRENCY;
        decimals = 5;
        return 3;
    }
    return 1;
}

double CKLXPortfolioPos::ApplyMultiplier() {
    ClassifySymbol();
    if (symbol.IsEmpty()) return multiplier;
    CTxt key = symbol;
    if (kind == KLX_PORTFOLIO_FUTURE && key.GetLength() > 2) key.MakeLength(2);
    CTxt value;
    IniReadTxt("Multiplier", key, "1.000", value, KlxPortfolioMultipliersFile());
    const double read = std::atof(value);
    // A value that is no positive number would zero or turn every figure of the position.
    if (!(read > 0) || !std::isfinite(read)) {
        LOGTRACE("Portfolio", 1, "Multiplier of %s ignored: \"%s\"", static_cast<const char*>(key),
                 static_cast<const char*>(value));
        return multiplier;
    }
    if (read != 1.0) multiplier = read;
    return multiplier;
}

double CKLXPortfolioPos::GetProfitAt(double price) const {
    if (price <= 0 || entryPrice <= 0 || volume == 0) return 0;
    if (kind == KLX_PORTFOLIO_SHARE && (volume == 1 || volume == -1)) return 0;
    return (price - entryPrice) * multiplier * volume + 0.0;  // no "-0.00" for a short at its entry
}

double CKLXPortfolioPos::GetPercentAt(double price) const {
    if (price <= 0 || entryPrice <= 0) return 0;
    const double percent = (price - entryPrice) * 100 / entryPrice;
    return (volume < 0 ? -percent : percent) + 0.0;  // no "-0.00%" for a short at its entry
}

double CKLXPortfolioPos::GetCost() const {
    if (volume >= -1 && volume <= 1) return 0;
    if (!(entryPrice > 0)) return 0;
    return std::fabs(entryPrice * volume);
}

double CKLXPortfolioPos::GetMaxPercent() const {
    const double target = GetTargetPercent(), stop = -GetStopPercent();
    return target > stop ? target : stop;
}

double CKLXPortfolioPos::GetMaxAmount() const {
    const double target = GetProfitAt(targetPrice), stop = -GetProfitAt(stopPrice);
    return target > stop ? target : stop;
}

double CKLXPortfolioPos::GetPriceAtX(int x) const {
    // Before a paint, or for a position without a range, the bar has no scale.
    if (!(pixelsPerUnit > 0)) return 0;
    const double units = (x - (barLeft + barRight) / 2) / pixelsPerUnit;
    if (amountScale) {
        // The inverse of GetProfitAt: no price where the profit is always 0.
        const double perPoint = multiplier * volume;
        if (!(entryPrice > 0) || perPoint == 0 ||
            (kind == KLX_PORTFOLIO_SHARE && (volume == 1 || volume == -1)))
            return 0;
        return entryPrice + units / perPoint;
    }
    return entryPrice * ((volume < 0 ? -units : units) + 100) * 0.01;
}
