#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's targets keep to their floors: a target links only targets on floors below its
own (or, inside one folder, the folder's lower target), and the graph has no cycle. Read from
CMake's own graph (cmake --graphviz) of the sources configured afresh in WORK_DIR, so that a
link added anywhere is seen and the build under test is left alone.

    checklayers.py SOURCE_DIR WORK_DIR [cmake options...]
"""
import re
import subprocess
import sys
from pathlib import Path

# Target: (folder, floor). A new target of the program's needs a row here.
FLOORS = {
    "corvane_civ": ("civ", 0),
    "corvane_bands": ("civ", 0),
    "corvane_orbit": ("orbit", 1),
    "corvane_catalogue": ("orbit", 2),
    "corvane_linkapi": ("link", 1),
    "corvane_link": ("link", 2),
    "corvane_rule": ("sync", 3),
    "corvane_sync": ("sync", 4),
    "corvane_session": ("session", 5),
    "corvane_rigserver": ("rigctld", 5),
    "corvane_rotator": ("rotator", 6),
    "corvane_gui": ("gui", 7),
    "corvane_app": ("app", 7),
    "corvane": ("app", 8),
}


def edges(dot):
    names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', dot))
    for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', dot):
        yield names[a], names[b]


def main():
    source, work = Path(sys.argv[1]), Path(sys.argv[2])
    work.mkdir(parents=True, exist_ok=True)
    dot = work / "graph" / "deps.dot"
    dot.parent.mkdir(exist_ok=True)
    subprocess.run(["cmake", "-S", str(source), "-B", str(work / "build"), f"--graphviz={dot}",
                    "-DBUILD_TESTING=OFF", *sys.argv[3:]], check=True, stdout=subprocess.DEVNULL)
    links = {}
    for a, b in edges(dot.read_text()):
        if a.startswith("corvane") or b.startswith("corvane"):
            links.setdefault(a, set()).add(b)
    faults = []
    for target in sorted(links):
        if target not in FLOORS:
            continue
        folder, floor = FLOORS[target]
        for used in sorted(links[target]):
            if not used.startswith("corvane"):
                continue
            if used not in FLOORS:
                faults.append(f"{target} links {used}, which is on no floor")
            elif FLOORS[used][1] >= floor:
                faults.append(f"{target} ({folder}/, floor {floor}) links {used} "
                              f"({FLOORS[used][0]}/, floor {FLOORS[used][1]})")
    for target in FLOORS:
        if target not in links:
            faults.append(f"{target} is not in the build's graph")
    for fault in faults:
        print(fault)
    print(f"{len(FLOORS)} targets, {sum(len(v) for k, v in links.items() if k in FLOORS)} links, "
          f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
