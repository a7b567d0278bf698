#!/usr/bin/env python3
"""Presses at once into folders whose include files are links into one shared folder.

    scripts/link-stress.py build/kelvara-cli [--rounds 250] [--seed 1]

Folders F0..F7 each hold the six include names as symbolic links into S/.
Each round starts 2, 4 or 8 kelvara-cli presses at once (LED, VHF/UHF and LCD
projects mixed, each press with an IF and crystal of its own), one press into
each folder, and kills one of them at a random moment in some rounds. A reader
polls the files of S/ all the while. It reports:

  failed   presses that were not killed and exited non-zero
  mixed    rounds after which S/ does not hold the whole set of the press whose
           iftable.inc it holds (or holds the IF of a press that failed)
  lost     rounds in which some press exited 0 but S/ holds no press's IF
  empty    reads of an empty file that no press writes empty; torn: reads of
           any other text no press writes
  stray    temporary names left after a round without kills

and exits 1 when any of them is not 0. Not part of the test suite: it takes
a few minutes.
"""

import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time

NAMES = ["iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc", "t1234lcd.inc", "z4lcd.inc"]
PROJECTS = [0, 1, 2, 3, 9]  # all-led, the VHF/UHF ones, all-lcd
CRYSTALS = ["4", "8", "10", "12", "16", "20"]


def press_command(cli, project, xtal, if_mhz, folder):
    return [cli, "--project", str(project), "--xtal", xtal, "--if", if_mhz, "--dir", folder]


def files_of(folder):
    found = {}
    for name in NAMES:
        try:
            with open(os.path.join(folder, name), "rb") as f:
                found[name] = f.read()
        except FileNotFoundError:
            pass
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--rounds", type=int, default=250)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--kill-share", type=float, default=0.4, help="share of rounds with a kill")
    options = parser.parse_args()
    cli = os.path.abspath(options.cli)
    rng = random.Random(options.seed)

    work = tempfile.mkdtemp(prefix="kelvara-links-")
    shared = os.path.join(work, "S")
    os.mkdir(shared)
    folders = []
    for i in range(8):
        folder = os.path.join(work, "F%d" % i)
        os.mkdir(folder)
        for name in NAMES:
            os.symlink(os.path.join("..", "S", name), os.path.join(folder, name))
        folders.append(folder)

    # The presses that find their constants, with the files each writes.
    private = os.path.join(work, "private")
    os.mkdir(private)
    configs = []
    for project in PROJECTS:
        for xtal in CRYSTALS:
            for name in os.listdir(private):
                os.unlink(os.path.join(private, name))
            run = subprocess.run(press_command(cli, project, xtal, "10.7", private), capture_output=True)
            if run.returncode == 0:
                configs.append((project, xtal))
    if not configs:
        sys.exit("no press finds its constants")

    expected = {}  # (config, IF) -> files
    valid = {name: set() for name in NAMES}

    def expect(config, if_mhz):
        key = (config, if_mhz)
        if key not in expected:
            for name in os.listdir(private):
                os.unlink(os.path.join(private, name))
            run = subprocess.run(press_command(cli, config[0], config[1], if_mhz, private), capture_output=True)
            if run.returncode != 0:
                sys.exit("the private press %s failed: %s" % (key, run.stderr.decode()))
            expected[key] = files_of(private)
            for name, text in expected[key].items():
                valid[name].add(text)
        return expected[key]

    counts = {"presses": 0, "failed": 0, "killed": 0, "mixed": 0, "lost": 0, "empty": 0, "torn": 0,
              "reads": 0, "stray": 0}
    failures = []
    plans = []
    for r in range(options.rounds):
        n = [2, 4, 8][r % 3]
        plan = []
        for i in range(n):
            config = rng.choice(configs)
            if_mhz = "%.2f" % (10.0 + r % 50 * 0.1 + i * 0.01)
            plan.append((config, if_mhz))
        plans.append(plan)
    for plan in plans:  # every text a press may write, known before the reader starts
        for config, if_mhz in plan:
            expect(config, if_mhz)

    stop = threading.Event()

    def reader():
        while not stop.is_set():
            for name in NAMES:
                try:
                    with open(os.path.join(shared, name), "rb") as f:
                        text = f.read()
                except FileNotFoundError:
                    continue
                counts["reads"] += 1
                if text in valid[name]:  # an empty z4*.inc among them, where Z is 0
                    continue
                if not text:
                    counts["empty"] += 1
                else:
                    counts["torn"] += 1

    polling = threading.Thread(target=reader)
    polling.start()
    started = time.monotonic()
    try:
        for r, plan in enumerate(plans):
            processes = []
            for i, (config, if_mhz) in enumerate(plan):
                processes.append(subprocess.Popen(press_command(cli, config[0], config[1], if_mhz, folders[i]),
                                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE))
            victim = None
            if rng.random() < options.kill_share:
                victim = rng.randrange(len(plan))
                time.sleep(rng.uniform(0, 0.03))
                processes[victim].send_signal(signal.SIGKILL)
            statuses = []
            for i, process in enumerate(processes):
                _, err = process.communicate()
                statuses.append(process.returncode)
                counts["presses"] += 1
                if process.returncode == -signal.SIGKILL:
                    counts["killed"] += 1
                elif process.returncode != 0:
                    counts["failed"] += 1
                    failures.append("round %d press %d: %s" % (r, i, err.decode().strip()))

            final = files_of(shared)
            owners = [i for i, (config, if_mhz) in enumerate(plan)
                      if final.get("iftable.inc") == expected[(config, if_mhz)]["iftable.inc"]]
            if not owners:
                if any(status == 0 for status in statuses):
                    counts["lost"] += 1
                    failures.append("round %d: S/iftable.inc is no press's" % r)
            else:
                owner = owners[0]
                config, if_mhz = plan[owner]
                if statuses[owner] not in (0, -signal.SIGKILL):
                    counts["mixed"] += 1
                    failures.append("round %d: S/ holds the IF of press %d, which failed" % (r, owner))
                elif statuses[owner] == 0:
                    own = expected[(config, if_mhz)]
                    if any(final.get(name) != text for name, text in own.items()):
                        counts["mixed"] += 1
                        failures.append("round %d: S/ holds a mixed set" % r)
            stray = [name for folder in folders + [shared] for name in os.listdir(folder)
                     if name.endswith(".kelvara.tmp")]
            if stray and victim is None:
                counts["stray"] += len(stray)
                failures.append("round %d: stray names %s" % (r, stray))
    finally:
        stop.set()
        polling.join()

    # A last press into every folder leaves no temporary name anywhere.
    for folder in folders:
        subprocess.run(press_command(cli, configs[0][0], configs[0][1], "10.7", folder), capture_output=True)
    left = [name for folder in folders + [shared] for name in os.listdir(folder) if name.endswith(".kelvara.tmp")]
    counts["stray"] += len(left)

    print("%d rounds in %.0f s, %d configurations" % (len(plans), time.monotonic() - started, len(configs)))
    for key in ["presses", "killed", "failed", "mixed", "lost", "reads", "empty", "torn", "stray"]:
        print("%-8s %d" % (key, counts[key]))
    for line in failures[:20]:
        print("  " + line)
    bad = sum(counts[k] for k in ["failed", "mixed", "lost", "empty", "torn", "stray"])
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
