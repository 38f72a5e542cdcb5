// Oscillator, trend and band types against values worked out here from the bar series, with
// their warm-up, flat-series and failure cases.
#include "Core/KlxDefs.h"
#include "tests/bars/BarCalcTestSupport.h"

namespace {

// RSI as the type defines it: a warm-up mean of absolute changes over the window, then both
// averages smoothed by factor f; the first value once the counter passes the window.
std::vector<double> ExpectedRsi(const std::vector<double>& src, size_t cap, double f, bool rare) {
    // Bars without a value stay at 0, which is also what the type shows during its warm-up.
    std::vector<double> out(src.size(), 0.0);
    std::vector<double> absChanges;
    double up = 0, abs = 0;
    for (size_t i = 1; i < src.size(); ++i) {
        const size_t counter = i;  // computations with a previous bar
        const double chg = src[i] - src[i - 1];
        // Changes are kept up to the one that gives the first value. With a window of 3 that is
        // four changes, of which the mean below takes the last three.
        if (counter - 1 <= cap) absChanges.push_back(std::fabs(chg));
        if (cap >= counter) continue;
        if (counter == cap + 1) {
            // The net move over the window is the sum of its signed changes: with a window of 3,
            // src[4] - src[1] covers changes 2 to 4. The rare form gets f as a length and divides
            // by it, while the other gets a factor and multiplies.
            up = rare ? (src[i] - src[i - cap]) / f : (src[i] - src[i - cap]) * f;
            // Taken over the same changes as the net move, so with f matching the window the ratio
            // of the two starts between -1 and 1.
            abs = Mean(absChanges, absChanges.size() - 1, cap);
        } else {
            up = rare ? up + (chg - up) / f : up + (chg - up) * f;
            abs = rare ? abs + (std::fabs(chg) - abs) / f : abs + f * (std::fabs(chg) - abs);
        }
        // Maps a ratio of -1 to 0, 0 to 50 and 1 to 100. Without any change the ratio is taken as
        // 0, so a flat series gives 50.
        out[i] = ((abs != 0 ? up / abs : 0.0) + 1) * 50;
    }
    return out;
}

TEST(BarCalcRsi, WarmUpThenSmoothedValues) {
    const Series s = MakeSeries(Closes());
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcRSI, {3}, {0, 1.0f / 3}, 4);
    const RunResult r = Feed(mgr, t, s);
    const std::vector<double> expected = ExpectedRsi(s.c, 3, 1.0 / 3, false);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_CLOSE(expected[i], r.out[i][0]) << i;
    // With a window of 3 the bars at index 1 to 3 only fill it, and index 4 is the first with a
    // value.
    EXPECT_EQ(0, r.out[3][0]);
    EXPECT_NE(0, r.out[4][0]);
    // The counter at index 14 is 14 and not 15, because the first bar has no previous bar and is
    // not counted.
    EXPECT_FLOAT_EQ(14, r.out[14][3]);  // the counter
}

TEST(BarCalcRsi, FourteenBarWarmUpAndAFlatSeriesGivesFifty) {
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcRSI2, {14}, {0, 1.0f / 14}, 4);
    const RunResult r = Feed(mgr, t, MakeSeries(std::vector<double>(20, 25.0)));
    // the first bar has no previous bar; then 14 computations without a value
    for (size_t i = 0; i <= 14; ++i) EXPECT_EQ(0, r.out[i][0]) << i;
    EXPECT_FLOAT_EQ(50, r.out[15][0]);
    EXPECT_FLOAT_EQ(50, r.out[19][0]);
}

TEST(BarCalcRsi, RareRsiOfTheStoredSourceAndWithoutALength) {
    const Series s = MakeSeries(Closes());
    CBCM mgr;
    // This type takes the smoothing as a length of 3, where the plain type takes the factor 1/3.
    CBarCalc* t = AddTrack(mgr, kCalcRareRSI, {3}, {3}, 5);
    const RunResult r = Feed(mgr, t, s);
    const std::vector<double> expected = ExpectedRsi(s.c, 3, 3, true);
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_CLOSE(expected[i], r.out[i][0]) << i;
        EXPECT_EQ(static_cast<float>(s.c[i]), mgr.GetBar(static_cast<int>(i))->GetValue(1));
    }
    CBCM zero;
    CBarCalc* u = AddTrack(zero, kCalcRareRSI, {3}, {0}, 5);
    const RunResult q = Feed(zero, u, s);
    EXPECT_EQ(0, q.out[3][0]);            // still warming up
    EXPECT_EQ(EMPTY_VALUE, q.out[4][0]);  // no smoothing length: missing, not infinite
    // EMPTY_VALUE passes as a finite number, so this catches an infinity or NaN left by the
    // division in any of the five outputs.
    for (size_t i = 0; i < s.size(); ++i)
        for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::isfinite(q.out[i][static_cast<size_t>(k)]));
}

