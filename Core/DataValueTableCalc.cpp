// CDataValueTable::CalcValueVariationsFlt: condensing X/Y(/series) columns into averaged rows.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Core/DataValueTable.h"
#include "Core/Ini.h"

namespace {

// Mean of sum over n values, EMPTY_VALUE when there are none.
float MeanOr(double sum, int n) { return n > 0 ? static_cast<float>(sum / n) : EMPTY_VALUE; }

// Read-only view of the input rows. ser is null when the table has no third set, so S may be
// called only after that has been checked.
struct Columns {
    const CDataValueSet* x;
    const CDataValueSet* y;
    const CDataValueSet* ser;
    int n;
    float X(int r) const { return x->GetValFloat(static_cast<unsigned long>(r)); }
    float Y(int r) const { return y->GetValFloat(static_cast<unsigned long>(r)); }
    float S(int r) const { return ser->GetValFloat(static_cast<unsigned long>(r)); }
};

// Target sets, owned by table; ser is null unless the input has a third set.
struct Output {
    CDataValueTable* table;
    CDataValueSet* x;
    CDataValueSet* y;
    CDataValueSet* ser;
};

// Several series: count chunks of rows per series value.
void CondenseSeries(const Columns& in, const CDataValueSet& series, int count, const Output& out) {
    int n = in.n;
    // A count below 1 asks for no condensing: one chunk per row.
    int chunk = count >= 1 ? n / count + 1 : 1;
    // Must follow the chunk calculation, which still tests the caller's count.
    if (count < 1) count = n;
    out.x->ReleaseData();
    out.y->ReleaseData();
    out.ser->ReleaseData();
    int numSeries = series.GetNumVal();

    // The two modes differ in row count and in X. By value range, every series gets exactly count
    // rows and shares the chunk's mean X; otherwise a series gets one row per non-empty chunk and
    // its own mean X. With 10 rows and count 7, chunk is 2, giving 7 rows per series in the first
    // mode and 5 in the second.
    if (IniGetBool("SYS", "SeriesUseValueRange", 1)) {
        // Each chunk of consecutive rows gives an X range (its first to its last X) and a mean X;
        // each series then averages its Y over the rows whose X lies in that range.
        struct Chunk {
            float lo, hi, meanX;
            bool rows;
        };
        std::vector<Chunk> chunks;
        chunks.reserve(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c) {
            // Widened to 64 bits because a large count could push the product or the sum past the
            // int range.
            int64_t start = static_cast<int64_t>(c) * chunk;
            int64_t end = std::min<int64_t>(start + chunk, n);
            if (start >= end) {
                // Rounding the chunk size up can use up the rows early. The placeholder still
                // yields an output row of 1e9 values, keeping count rows per series.
                chunks.push_back({EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, false});
                continue;
            }
            double sumX = 0;
            for (int64_t r = start; r < end; ++r) sumX += in.X(static_cast<int>(r));
            // The bounds are the first and last X, not the smallest and largest, so X must ascend
            // within the chunk for the range to cover its rows.
            chunks.push_back({in.X(static_cast<int>(start)), in.X(static_cast<int>(end - 1)),
                              MeanOr(sumX, static_cast<int>(end - start)), true});
        }
        for (int s = 0; s < numSeries; ++s) {
            float sv = series.GetValFloat(static_cast<unsigned long>(s));
            for (const Chunk& ch : chunks) {
                double sumY = 0;
                int rows = 0;
                // Scans all rows, not just the chunk's, so an X on a shared boundary counts in
                // both chunks: for X 1, 2, 2, 3 in chunks of two, the ranges are 1..2 and 2..3 and
                // both rows with X 2 enter each mean.
                for (int r = 0; ch.rows && r < n; ++r) {
                    float x = in.X(r);
                    if (in.S(r) == sv && ch.lo <= x && x <= ch.hi) {
                        sumY += in.Y(r);
                        ++rows;
                    }
                }
                out.x->AddFloatVal(ch.meanX);
                out.y->AddFloatVal(MeanOr(sumY, rows));
                out.ser->AddFloatVal(sv);
            }
        }
        return;
    }

    // Each series walks the rows in chunks and averages X and Y over its own rows of the chunk.
    for (int s = 0; s < numSeries; ++s) {
        float sv = series.GetValFloat(static_cast<unsigned long>(s));
        for (int start = 0; start < n; start += chunk) {
            int end = std::min(start + chunk, n);
            double sumX = 0, sumY = 0;
            int rows = 0;
            for (int r = start; r < end; ++r) {
                if (in.S(r) != sv) continue;
                sumX += in.X(r);
                sumY += in.Y(r);
                ++rows;
            }
            // A chunk without rows of this series still gives a row, with 1e9 for X and Y.
            out.x->AddFloatVal(MeanOr(sumX, rows));
            out.y->AddFloatVal(MeanOr(sumY, rows));
            out.ser->AddFloatVal(sv);
        }
    }
}

// One series: runs of equal X averaged, then grouped when count asks for fewer rows.
void CondenseRuns(const Columns& in, int count, const Output& out) {
    struct Run {
        float x;
        double sumY;
        int rows;
    };
    std::vector<Run> runs;
    for (int r = 0; r < in.n; ++r) {
        float x = in.X(r);
        // Only neighbouring equal X values merge: 1, 1, 2, 1 makes three runs, so unsorted input
        // keeps repeated X values.
        if (runs.empty() || x != runs.back().x) runs.push_back({x, 0.0, 0});
        runs.back().sumY += in.Y(r);
        ++runs.back().rows;
    }
    int numRuns = static_cast<int>(runs.size());
    if (count > 2 && count < numRuns) {
        // Adding 1 keeps the result at or below count: 10 runs with count 4 give groups of 3, 3, 3
        // and 1, while count 6 gives five groups of 2.
        int group = numRuns / count + 1;
        for (int first = 0; first < numRuns; first += group) {
            int last = std::min(first + group, numRuns);
            double sumX = 0, sumY = 0;
            int rows = 0;
            float lo = runs[static_cast<size_t>(first)].x, hi = lo;
            for (int k = first; k < last; ++k) {
                const Run& run = runs[static_cast<size_t>(k)];
                sumX += run.x;
                sumY += run.sumY;
                rows += run.rows;
                lo = std::min(lo, run.x);
                hi = std::max(hi, run.x);
            }
            // X is averaged per run but Y per source row. A run at X 1 with three rows summing to
            // 6 and a run at X 2 with one row of 10 give X 1.5 and Y 16 / 4 = 4.
            out.x->AddFloatVal(MeanOr(sumX, last - first));
            out.y->AddFloatVal(MeanOr(sumY, rows));
            // One range is added per output row, in step with X and Y, because SortY pairs them by
            // index.
            out.table->AddXRange(lo, hi);
        }
        return;
    }
    for (const Run& run : runs) {
        out.x->AddFloatVal(run.x);
        out.y->AddFloatVal(MeanOr(run.sumY, run.rows));
        out.table->AddXRange(run.x, run.x);
    }
}

}  // namespace

