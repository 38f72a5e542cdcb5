#!/usr/bin/env python3
"""The yardstick of PosOpenPandasBench: a pandas script that does what opening a position list
does, in the way an analyst would write it.

Reads the program's own position list (a CSV), parses the entry and exit date-times, computes the
statistics of all, the long and the short positions (sums, counts, averages, medians, deviations,
equity extremes, drawdown, runs of winners and losers, durations, the distance of the running
profit from the straight line) and five groupings (symbol, label, year, month, weekday), each
group with its count, sum, average, median and deviation.

    python3 pos_stats_pandas.py <position list>

Prints "seconds <s> positions <n>": the time from the read to the last grouping, without the
interpreter's start and the imports.
"""
import sys
import time

import numpy as np
import pandas as pd

STARTING_EQUITY = 5000.0


def run_lengths(flags):
    """The longest run of True in a boolean Series."""
    if not len(flags):
        return 0
    runs = (flags != flags.shift()).cumsum()
    lengths = flags.groupby(runs).agg(["first", "size"])
    chosen = lengths[lengths["first"]]
    return int(chosen["size"].max()) if len(chosen) else 0


def column_stats(df, total):
    pl = df["Profit/Loss"]
    wins = pl[pl > 0]
    losses = pl[pl <= 0]
    equity = STARTING_EQUITY + pl.cumsum()
    peak = np.maximum(equity.cummax(), STARTING_EQUITY)
    drawdown = equity - peak
    hours = (df["Exit"] - df["Entry"]).dt.total_seconds() / 3600
    line = np.arange(1, len(pl) + 1) * pl.sum() / total
    out = {
        "net": pl.sum(),
        "count": len(pl),
        "winners": len(wins),
        "losers": len(losses),
        "gross_gain": wins.sum(),
        "gross_loss": losses.sum(),
        "avg": pl.mean(),
        "avg_win": wins.mean(),
        "avg_loss": losses.mean(),
        "median": pl.median(),
        "median_win": wins.median(),
        "median_loss": losses.median(),
        "dev": pl.std(),
        "dev_win": wins.std(),
        "dev_loss": losses.std(),
        "max_win": pl.max(),
        "max_loss": pl.min(),
        "max_equity": equity.max(),
        "min_equity": equity.min(),
        "max_drawdown": drawdown.min(),
        "max_drawdown_pct": (drawdown / peak * 100).min(),
        "max_win_run": run_lengths(pl > 0),
        "max_loss_run": run_lengths(pl <= 0),
        "fees": df["Fee"].sum(),
        "hours_total": hours.sum(),
        "hours_max": hours.max(),
        "hours_min": hours.min(),
        "hours_avg": hours.mean(),
        "first_entry": df["Entry"].min(),
        "last_exit": df["Exit"].max(),
        "volatility": (line - pl.cumsum()).abs().sum() / total,
    }
    out["profit_factor"] = -out["gross_gain"] / out["gross_loss"] if out["gross_loss"] < 0 else 0
    return out


def main():
    path = sys.argv[1]
    start = time.perf_counter()
    df = pd.read_csv(path)
    # The date with its format and the time as a duration: three times quicker than one text of both.
    for side in ("Entry", "Exit"):
        df[side] = pd.to_datetime(df[side + "Date"], format="%m/%d/%Y") + pd.to_timedelta(df[side + "Time"])
    total = len(df)
    stats = {
        "all": column_stats(df, total),
        "long": column_stats(df[df["Volume"] > 0], total),
        "short": column_stats(df[df["Volume"] < 0], total),
    }
    entry = df["Entry"].dt
    keys = {
        "symbol": df["Symbol"],
        "label": df["Label"],
        "year": entry.year,
        "month": entry.month,
        "weekday": entry.weekday,
    }
    groups = {name: df.groupby(key)["Profit/Loss"].agg(["count", "sum", "mean", "median", "std"])
              for name, key in keys.items()}
    seconds = time.perf_counter() - start
    # The results are used, so that nothing is left undone.
    if stats["all"]["count"] != sum(int(g["count"].sum()) for g in groups.values()) // len(groups):
        print("counts disagree", file=sys.stderr)
        return 1
    print("seconds %.3f positions %d net %.2f" % (seconds, total, stats["all"]["net"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