TEST(BarCalcMacd, FastSlowAndSignalAverages) {
    const Series s = MakeSeries(Closes());
    for (uint32_t type : {kCalcMACD, kCalcMACD2, kCalcMACDT}) {
        CBCM mgr;
        // The minimum move matters to kCalcMACDT alone; the other two types must give the same
        // values as without it.
        mgr.m_minMove = 0.25f;
        CBarCalc* t = AddTrack(mgr, type, {2, 4, 3}, {}, 3);
        const RunResult r = Feed(mgr, t, s);
        // Both averages start at the first close, so the first difference is 0 and the signal
        // starts from there.
        double fast = s.c[0], slow = s.c[0], signal = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            if (i) {
                // A length n smooths by 2 / (n + 1): 2/3 for the fast length 2, 2/5 for the slow
                // length 4, and 2/4 for the signal length 3.
                fast += 2.0 / 3 * (s.c[i] - fast);
                slow += 2.0 / 5 * (s.c[i] - slow);
            }
            double macd = fast - slow;
            // Scaled before the signal is taken, so the signal and the difference are in minimum
            // moves too. A gap of 0.5 counts as 2.
            if (type == kCalcMACDT) macd /= 0.25;
            signal = i ? signal + 2.0 / 4 * (macd - signal) : macd;
            EXPECT_CLOSE(macd, r.out[i][0]) << type << " " << i;
            EXPECT_CLOSE(signal, r.out[i][1]) << type << " " << i;
            EXPECT_CLOSE(macd - signal, r.out[i][2]) << type << " " << i;
        }
    }
}

TEST(BarCalcMacd, FlatSeriesMissingStacksAndNoMinimumMove) {
    CBCM flat;
    CBarCalc* t = AddTrack(flat, kCalcMACD, {2, 4, 3}, {}, 3);
    const RunResult r = Feed(flat, t, MakeSeries(std::vector<double>(6, 30.0)));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(0, r.out[5][static_cast<size_t>(k)]);

    CBCM noSignal;
    CBarCalc* u = AddTrack(noSignal, kCalcMACD, {2, 4}, {}, 3);
    const RunResult q = Feed(noSignal, u, MakeSeries({10, 12}));
    EXPECT_EQ(-2, q.rc[1]);
    // The step from 10 to 12 takes the fast average to 11.333 and the slow one to 10.8, a
    // difference of 0.533.
    EXPECT_CLOSE(2 * (2.0 / 3 - 2.0 / 5), q.out[1][0]);       // o0 is set
    EXPECT_EQ(EMPTY_VALUE, noSignal.GetBar(1)->GetValue(0));  // but not written into the bar
    CBCM noSlow;
    CBarCalc* v = AddTrack(noSlow, kCalcMACD, {2}, {}, 3);
    // With the slow stack missing as well, the failure comes on the very first bar.
    EXPECT_EQ(-2, Feed(noSlow, v, MakeSeries({10})).rc[0]);

    CBCM noMove;
    // A minimum move of 0 cannot be divided by, and the type answers with 0 instead.
    noMove.m_minMove = 0;
    CBarCalc* w = AddTrack(noMove, kCalcMACDT, {2, 4, 3}, {}, 3);
    const RunResult z = Feed(noMove, w, MakeSeries(Closes()));
    for (size_t i = 0; i < z.out.size(); ++i) EXPECT_EQ(0, z.out[i][0]);
}

TEST(BarCalcStochastic, KDAndCrossesAgainstIndependentValues) {
    const Series s = MakeSeries(Closes());
    CBCM mgr;
    // highs 3, lows 3, slowing 2 and 2, signal 2; highs from the high, lows from the low
    CBarCalc* t = AddTrack(mgr, kCalcStoch, {3, 3, 2, 2, 2}, {0, 0, 0, kSourceHigh, kSourceLow}, 4);
    const RunResult r = Feed(mgr, t, s);
    // Numerators and ranges are averaged apart and then divided. For 1 of 2 and 3 of 4 this gives
    // 4/6 or 66.7, where the mean of the two ratios would be 62.5.
    std::vector<double> num, range, ks;
    double k = 0, d = 0, cross = 0, prevDiff = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double hh = -1e9, ll = 1e9;
        for (size_t j = (i >= 2 ? i - 2 : 0); j <= i; ++j) {
            hh = std::max(hh, s.h[j]);
            ll = std::min(ll, s.l[j]);
        }
        // A bar without a range adds nothing to the lists, and k and d keep their last values.
        if (hh - ll > 0) {
            num.push_back(s.c[i] - ll);
            range.push_back(hh - ll);
            k = Mean(num, num.size() - 1, 2) * 100 / Mean(range, range.size() - 1, 2);
            ks.push_back(k);
            d = Mean(ks, ks.size() - 1, 2);
        }
        const double diff = k - d;
        // A cross upwards sets 1 and each further bar adds one: 1, 2, 3. A cross downwards runs
        // -1, -2, -3. Coming from a difference of exactly 0 counts as no cross, so the old count
        // runs on.
        if (prevDiff < 0 && diff >= 0)
            cross = 1;
        else if (prevDiff > 0 && diff < 0)
            cross = -1;
        else if (cross != 0)
            cross += cross > 0 ? 1 : -1;
        prevDiff = diff;
        EXPECT_CLOSE(k, r.out[i][0]) << i;
        EXPECT_CLOSE(d, r.out[i][1]) << i;
        EXPECT_CLOSE(cross, r.out[i][2]) << i;
        EXPECT_CLOSE(diff, r.out[i][3]) << i;
    }
}

