#!/usr/bin/env python3
"""The game beside the genre peer, Frozen Bubble, as a player's machine without a graphics card
runs them: side by side on one fresh virtual display (Xvfb), both pinned to the same cores,
sampled for the same seconds once both have started. Prints each one's CPU share (of one core) and peak resident
memory, and the game's figures as ratios of the peer's; a ratio of 1 or less meets the target.
Ratios are compared within one run: the machines these run on are shared and noisy.

The peer is not a dependency of the project: install it by hand (apt-get install frozen-bubble).

usage: bench/peer/side_by_side.py [--roost BUILD/roost] [--level 84] [--repeat 5]
           [--cores 0,1,2] [--warm 6] [--measure 12] [--idle]
  --idle   the game waits in the level instead of the automated player shooting
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PEER = ["/usr/games/frozen-bubble", "--no-fullscreen", "--no-sound", "--solo", "--level", "1"]


def process_tree(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(parent, []).append(int(entry))
        except OSError:
            pass
    tree, i = [pid], 0
    while i < len(tree):
        tree += children.get(tree[i], [])
        i += 1
    return tree


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total


def resident_kb(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def free_display():
    for n in range(140, 240):
        if not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    sys.exit("no free X display number")


def measure(commands, args):
    """CPU share in % of a core and peak RSS in MB of each command, run side by side on one
    display of their own."""
    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    programs = []
    try:
        deadline = time.time() + 30
        while not os.path.exists(f"/tmp/.X11-unix/X{display[1:]}") and time.time() < deadline:
            time.sleep(0.1)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        for command in commands:
            programs.append(subprocess.Popen(["taskset", "-c", args.cores] + command, env=env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                             start_new_session=True))
        time.sleep(args.warm)
        for command, program in zip(commands, programs):
            if program.poll() is not None:
                sys.exit(f"{command[0]} ended before it was measured (status {program.returncode})")
        start = time.time()
        ticks = [cpu_ticks(process_tree(p.pid)) for p in programs]
        peaks = [0] * len(programs)
        while time.time() - start < args.measure:
            for i, program in enumerate(programs):
                peaks[i] = max(peaks[i], resident_kb(process_tree(program.pid)))
            time.sleep(0.25)
        seconds = time.time() - start
        hz = os.sysconf("SC_CLK_TCK")
        return [(100 * (cpu_ticks(process_tree(p.pid)) - t) / hz / seconds, peak / 1024)
                for p, t, peak in zip(programs, ticks, peaks)]
    finally:
        for program in programs:
            try:
                os.killpg(program.pid, signal.SIGTERM)
                program.wait(5)
            except (OSError, subprocess.TimeoutExpired):
                os.killpg(program.pid, signal.SIGKILL)
                program.wait()
        xvfb.terminate()
        xvfb.wait()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--roost", default=os.path.join(here, "..", "..", "build", "roost"))
    parser.add_argument("--level", type=int, default=84)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--cores", default="0,1,2")
    parser.add_argument("--warm", type=float, default=6)
    parser.add_argument("--measure", type=float, default=12)
    parser.add_argument("--idle", action="store_true")
    args = parser.parse_args()
    if not os.path.exists(PEER[0]):
        sys.exit("the peer is not installed: apt-get install frozen-bubble")
    if not shutil.which("Xvfb") or not shutil.which("taskset"):
        sys.exit("Xvfb and taskset are needed (scripts/install-deps.sh test)")

    rows = []
    print(f"{'run':>3}  {'roost cpu':>9} {'rss':>7}  {'peer cpu':>8} {'rss':>7}  "
          f"{'cpu ratio':>9} {'rss ratio':>9}")
    for run in range(1, args.repeat + 1):
        # Each start has a data folder of its own, so every run begins the same.
        with tempfile.TemporaryDirectory(prefix="roost-peer-") as data:
            game = [args.roost, "--data-dir", data, "--level", str(args.level)]
            if not args.idle:
                game.append("--autoplay")
            ours, peer = measure([game, PEER], args)
        rows.append((ours[0] / peer[0], ours[1] / peer[1]))
        print(f"{run:>3}  {ours[0]:8.1f}% {ours[1]:5.1f}MB  {peer[0]:7.1f}% {peer[1]:5.1f}MB  "
              f"{rows[-1][0]:9.2f} {rows[-1][1]:9.2f}", flush=True)
    cpu = [r[0] for r in rows]
    rss = [r[1] for r in rows]
    print(f"median ratio: cpu {statistics.median(cpu):.2f} ({min(cpu):.2f}-{max(cpu):.2f}), "
          f"memory {statistics.median(rss):.2f} ({min(rss):.2f}-{max(rss):.2f})")


if __name__ == "__main__":
    main()
