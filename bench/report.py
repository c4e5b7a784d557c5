#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tables and chart data from one run of kepra_math_bench (JSON output).

Each case reports, per side (kepra, floor, libm), the median time of one
call over its passes; here the median over the repetitions is taken, and
ratios are formed from those medians.  Writes report.md, the data and
gnuplot script of the chart, all into the output directory.
"""
import argparse
import json
import math
import os
import platform
import re
import statistics
import subprocess
from collections import OrderedDict

# ours/platform targets on the mix of each export.
TARGETS = {
    "trunc": 0.12, "hypot": 0.45, "tgamma": 0.82, "acosh": 0.85, "cbrt": 0.85, "round": 0.9,
    "asinh": 0.95, "copysign": 1.0, "fmax": 1.0, "fmin": 1.0, "nextafter": 1.0, "nexttoward": 1.0,
    "lround": 1.0, "llround": 1.0, "signbit": 1.0, "fpclassify": 1.0, "isfinite": 1.0, "isinf": 1.0,
    "isnan": 1.0, "isnormal": 1.0, "log1p": 1.05, "atanh": 1.15, "expm1": 1.15, "erf": 1.25,
    "erfc": 1.3, "lgamma": 1.6,
}
# Cases whose arguments all take branches without a platform call: their
# floor is an empty function, and the rule ours <= 1.10 floor + 25 ns is
# not theirs.
NO_CALLS = {("expm1", "(-0.5,0.5)"), ("erf", "[0,0.5)"), ("erfc", "[0,0.5)"),
            ("tgamma", "integers[1,30]"), ("lgamma", "[1,3)"), ("atanh", "(1e-8,1e-5)")}


def medians(path):
    """Per case, the median over the repetitions of each side's counter."""
    with open(path) as f:
        data = json.load(f)
    runs = OrderedDict()
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        fn, case = b["run_name"].split("/", 1)
        for side in ("kepra", "floor", "libm"):
            if side in b:
                runs.setdefault((fn, case), {}).setdefault(side, []).append(b[side])
    return data["context"], OrderedDict(
        (k, {s: statistics.median(v) for s, v in sides.items()}) for k, sides in runs.items())


def fmt(x, digits=1):
    return "" if x is None else f"{x:.{digits}f}"