TEST(BarCalcStochastic, FlatRangeLeavesKAndDAndMissingStacksFail) {
    CBCM flat;
    CBarCalc* t = AddTrack(flat, kCalcStoch, {3, 3, 2, 2, 2}, {0, 0, 0, kSourceClose, kSourceClose}, 4);
    // Preset to values the type could not produce from this series, so finding them afterwards
    // shows that they were left alone.
    t->m_out[0] = 33;
    t->m_out[1] = 44;
    // Highs and lows both come from the close here, so a constant close makes every range 0.
    const RunResult r = Feed(flat, t, MakeSeries(std::vector<double>(5, 20.0)));
    EXPECT_EQ(33, r.out[4][0]);
    EXPECT_EQ(44, r.out[4][1]);

    // The code names the first stack that is missing: no lows gives -2, no first slowing -3, and
    // either of the last two -4.
    const struct {
        std::vector<int> caps;
        int rc;
    } missing[] = {{{3}, -2}, {{3, 3}, -3}, {{3, 3, 2}, -4}, {{3, 3, 2, 2}, -4}};
    for (const auto& m : missing) {
        CBCM mgr;
        CBarCalc* u = AddTrack(mgr, kCalcStoch, m.caps, {0, 0, 0, kSourceHigh, kSourceLow}, 4);
        EXPECT_EQ(m.rc, Feed(mgr, u, MakeSeries({10, 11})).rc[1]) << m.caps.size();
    }
}

// Directional movement of period n, unsmoothed, with the turn state of outputs 3 to 5.
struct DmiRow {
    // g is the last turn of the plus line and h that of the minus line, each 1 for rising strength
    // and -1 for falling; state combines them.
    double plus, minus, adx, state, g, h;
};

std::vector<DmiRow> ExpectedDmi(const Series& s, int n) {
    std::vector<DmiRow> rows(s.size(), DmiRow{0, 0, 0, 0, 0, 0});
    // A count of 0 means that the averages are not seeded yet. sp, sm and st hold the smoothed
    // plus move, minus move and true range.
    double count = 0, sp = 0, sm = 0, st = 0, adx = 0;
    DmiRow cur{0, 0, 0, 0, 0, 0};
    // Of the two moves only the larger counts: up 3 and down 1 give p = 3 and m = 0, and equal
    // moves give neither. It reads bar i - 1, so i must be at least 1.
    auto pair = [&](size_t i, double& p, double& m, double& t) {
        const double up = s.h[i] - s.h[i - 1], down = s.l[i - 1] - s.l[i];
        p = (up > down && up > 0) ? up : 0;
        m = (down > up && down > 0) ? down : 0;
        t = std::max(s.h[i], s.c[i - 1]) - std::min(s.l[i], s.c[i - 1]);
    };
    for (size_t i = 0; i < s.size(); ++i) {
        bool computed = false;
        if (count == 0) {
            // With n = 3 the first result comes at index 3 from bars 1 to 3. Bar 0 has no previous
            // bar and cannot take part.
            if (i >= static_cast<size_t>(n)) {
                double a = 0, b = 0, c = 0;
                for (size_t j = i + 1 - static_cast<size_t>(n); j <= i; ++j) {
                    double p, m, t;
                    pair(j, p, m, t);
                    a += p;
                    b += m;
                    c += t;
                }
                count = 1;
                sp = a / n;
                sm = b / n;
                st = c / n;
                computed = true;
            }
        } else {
            double p, m, t;
            pair(i, p, m, t);
            // After the seed each average moves 1/n of the way towards the new value, so no window
            // of old bars is needed.
            count += 1;
            sp += (p - sp) / n;
            sm += (m - sm) / n;
            st += (t - st) / n;
            computed = true;
        }
        if (computed) {
            cur.plus = st > 0 ? sp * 100 / st : 0;
            cur.minus = st > 0 ? sm * 100 / st : 0;
            const double sum = cur.plus + cur.minus;
            const double dx = sum > 0 ? std::fabs(cur.plus - cur.minus) / sum * 100 : 0;
            // The first n values are averaged evenly, the second for example as (dx + adx) / 2.
            // From then on the average moves by 1/n of the distance.
            if (count <= n)
                adx = count == 1 ? dx : (dx + adx * (count - 1)) / count;
            else
                adx += (dx - adx) / n;
            cur.adx = adx;
        }
        if (i >= 2) {
            const DmiRow& p = rows[i - 1];
            const DmiRow& q = rows[i - 2];
            double g = cur.g, h = cur.h;
            // A peak or trough is seen one bar late, since it takes the two bars before: 20, 25,
            // 23 is a peak of the plus line and sets g to -1. Without a turn g keeps its old
            // value.
            if (cur.plus < p.plus && p.plus > q.plus)
                g = -1;
            else if (cur.plus > p.plus && q.plus > p.plus)
                g = 1;
            // Signs are reversed for the minus line, because a peak there means that downward
            // strength is fading.
            if (cur.minus < p.minus && p.minus > q.minus)
                h = 1;
            else if (cur.minus > p.minus && q.minus > p.minus)
                h = -1;
            // Both turns up give 100, both down 0, and opposite ones 50. While either line has not
            // turned yet, the previous state is carried on.
            if (g == 1 && h == 1)
                cur.state = 100;
            else if (g * h == -1)
                cur.state = 50;
            else if (g == -1 && h == -1)
                cur.state = 0;
            else
                cur.state = std::trunc(p.state);
            cur.g = g;
            cur.h = h;
        }
        // Bars that computed nothing store the current row again, so results carry over and start
        // at 0.
        rows[i] = cur;
    }
    return rows;
}

