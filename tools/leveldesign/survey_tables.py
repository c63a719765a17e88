#!/usr/bin/env python3
"""The tables of how the levels play, from roost_survey's lines (standard input or files).

    roost_survey --seeds 1-10 > tuning.txt; roost_survey --seeds 11-30 > held.txt
    tools/leveldesign/survey_tables.py tuning.txt held.txt

Per file: win share per band of ten levels for every player model, the three-star share of the
wins, the median shots of a win against the median budget, and the aim table (aims the line
foresaw, and the ones that settled elsewhere, by kind of shot, on a still board and right after a
shot). Then the levels that break the rules: won by every model in every game, or won at the
median in fewer than three shots.
"""
import statistics
import sys
from collections import defaultdict


def read(lines):
    games = []
    for line in lines:
        f = line.split()
        if len(f) != 20:
            continue
        games.append({
            "level": int(f[0]), "seed": int(f[1]), "model": f"{f[2]} {f[3]}",
            "won": f[4] == "1", "stars": int(f[5]), "shots": int(f[6]), "budget": int(f[7]),
            "aims": [int(x) for x in f[8:]],
        })
    return games


def band(level):
    return (level - 1) // 10


def table(name, games):
    models = sorted({g["model"] for g in games}, key=lambda m: (m.split()[0] != "expert", m))
    bands = sorted({band(g["level"]) for g in games})
    seeds = sorted({g["seed"] for g in games})
    print(f"## {name}: seeds {seeds[0]}-{seeds[-1]}, {len(games)} games\n")
    head = "| model | " + " | ".join(f"{10 * b + 1}-{10 * b + 10}" for b in bands) + " | all |"
    print("Win share (%)\n")
    print(head)
    print("|" + "---|" * (len(bands) + 2))
    for m in models:
        row = []
        for b in bands:
            sel = [g for g in games if g["model"] == m and band(g["level"]) == b]
            row.append(f"{100 * sum(g['won'] for g in sel) / len(sel):.0f}")
        sel = [g for g in games if g["model"] == m]
        row.append(f"{100 * sum(g['won'] for g in sel) / len(sel):.1f}")
        print(f"| {m} | " + " | ".join(row) + " |")
    print("\nThree stars (% of wins)\n")
    print(head)
    print("|" + "---|" * (len(bands) + 2))
    for m in models:
        row = []
        for b in bands + [None]:
            sel = [g for g in games if g["model"] == m and g["won"] and (b is None or band(g["level"]) == b)]
            row.append(f"{100 * sum(g['stars'] == 3 for g in sel) / len(sel):.0f}" if sel else "-")
        print(f"| {m} | " + " | ".join(row) + " |")
    print("\nShots of a win (median) against the budget (median), person 0.6\n")
    print(head)
    print("|" + "---|" * (len(bands) + 2))
    row = []
    for b in bands + [None]:
        sel = [g for g in games if g["model"] == "person 0.6" and (b is None or band(g["level"]) == b)]
        wins = [g["shots"] for g in sel if g["won"]]
        budgets = [g["budget"] for g in sel]
        row.append(f"{statistics.median(wins):.0f}/{statistics.median(budgets):.0f}" if wins else "-")
    print("| shots/budget | " + " | ".join(row) + " |")
    print("\nAims the line foresaw (all models)\n")
    print("| board | kind | aims | misses |")
    print("|---|---|---|---|")
    for moving, label in ((0, "still"), (1, "right after a shot")):
        for k, kind in enumerate(("straight", "bank", "bubble")):
            aims = sum(g["aims"][6 * moving + 2 * k] for g in games)
            misses = sum(g["aims"][6 * moving + 2 * k + 1] for g in games)
            print(f"| {label} | {kind} | {aims} | {misses} |")
    levels = defaultdict(list)
    for g in games:
        levels[g["level"]].append(g)
    giveaways = [n for n, gs in sorted(levels.items()) if all(g["won"] for g in gs)]
    quick = [n for n, gs in sorted(levels.items())
             if statistics.median(sorted(g["shots"] for g in gs if g["won"]) or [99]) < 3]
    print(f"\nWon in every game by every model: {giveaways or 'none'}")
    print(f"Won at the median in fewer than 3 shots: {quick or 'none'}\n")


def main():
    files = sys.argv[1:] or ["-"]
    for path in files:
        lines = sys.stdin if path == "-" else open(path)
        table(path, read(lines))


if __name__ == "__main__":
    main()