def machine(context, core, flags):
    def cmd(*a):
        try:
            return subprocess.run(a, capture_output=True, text=True, check=True).stdout
        except (OSError, subprocess.CalledProcessError):
            return ""
    model = re.search(r"Model name:\s*(.*)", cmd("lscpu"))
    libc = cmd("ldd", "--version").splitlines()
    gcc = cmd("gcc", "--version").splitlines()
    return [
        f"CPU: {model.group(1).strip() if model else platform.processor()}, "
        f"{context.get('num_cpus')} cores at {context.get('mhz_per_cpu')} MHz "
        f"(as Google Benchmark reads it), run pinned to core {core}",
        f"Kernel: {platform.system()} {platform.release()} ({platform.machine()})",
        f"C library: {libc[0] if libc else '?'}",
        f"Compiler: {gcc[0] if gcc else '?'}, the bench preset (Release: {flags})",
        f"Run at {context.get('date', '?')} (Google Benchmark)",
    ]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("json")
    ap.add_argument("outdir")
    ap.add_argument("--core", default="?")
    ap.add_argument("--flags", default="?", help="the compiler flags of the build")
    ap.add_argument("--order", help="the benchmark's --benchmark_list_tests output")
    a = ap.parse_args()
    context, med = medians(a.json)
    if a.order:
        # The repetitions ran shuffled; report in the order of registration.
        with open(a.order) as f:
            rank = {}
            for line in f:
                parts = line.strip().split("/", 1)
                if len(parts) == 2:
                    rank.setdefault((parts[0], parts[1]), len(rank))
        med = OrderedDict(sorted(med.items(), key=lambda kv: rank.get(kv[0], len(rank))))
    reps = None
    with open(a.json) as f:
        reps = max((b.get("repetitions", 1) for b in json.load(f)["benchmarks"]), default=1)

    mix, ranges = [], []
    for (fn, case), m in med.items():
        ours, floor, plat = m.get("kepra"), m.get("floor"), m.get("libm")
        row = dict(fn=fn, case=case, ours=ours, floor=floor, plat=plat,
                   r_floor=ours / floor if floor else None, r_plat=ours / plat)
        (mix if case == "mix" else ranges).append(row)

    lines = []
    lines.append("| export | ours (ns) | floor (ns) | platform (ns) | ours/floor | ours/platform | target | met |")
    lines.append("|---|---|---|---|---|---|---|---|")
    met = 0
    for r in mix:
        t = TARGETS.get(r["fn"])
        # Where the floor itself lies above the target, the goal is 1.05 x
        # the floor instead.
        by_floor = t is not None and r["floor"] and r["floor"] / r["plat"] > t
        if by_floor:
            ok = r["r_floor"] <= 1.05
            verdict = "yes (floor above target: ours <= 1.05 floor)" if ok else \
                "no (floor above target: ours > 1.05 floor)"
        else:
            ok = t is not None and r["r_plat"] <= t
            verdict = "yes" if ok else "no"
        met += ok
        lines.append(f"| {r['fn']} | {fmt(r['ours'])} | {fmt(r['floor'])} | {fmt(r['plat'])} | "
                     f"{fmt(r['r_floor'], 2)} | {fmt(r['r_plat'], 2)} | {t} | {verdict} |")
    geo = math.exp(sum(math.log(r["r_plat"]) for r in mix) / len(mix))
    sum_ours = sum(r["ours"] for r in mix)
    sum_plat = sum(r["plat"] for r in mix)
    summary = (f"{len(mix)} exports, {met} within their target. Geometric mean of the {len(mix)} "
               f"ratios ours/platform: {geo:.3f} (target 0.92). Sum: ours {sum_ours:.0f} ns, platform "
               f"{sum_plat:.0f} ns, ratio {sum_ours / sum_plat:.3f} (target 0.95).")

    rl = ["| export | arguments | ours (ns) | floor (ns) | platform (ns) | ours/floor | ours/platform "
          "| 1.10 floor + 25 |", "|---|---|---|---|---|---|---|---|"]
    worst = 0
    for r in ranges:
        rule = ""
        if (r["fn"], r["case"]) in NO_CALLS:
            rule = "no calls"
        elif r["floor"]:
            ok = r["ours"] <= 1.10 * r["floor"] + 25
            worst += not ok
            rule = "yes" if ok else "no"
        rl.append(f"| {r['fn']} | {r['case']} | {fmt(r['ours'])} | {fmt(r['floor'])} | {fmt(r['plat'])} | "
                  f"{fmt(r['r_floor'], 2)} | {fmt(r['r_plat'], 2)} | {rule} |")
    for r in mix:
        if r["floor"] and not r["ours"] <= 1.10 * r["floor"] + 25:
            worst += 1
    rule_line = (f"Cases with a floor where ours exceeds 1.10 x floor + 25 ns: {worst}.")

    md = []
    md.append(f"Nanoseconds per call on the mix of each export; one run of `bash bench/report.sh`, "
              f"{reps} repetitions, each figure the median over them of that side's median pass.")
    md.append("")
    md += lines
    md.append("")
    md.append(summary + " " + rule_line)
    md.append("")
    md.append("![ours/platform per export](ratios.png)")
    md.append("")
    md.append("Machine:")
    md.append("")
    md += [f"- {m}" for m in machine(context, a.core, a.flags)]
    md += ["", "Per range:", ""] + rl
    text = "\n".join(md) + "\n"
    with open(os.path.join(a.outdir, "report.md"), "w") as f:
        f.write(text)

    with open(os.path.join(a.outdir, "ratios.dat"), "w") as f:
        f.write("# export ours/platform floor/platform target\n")
        for r in mix:
            fp = r["floor"] / r["plat"] if r["floor"] else float("nan")
            f.write(f"{r['fn']} {r['r_plat']:.4f} {fp:.4f} {TARGETS.get(r['fn'], float('nan'))}\n")
    # Headroom above the tallest bar or target for the key.
    tallest = max(max(r["r_plat"], (r["floor"] / r["plat"]) if r["floor"] else 0,
                      TARGETS.get(r["fn"], 0)) for r in mix)
    ymax = tallest * 1.25
    with open(os.path.join(a.outdir, "ratios.gp"), "w") as f:
        f.write(f"""# generated by bench/report.py
set terminal pngcairo size 1200,560 font "DejaVu Sans,11"
set output "{a.outdir}/ratios.png"
set title "Time per call relative to the platform's function (mix of each export; below 1 is faster)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set xtics rotate by -45 scale 0
set ylabel "ratio to platform"
set yrange [0:{ymax:.2f}]
set grid ytics
set key horizontal top center opaque box
set datafile missing "nan"
plot "{a.outdir}/ratios.dat" using 2:xtic(1) title "ours / platform" lc rgb "#2a6fb0", \\
     "" using 3 title "floor / platform" lc rgb "#b0b0b0", \\
     "" using 0:4 with points pt 7 ps 1.0 lc rgb "#c03030" title "target", \\
     1 with lines lc rgb "black" dt 2 notitle
""")

    print(summary)
    print(rule_line)


if __name__ == "__main__":
    main()