TEST(BarCalcDmi, DirectionalIndicatorsAdxAndTurns) {
    const Series s =
        MakeSeries({10, 11, 12, 11, 13, 14, 13, 15, 16, 15, 17, 18, 16, 15, 17, 14, 13, 16, 18, 17});
    for (uint32_t type : {kCalcDMI, kCalcBSDMI}) {
        CBCM mgr;
        CBarCalc* t = AddTrack(mgr, type, {}, {3}, 6);
        const RunResult r = Feed(mgr, t, s);
        const std::vector<DmiRow> e = ExpectedDmi(s, 3);
        bool sawTurn = false;
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_CLOSE(e[i].plus, r.out[i][0]) << i;
            EXPECT_CLOSE(e[i].minus, r.out[i][1]) << i;
            EXPECT_CLOSE(e[i].adx, r.out[i][2]) << i;
            EXPECT_CLOSE(e[i].state, r.out[i][3]) << i;
            EXPECT_CLOSE(e[i].g, r.out[i][4]) << i;
            EXPECT_CLOSE(e[i].h, r.out[i][5]) << i;
            sawTurn = sawTurn || e[i].state == 50 || e[i].state == 100;
        }
        EXPECT_TRUE(sawTurn);  // the series exercises the turn states
    }
}

TEST(BarCalcDmi, SmoothedByStacksAndAPeriodOfZero) {
    const Series s = MakeSeries(Closes());
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcDMI, {2, 2, 2}, {3, 0, 1}, 6);  // prm2 1: exponential smoothing
    const RunResult r = Feed(mgr, t, s);
    const std::vector<DmiRow> e = ExpectedDmi(s, 3);
    double p = 0;
    bool first = true;
    // Index 3 is the first bar with a result for a period of 3, and the smoothing must start from
    // that value and not from the zeros before it.
    for (size_t i = 3; i < s.size(); ++i) {
        p = first ? e[i].plus : p + 2.0 / 3 * (e[i].plus - p);
        first = false;
        EXPECT_CLOSE(p, r.out[i][0]) << i;
        // Output 15 lies past the six outputs asked for and holds the plus value before smoothing.
        EXPECT_CLOSE(e[i].plus, r.out[i][15]) << i;  // the unsmoothed value kept
    }
    CBCM zero;
    CBarCalc* u = AddTrack(zero, kCalcDMI, {}, {0}, 3);
    const RunResult q = Feed(zero, u, s);
    // A period of 0 would be a divisor, so the output is marked as missing on every bar.
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(EMPTY_VALUE, q.out[i][0]);
}