int CDataValueTable::CalcValueVariationsFlt(CDataValueTable* out, CTxt& msg, int count) {
    if (GetNumSet() < 2) {
        msg = "Need a two columns Table (X,Y)";
        return -1;
    }
    // GetFldInfo writes nothing for an undefined field, so the type stays 0 and the checks below
    // reject it.
    int typeX = 0, typeY = 0;
    GetFldInfo(0, nullptr, &typeX, nullptr, nullptr);
    GetFldInfo(1, nullptr, &typeY, nullptr, nullptr);
    if (typeX != DVT_FLT) {
        msg.Format("X Column needs to be a float (%d)", typeX);
        return -2;
    }
    if (typeY != DVT_FLT) {
        msg.Format("Y Column needs to be a float (%d)", typeY);
        return -2;
    }
    Columns in{GetSet(0), GetSet(1), GetSet(2), GetSet(0)->GetNumVal()};
    if (in.n != in.y->GetNumVal()) {
        msg.Format("X and X Column needs same number of values (X=%d, Y=%d)", in.n, in.y->GetNumVal());
        return -3;
    }
    if (!out || out == this) {
        msg = "No output table";
        return -4;
    }

    // Comes after every check, so a failed call leaves out untouched. Releasing would delete the
    // input sets if out were this table, hence the test above.
    out->Release();
    out->m_xRanges.ReleaseData();  // X ranges of an earlier result would not match the new rows
    out->AddFld("X", DVT_FLT, 6, 2);
    out->AddFld("Y", DVT_FLT, 6, 2);
    Output res{out, out->AddSet("X"), out->AddSet("Y"), nullptr};
    if (in.ser) {
        out->AddFld("Ser", DVT_FLT, 6, 2);
        res.ser = out->AddSet("Ser");
        CDataValueSet series;
        in.ser->CalcValueVariationsFltNoSort(&series);
        // Empty series cells are not counted as a value; with one distinct value or none, the rows
        // are condensed as a single series.
        if (series.GetNumVal() > 1) {
            CondenseSeries(in, series, count, res);
            return res.y->GetNumVal();
        }
    }
    CondenseRuns(in, count, res);
    return res.y->GetNumVal();
}