TEST(BarCalcBollinger, BandsZScoreAndAngles) {
    const Series s = MakeSeries(Closes());
    // Daily bars and five-minute bars share the bands but scale the angles differently, so both
    // are run.
    for (int intervalType : {2, 1}) {
        CBCM mgr;
        mgr.m_intervalType = intervalType;
        mgr.m_interval = 5;
        CBarCalc* t = AddTrack(mgr, kCalcBollAngle3, {4, 2, 2, 3, 3}, {0, 2}, 11);
        const RunResult r = Feed(mgr, t, s);
        std::vector<double> up, lo, a5, a6;
        for (size_t i = 0; i < s.size(); ++i) {
            const double mean = Mean(s.c, i, 4), w = SampleSd(s.c, i, 4) * 2;
            up.push_back(mean + w);
            lo.push_back(mean - w);
            EXPECT_CLOSE(mean + w, r.out[i][0]) << i;
            EXPECT_CLOSE(mean, r.out[i][1]) << i;
            EXPECT_CLOSE(mean - w, r.out[i][2]) << i;
            // The score is the distance from the mean in percent of the half width: a high exactly
            // on the upper band gives 100. A width of 0 gives a score of 0.
            EXPECT_CLOSE(w > 0 ? (s.h[i] - mean) * 100 / w : 0, r.out[i][3]) << i;
            EXPECT_CLOSE(w > 0 ? (s.l[i] - mean) * 100 / w : 0, r.out[i][4]) << i;
            // An angle compares with the previous bar, so the first bar has none and the angle
            // lists start one bar later than the bands.
            if (i == 0) continue;
            const double m = (up[i - 1] + lo[i - 1]) * 0.5;
            // With a middle of 100, a band that rises by 1 gives an angle of 1 on daily bars and
            // 2000 / 100 * 60 / 5 = 240 on five-minute bars. The middle is that of the previous
            // bar.
            const double scale = intervalType == 1 ? 2000 / m * 60 / 5 : 100 / m;
            a5.push_back((up[i] - up[i - 1]) * scale);
            a6.push_back((lo[i] - lo[i - 1]) * scale);
            EXPECT_CLOSE(a5.back(), r.out[i][5]) << i;
            EXPECT_CLOSE(a6.back(), r.out[i][6]) << i;
            if (i + 1 >= 2) {
                EXPECT_CLOSE(Mean(a5, a5.size() - 1, 2), r.out[i][7]) << i;
                EXPECT_CLOSE(Mean(a6, a6.size() - 1, 2), r.out[i][8]) << i;
            }
            // At index 2 the angle lists hold two values, so the mean over three covers just those
            // two.
            if (i + 1 >= 3) {
                EXPECT_CLOSE(Mean(a5, a5.size() - 1, 3), r.out[i][9]) << i;
                EXPECT_CLOSE(Mean(a6, a6.size() - 1, 3), r.out[i][10]) << i;
            }
        }
    }
}

TEST(BarCalcBollinger, TypesEndWhereTheyShouldAndIntervalZeroGivesNoAngle) {
    const Series s = MakeSeries(Closes());
    CBCM boll;
    CBarCalc* t = AddTrack(boll, kCalcBoll, {4}, {0, 2}, 3);
    const RunResult r = Feed(boll, t, s);
    EXPECT_EQ(0, r.out[5][3]);  // the z-scores belong to the later types
    CBCM zscore;
    CBarCalc* u = AddTrack(zscore, kCalcBollZScore, {4}, {0, 2}, 5);
    const RunResult q = Feed(zscore, u, s);
    // This type goes one stage further than the plain bands: it fills the scores but leaves the
    // angles at 0.
    EXPECT_NE(0, q.out[5][3]);
    EXPECT_EQ(0, q.out[5][5]);

    CBCM minutes;
    minutes.m_intervalType = 1;
    // The interval is a divisor in the angle of minute bars, so all four angle outputs must stay
    // at 0 instead of becoming infinite.
    minutes.m_interval = 0;
    CBarCalc* v = AddTrack(minutes, kCalcBollAngle, {4, 2, 2}, {0, 2}, 9);
    const RunResult z = Feed(minutes, v, s);
    for (size_t i = 0; i < s.size(); ++i)
        for (size_t k = 5; k <= 8; ++k) EXPECT_EQ(0, z.out[i][k]) << i;
}

TEST(BarCalcBands, BandsOfBandsInMinimumMoves) {
    const Series s = MakeSeries(Closes());
    for (float minMove : {0.5f, 0.0f}) {
        CBCM mgr;
        mgr.m_minMove = minMove;
        CBarCalc* t = AddTrack(mgr, kCalcBBonBB, {3, 3, 3}, {0, 2}, 3);
        const RunResult r = Feed(mgr, t, s);
        std::vector<double> up, lo;
        for (size_t i = 0; i < s.size(); ++i) {
            const double mean = Mean(s.c, i, 3), w = SampleSd(s.c, i, 3) * 2;
            // The bands are kept as series of their own, because the second step measures how much
            // each band itself moves about.
            up.push_back(mean + w);
            lo.push_back(mean - w);
            // Two deviations of the band, counted in minimum moves: a spread of 1.0 at a move of
            // 0.5 gives 2. A move of 0 gives 0.
            const double o0 = minMove != 0 ? SampleSd(up, i, 3) * 2 / minMove : 0;
            const double o1 = minMove != 0 ? SampleSd(lo, i, 3) * 2 / minMove : 0;
            EXPECT_CLOSE(o0, r.out[i][0]) << i;
            EXPECT_CLOSE(o1, r.out[i][1]) << i;
            EXPECT_CLOSE((o0 + o1) / 2, r.out[i][2]) << i;
        }
    }
    CBCM one;
    // One stack serves the source and one each band. A missing second stack gives -2 and a missing
    // third -3, already on the first bar.
    EXPECT_EQ(-2, Feed(one, AddTrack(one, kCalcBBonBB, {3}, {0, 2}, 3), MakeSeries({1})).rc[0]);
    CBCM two;
    EXPECT_EQ(-3, Feed(two, AddTrack(two, kCalcBBonBB, {3, 3}, {0, 2}, 3), MakeSeries({1})).rc[0]);
}

TEST(BarCalcBands, BandsAgainstAnotherSeries) {
    const Series s = MakeSeries(Closes());
    std::vector<double> otherCloses;
    // The remainder keeps the second series from being an exact multiple of the first: 10 becomes
    // 21 and 11 becomes 24.
    for (double c : Closes()) otherCloses.push_back(c * 2 + (static_cast<int>(c) % 3));
    const Series o = MakeSeries(otherCloses);
    CBCM otherMgr;
    CKLXDateTime dt;
    dt.SetDT(20240102, 160000);
    // Each bar gets its own date, so the date output checked below tells which bar of the other
    // series was used.
    for (size_t i = 0; i < o.size(); ++i, dt.ShiftDate(1, 0))
        otherMgr.AddBar(&dt, static_cast<float>(o.o[i]), static_cast<float>(o.h[i]),
                        static_cast<float>(o.l[i]), static_cast<float>(o.c[i]), 1, static_cast<int>(i) + 1,
                        0);

    // Mode 2 gives the four bands side by side, mode 3 the average of the two sets, and mode 0
    // their distances in minimum moves with smoothed forms.
    for (int mode : {2, 3, 0}) {
        CBCM mgr;
        mgr.m_minMove = 0.5f;
        CBarCalc* t = AddTrack(mgr, kCalcPOCK, {3, 3, 2, 2}, {0, 0, 2, 0, static_cast<float>(mode)}, 18);
        const RunResult r = Feed(mgr, t, s, [&](int i) { return otherMgr.GetBar(i); });
        std::vector<double> a0, a1;
        for (size_t i = 0; i < s.size(); ++i) {
            ASSERT_EQ(0, r.rc[i]);
            const double m1 = Mean(s.c, i, 3), w1 = SampleSd(s.c, i, 3) * 2;
            const double m2 = Mean(o.c, i, 3), w2 = SampleSd(o.c, i, 3) * 2;
            if (mode == 2) {
                EXPECT_CLOSE(m1 + w1, r.out[i][0]);
                EXPECT_CLOSE(m2 + w2, r.out[i][1]);
                EXPECT_CLOSE(m1 - w1, r.out[i][2]);
                EXPECT_CLOSE(m2 - w2, r.out[i][3]);
            } else if (mode == 3) {
                // The output is the mean of the two upper bands, so twice the output is compared
                // with their sum.
                EXPECT_CLOSE(m1 + w1 + m2 + w2, 2 * r.out[i][0]);
                EXPECT_CLOSE(m1 + m2, 2 * r.out[i][1]);
                EXPECT_CLOSE(m1 - w1 + m2 - w2, 2 * r.out[i][2]);
            } else {
                // Upper bands of 105 and 103 are 4 minimum moves of 0.5 apart. The sign shows
                // which series lies higher.
                a0.push_back(((m1 + w1) - (m2 + w2)) / 0.5);
                a1.push_back(((m1 - w1) - (m2 - w2)) / 0.5);
                EXPECT_CLOSE(a0.back(), r.out[i][0]) << i;
                EXPECT_CLOSE(a1.back(), r.out[i][1]) << i;
                EXPECT_CLOSE(Mean(a0, i, 2), r.out[i][2]) << i;
                EXPECT_CLOSE(Mean(a1, i, 2), r.out[i][3]) << i;
                EXPECT_CLOSE(std::fabs(Mean(a0, i, 2)) + std::fabs(Mean(a1, i, 2)), r.out[i][4]) << i;
            }
            // These two outputs hold the bits of an integer inside a float. Read as a float they
            // mean nothing, so they have to go through GetIntBits.
            const float date = r.out[i][16], time = r.out[i][17];
            EXPECT_EQ(otherMgr.GetBar(static_cast<int>(i))->bar.dt.GetDate(), GetIntBits(&date));
            EXPECT_EQ(160000, GetIntBits(&time));
        }
    }
}

TEST(BarCalcBands, AnUnchangedOtherBarIsLookedAtOnACopy) {
    CBCM other;
    CKLXDateTime dt;
    dt.SetDT(20240102, 160000);
    other.AddBar(&dt, 50, 51, 49, 50, 1, 1, 0);
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcPOCK, {3, 3}, {0, 0, 1, 0, 2}, 18);
    // The callback returns the same bar whatever the index, as when the other series has no new
    // bar yet.
    const RunResult r = Feed(mgr, t, MakeSeries({10, 20, 30}), [&](int) { return other.GetBar(0); });
    // bar 1 takes the other bar; bars 2 and 3 see its band with their own close added on a copy
    EXPECT_CLOSE(50.0, r.out[0][1]);
    // The values 50 and 20 have a mean of 35 and a sample deviation of about 21.2, so the upper
    // band is near 56.2.
    EXPECT_CLOSE(35.0 + SampleSd({50, 20}, 1, 3), r.out[1][1]);
    // Had the 20 of bar 2 gone into the stack itself, it would be part of this mean, which would
    // then be 33.3 instead of 40.
    EXPECT_CLOSE(40.0 + SampleSd({50, 30}, 1, 3), r.out[2][1]);
    EXPECT_EQ(1, t->GetPack(1)->GetCount());  // the other series' stack kept its one value

    CBCM noOther;
    EXPECT_EQ(
        -3, Feed(noOther, AddTrack(noOther, kCalcPOCK, {3, 3}, {0, 0, 1, 0, 2}, 18), MakeSeries({1})).rc[0]);
    CBCM noStack;
    EXPECT_EQ(-2,
              Feed(noStack, AddTrack(noStack, kCalcPOCK, {3}, {0, 0, 1, 0, 4}, 18), MakeSeries({1})).rc[0]);
    CBCM self;  // mode 4 compares with itself
    const RunResult q =
        Feed(self, AddTrack(self, kCalcPOCK, {3, 3, 2, 2}, {0, 0, 1, 0, 4}, 18), MakeSeries(Closes()));
    EXPECT_EQ(0, q.rc[5]);
    // Both sides are the same series, so the distance between the bands is 0 and no other bar is
    // needed.
    EXPECT_EQ(0, q.out[5][0]);
}

TEST(BarCalcBands, AtrBandAroundTheSourceAndItsBreakoutCounts) {
    const Series s = MakeSeries(Closes());
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcATRRng, {3}, {0, 1}, 5);
    const RunResult r = Feed(mgr, t, s);
    std::vector<double> tr;
    double o3 = 0, o4 = 0, prevUp = 0, prevLo = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        tr.push_back(TrueRangeAt(s, i));
        const double a = Mean(tr, i, 3);
        const double up = s.c[i] + a, lo = s.c[i] - a;
        // The first bar has no earlier band to compare with, so both counts stay at 0.
        if (i > 0) {
            if (s.h[i] >= up) {
                // A breakout above the band continues only if the previous high was above the band
                // of its own bar; otherwise the count restarts at 1.
                if (s.h[i - 1] > prevUp)
                    o3 += 1, o4 = 0;
                else
                    o3 = 1, o4 = 0;
            } else if (s.l[i] > lo) {
                // A bar that stays between the bands ends the breakout count and adds to the count
                // of quiet bars.
                o3 = 0, o4 += 1;
            } else if (s.l[i - 1] >= prevLo) {
                o3 = -1, o4 = 0;
            } else {
                // Breakouts below count downwards: the first gives -1 and the following ones -2,
                // -3, with the quiet count held at 0.
                o4 = 0, o3 -= 1;
            }
        }
        EXPECT_CLOSE(up, r.out[i][0]) << i;
        EXPECT_CLOSE(s.c[i], r.out[i][1]) << i;
        EXPECT_CLOSE(lo, r.out[i][2]) << i;
        EXPECT_CLOSE(o3, r.out[i][3]) << i;
        EXPECT_CLOSE(o4, r.out[i][4]) << i;
        // Saved at the end, because the comparisons above need the bands of the previous bar.
        prevUp = up;
        prevLo = lo;
    }
}

TEST(BarCalcBands, AtrBandOnARegressionCentre) {
    const Series s = MakeSeries(Closes());
    CBCM mgr;
    CBarCalc* t = AddTrack(mgr, kCalcATRRng, {2, 3}, {0, 2, 3, 1}, 3);
    const RunResult r = Feed(mgr, t, s);
    std::vector<double> tr;
    for (size_t i = 0; i < s.size(); ++i) {
        tr.push_back(TrueRangeAt(s, i));
        // The window of 3 must be smaller than the number of bars, so the first centre comes with
        // the fourth bar, at index 3.
        if (i < 3) {
            EXPECT_EQ(0, r.out[i][1]) << i;  // the regression window is not below the count yet
            continue;
        }
        std::vector<double> held(s.c.begin(), s.c.begin() + static_cast<long>(i) + 1);
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        // k counts back from the newest bar, so the intercept at k = 0 is the line's value on the
        // current bar. For closes 1, 2, 3 the sums are 3, 6, 5 and 4, the slope is -1 and the
        // centre 3.
        for (size_t k = 0; k < 3; ++k) {
            sx += k, sy += held[i - k], sxx += k * k, sxy += k * held[i - k];
        }
        const double slope = (3 * sxy - sx * sy) / (3 * sxx - sx * sx);
        const double centre = (sy - slope * sx) / 3;
        EXPECT_CLOSE(centre, r.out[i][1]) << i;
        EXPECT_CLOSE(centre + 2 * Mean(tr, i, 2), r.out[i][0]) << i;
    }
    CBCM one;
    // A regression over one value has no slope, since 1 * sxx - sx * sx is 0, so the bands are
    // marked as missing.
    const RunResult q = Feed(one, AddTrack(one, kCalcATRRng, {2, 3}, {0, 2, 1, 1}, 3), s);
    EXPECT_EQ(EMPTY_VALUE, q.out[5][0]);
    EXPECT_EQ(EMPTY_VALUE, q.out[5][2]);
}

TEST(BarCalcTrend, WeightedSlopeOfMinuteAndTickBars) {
    const Series s = MakeSeries(Closes());
    for (int intervalType : {1, 0}) {
        CBCM mgr;
        mgr.m_intervalType = intervalType;
        mgr.m_interval = 5;
        CBarCalc* t = AddTrack(mgr, kCalcAngleW, {3}, {0, 0, 1000}, 1);
        const RunResult r = Feed(mgr, t, s);
        for (size_t i = 0; i < s.size(); ++i) {
            // Each value compares the close with those one, two and three bars back, so the first
            // three bars have none.
            if (i < 3) {
                EXPECT_EQ(0, r.out[i][0]) << i;
                continue;
            }
            double sum = 0;
            for (size_t k = 1; k <= 3; ++k) {
                // The change is taken in thousandths of the current close: from 99 to 100 it is
                // 10.
                double e = (s.c[i] - s.c[i - k]) * 1000 / s.c[i];
                // The two kinds of bar measure distance differently. For k = 1 a change of 10
                // becomes 10 * 100 / 1 = 1000 on tick bars, and 10 * 60 / (5 * 2) = 60 on
                // five-minute bars.
                e = intervalType == 0 ? e * 100 / k : e * 60 / (5.0 * (k + 1));
                sum += e;
            }
            EXPECT_CLOSE(sum / 3, r.out[i][0]) << i;  // no weights: every value counts 1
        }
    }
    CBCM zero;  // a source of 0 measures no slope
    const RunResult q =
        Feed(zero, AddTrack(zero, kCalcAngleW2, {2}, {0, 0, 1000}, 1), MakeSeries({4, 3, 2, 0}));
    EXPECT_EQ(0, q.out[3][0]);
    EXPECT_TRUE(std::isfinite(q.out[3][0]));
}

TEST(BarCalcTrend, TrendOfAnAverageAndItsRunLength) {
    const Series s = MakeSeries(Closes());
    for (float minMove : {0.5f, 0.0f}) {
        CBCM mgr;
        mgr.m_minMove = minMove;
        CBarCalc* t = AddTrack(mgr, kCalcMATrend, {3, 5}, {0, 0, 3, 2}, 5);
        const RunResult r = Feed(mgr, t, s);
        double run = 0, last = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const double ma = Mean(s.c, i, 3);
            double moves = 0, trend = 0;
            // The average is compared with the one two bars earlier, so a trend needs three bars.
            if (i >= 2) {
                moves = minMove != 0 ? (ma - Mean(s.c, i - 2, 3)) / minMove : 0;
                // The limit itself counts: a rise of the average from 10 to 11 is 2 moves of 0.5
                // and already gives a trend of 1.
                trend = moves >= 2 ? 1 : moves <= -2 ? -1 : 0;
            }
            // Bars without a trend form a run too. The first bar has trend 0, the same as the
            // starting value, so its run is 1; a change of trend restarts the run at 1.
            run = trend != last ? 1 : run + 1;
            last = trend;
            EXPECT_CLOSE(ma, r.out[i][0]) << i;
            EXPECT_CLOSE(s.c[i] - ma, r.out[i][1]) << i;
            EXPECT_CLOSE(trend, r.out[i][2]) << i;
            EXPECT_CLOSE(run, r.out[i][3]) << i;
            EXPECT_CLOSE(moves, r.out[i][4]) << i;
        }
    }
}

TEST(BarCalcTrend, PercentFromTheExtremes) {
    const Series s = MakeSeries(Closes());
    CBCM mgr;
    // No stack is given: the window of 3 comes from the parameter, and the highs and lows are read
    // from the bars.
    CBarCalc* t = AddTrack(mgr, kCalcPerChg, {}, {3}, 2);
    const RunResult r = Feed(mgr, t, s);
    for (size_t i = 0; i < s.size(); ++i) {
        if (i + 1 < 3) {
            EXPECT_EQ(0, r.out[i][0]);
            continue;
        }
        const double hh = std::max({s.h[i], s.h[i - 1], s.h[i - 2]});
        const double ll = std::min({s.l[i], s.l[i - 1], s.l[i - 2]});
        // The rise is measured against the high and the fall against the low: from a low of 90 to
        // a high of 100 gives 10 percent, and from a high of 110 to a low of 100 also gives 10.
        EXPECT_CLOSE((s.h[i] - ll) * 100 / s.h[i], r.out[i][0]) << i;
        EXPECT_CLOSE((hh - s.l[i]) * 100 / s.l[i], r.out[i][1]) << i;
    }
    // a low of 0 (the series opens at 0.5 and falls to a low of 0)
    CBCM zero;
    Series z = MakeSeries({1, 1, 0.5});
    const RunResult q = Feed(zero, AddTrack(zero, kCalcPerChg, {}, {2}, 2), z);
    // The fall would divide by the low of 0 and gives 0 instead, while the rise divides by the
    // high and stays a normal number.
    EXPECT_EQ(0, q.out[2][1]);
    EXPECT_TRUE(std::isfinite(q.out[2][0]));
}

}  // namespace
