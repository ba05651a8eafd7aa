#!/usr/bin/python3
"""Measures what an operator feels, each against its reference from the same run, and writes
docs/performance.md: reaction latency (knob step to retune frame, against a bare pty echo), the
knob spun on a line paced like 115200 baud (against the line's own time), receive-path
throughput (against the line's maximum frame rate), start-up time and footprint (against an
empty Qt widgets window). Run through scripts/bench, which builds first. BENCH_BASELINE may name
another build's corvane binary, measured on the paced line beside this one."""

import json
import os
import platform
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from Xlib import X, display as xdisplay

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("CORVANE_RELEASE_DIR", ROOT / "build-release"))
CORVANE = BUILD / "app" / "corvane"
SIM = BUILD / "tools" / "radiosim" / "corvane-radiosim"
ECHO = BUILD / "tools" / "bench" / "bench_ptyecho"
EMPTY = BUILD / "tools" / "bench" / "bench_emptywindow"
RECEIVE = BUILD / "tools" / "bench" / "bench_receive"
TITLE = "Satellite Rx/Tx sync for ICOM IC-705"
REPEATS = int(os.environ.get("BENCH_REPEATS", "3"))
STARTS = int(os.environ.get("BENCH_STARTS", "10"))

# 115200 baud, 10 bits a byte on the line: an 11-byte transceive frame takes 0.955 ms, and the
# line carries at most 11520 / 11 = 1047 such frames a second.
LINE_BYTES_PER_S = 115200 / 10
FRAME_WIRE_MS = 11 / LINE_BYTES_PER_S * 1000
LINE_FRAMES_PER_S = LINE_BYTES_PER_S / 11

# A fast pass so that one run gives well over a thousand knob steps: 20 kHz in 10 Hz steps.
PASS = ["--duration", "15", "--shift", "10000", "--step", "10"]
SIM_RX, SIM_TX = 435300000, 145900000  # the simulator's default pair, Corvane's nominal one
BASELINE = os.environ.get("BENCH_BASELINE")
# The knob on the paced line: steps a second, each run two seconds long, in 10 Hz steps.
KNOB_RATES = [10, 100, 500, 2000]
SPIN_SECONDS = 2


def log(*args):
    print(*args, file=sys.stderr, flush=True)


class Simulator:
    def __init__(self, *options):
        self.dir = tempfile.TemporaryDirectory()
        self.log = Path(self.dir.name) / "frames.log"
        self.process = subprocess.Popen([str(SIM), *options, "--log", str(self.log)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True)
        self.port = self.process.stdout.readline().strip()

    def entries(self):
        rows = []
        for line in self.log.read_text().splitlines():
            fields = line.split()
            if len(fields) == 3 and fields[1] in ("in", "out"):
                rows.append((float(fields[0]), fields[1], fields[2]))
        return rows

    def command(self, line):
        """Works the simulated radio's front panel."""
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def events(self):
        return [(float(l.split()[0]), " ".join(l.split()[2:]))
                for l in self.log.read_text().splitlines() if l.split()[1:2] == ["ev"]]

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.dir.cleanup()


def is_transceive(frame):
    return frame.startswith("fefe00a400") and len(frame) == 22


def step_latencies(entries, answer):
    """Milliseconds from each knob step the simulator sent to the answer it read for it."""
    steps = [t for t, d, f in entries if d == "out" and is_transceive(f)]
    answers = [t for t, d, f in entries if d == "in" and answer(f)]
    return [(a - s) * 1000 for s, a in zip(steps, answers)], len(steps), len(answers)


def bcd(frame_hex):
    """The frequency in five BCD bytes, least significant pair first."""
    pairs = [frame_hex[i:i + 2] for i in range(0, 10, 2)]
    return int("".join(reversed(pairs)))


def doppler(rx, nominal_rx=SIM_RX, nominal_tx=SIM_TX):
    """The uplink for a downlink, in exact integers truncated toward zero."""
    shift = abs(nominal_tx * (rx - nominal_rx)) // nominal_rx
    return nominal_tx - (shift if rx >= nominal_rx else -shift)


def retune_latencies(entries):
    """Milliseconds from each knob step to the retune for it, paired by content: a retune
    answers the latest step whose downlink gives its uplink; merged steps get none."""
    latest = {}  # uplink -> time of the latest step that asks for it
    latencies, steps, retunes = [], 0, 0
    for t, d, f in entries:
        if d == "out" and is_transceive(f):
            steps += 1
            latest[doppler(bcd(f[10:20]))] = t
        elif d == "in" and f.startswith("fefea4e02501") and len(f) == 24:
            retunes += 1
            asked = latest.pop(bcd(f[12:22]), None)
            if asked is not None:
                latencies.append((t - asked) * 1000)
    return latencies, steps, retunes


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def spread(values):
    return statistics.median(values), min(values), max(values)


class Xvfb:
    def __init__(self):
        self.name = ":%d" % (150 + os.getpid() % 100)
        self.process = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "640x240x24",
                                         "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                self.display = xdisplay.Display(self.name)
                break
            except Exception:
                time.sleep(0.05)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)

    def drain(self):
        while self.display.pending_events():
            self.display.next_event()

    def start_until_mapped(self, command):
        """Starts a program; returns it and the seconds until its window was mapped."""
        self.drain()
        start = time.monotonic()
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        while True:
            event = self.display.next_event()
            if event.type == X.MapNotify:
                return process, time.monotonic() - start, event.window

    def click(self, window, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", str(window.id), str(x), str(y),
                        "click", "1"], env=self.env, check=True)

    def stop(self):
        self.process.terminate()
        self.process.wait()


def stop(process):
    process.send_signal(signal.SIGTERM)
    process.wait()


def proc_status(pid, key):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def cpu_and_wakeups(pid):
    stat = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    ticks = int(stat[11]) + int(stat[12])
    switches = proc_status(pid, "voluntary_ctxt_switches") + \
        proc_status(pid, "nonvoluntary_ctxt_switches")
    return ticks / os.sysconf("SC_CLK_TCK"), switches


def threads_cpu_and_wakeups(pid):
    """CPU seconds and context switches of all the process's threads."""
    cpu, switches = 0.0, 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            stat = (task / "stat").read_text().rsplit(")", 1)[1].split()
            cpu += (int(stat[11]) + int(stat[12])) / os.sysconf("SC_CLK_TCK")
            for line in (task / "status").read_text().splitlines():
                if "ctxt_switches" in line:
                    switches += int(line.split()[1])
        except FileNotFoundError:
            pass
    return cpu, switches


def measure_window(x, window, seconds):
    cpu0, sw0 = threads_cpu_and_wakeups(window)
    time.sleep(seconds)
    cpu1, sw1 = threads_cpu_and_wakeups(window)
    return (cpu1 - cpu0) / seconds * 100, (sw1 - sw0) / seconds


def latency_runs(x):
    floor, corvane = [], []
    for run in range(REPEATS):
        sim = Simulator(*PASS)
        echo = subprocess.Popen([str(ECHO), sim.port, "--hello"])
        time.sleep(16.5)
        lat, steps, _ = step_latencies(sim.entries(), is_transceive)
        stop(echo)
        sim.stop()
        floor.append((lat, steps))
        log(f"floor run {run + 1}: {steps} steps, median {statistics.median(lat):.3f} ms")

        sim = Simulator(*PASS, "--pass-delay", "3000")
        process, _, window = x.start_until_mapped([str(CORVANE), "--port", sim.port])
        time.sleep(1)
        x.click(window, 247, 94)  # the sync button
        time.sleep(2 + 16.5)
        lat, steps, answers = retune_latencies(sim.entries())
        stop(process)
        sim.stop()
        corvane.append((lat, steps))
        log(f"corvane run {run + 1}: {steps} steps, {answers} retunes, "
            f"median {statistics.median(lat):.3f} ms")
    return floor, corvane


def paced_run(x, binary):
    """The knob spun at each rate in turn on a line paced like 115200 baud. Per rate: the
    latency of the retunes (step to retune, by content), and after the knob stops the time from
    the radio's last report leaving the line to the retune for it arriving; and Corvane's
    resident memory after each rate."""
    sim = Simulator("--no-pass", "--baud", "115200")
    process, _, window = x.start_until_mapped([str(binary), "--port", sim.port])
    time.sleep(1.5)
    x.click(window, 247, 94)  # the sync button
    time.sleep(0.5)
    rows = []
    for i, rate in enumerate(KNOB_RATES):
        done_before = len([e for e in sim.events() if e[1] == "spin done"])
        start = time.monotonic()
        sim.command(f"spin {10 if i % 2 == 0 else -10} {rate * SPIN_SECONDS} {rate}")
        while len([e for e in sim.events() if e[1] == "spin done"]) == done_before:
            if time.monotonic() - start > 120:
                break
            time.sleep(0.05)
        time.sleep(3)  # whatever is behind catches up
        stopped = [t for t, e in sim.events() if e == "spin done"][-1]
        began = [t for t, e in sim.events() if e.startswith("spin ") and e != "spin done"][-1]
        entries = [e for e in sim.entries() if e[0] >= began]
        lat, steps, retunes = retune_latencies(entries)
        reports = [(t, f) for t, d, f in entries if d == "out" and is_transceive(f)]
        last_t, last_f = reports[-1]
        final = [t for t, d, f in entries if d == "in" and f.startswith("fefea4e02501")
                 and bcd(f[12:22]) == doppler(bcd(last_f[10:20])) and t >= last_t]
        tail = (final[0] - last_t) * 1000 if final else None
        behind = (final[0] - stopped) * 1000 if final else None
        rss = proc_status(process.pid, "VmRSS") / 1024
        rows.append((rate, steps, len(reports), retunes, lat, tail, behind, rss))
        log(f"{binary.name if hasattr(binary, 'name') else binary} at {rate}/s: {len(reports)} "
            f"reports, {retunes} retunes, tail {tail} ms, behind {behind} ms, {rss:.1f} MB")
    stop(process)
    sim.stop()
    return rows


def schedstat_cpu_percent(pid, seconds):
    """CPU use of all the process's threads over `seconds`, from the scheduler's nanosecond
    counts (the tick-based figures are too coarse for a process that hardly runs)."""
    def total():
        ns = 0
        for task in Path(f"/proc/{pid}/task").iterdir():
            try:
                ns += int((task / "schedstat").read_text().split()[0])
            except FileNotFoundError:
                pass
        return ns
    start = total()
    time.sleep(seconds)
    return (total() - start) / (seconds * 1e9) * 100


def waiting_runs(x):
    """While Corvane waits for a radio: its CPU and wake-ups, searching the USB ports and
    watching an absent --port name; then how long after the name appears the radio is asked
    who it is (the identity request, in the simulator's log)."""
    usb_cpu, usb_wake, port_cpu, port_wake, found = [], [], [], [], []
    for _ in range(REPEATS):
        process, _, _ = x.start_until_mapped([str(CORVANE)])
        time.sleep(2)
        _, w = measure_window(x, process.pid, 5)
        usb_cpu.append(schedstat_cpu_percent(process.pid, 10))
        usb_wake.append(w)
        stop(process)

        with tempfile.TemporaryDirectory() as folder:
            name = Path(folder) / "ic705"
            process, _, _ = x.start_until_mapped([str(CORVANE), "--port", str(name)])
            time.sleep(2)
            _, w = measure_window(x, process.pid, 5)
            port_cpu.append(schedstat_cpu_percent(process.pid, 10))
            port_wake.append(w)
            sim = Simulator("--no-pass")
            appeared = time.monotonic()
            name.symlink_to(sim.port)
            asked = None
            while asked is None and time.monotonic() - appeared < 10:
                time.sleep(0.02)
                asked = next((t for t, d, f in sim.entries()
                              if d == "in" and f == "fefea4e01900fd"), None)
            found.append((asked - appeared) * 1000 if asked else float("inf"))
            stop(process)
            sim.stop()
        log(f"waiting: usb {usb_cpu[-1]:.3f} %, --port {port_cpu[-1]:.3f} %, "
            f"found after {found[-1]:.0f} ms")
    return {"cpu usb": usb_cpu, "wake usb": usb_wake, "cpu port": port_cpu,
            "wake port": port_wake, "found": found}


def throughput_runs():
    out = subprocess.run(["taskset", "-c", "0", str(RECEIVE), "--benchmark_format=json",
                          f"--benchmark_repetitions={max(REPEATS, 5)}",
                          "--benchmark_min_time=0.5"],
                         capture_output=True, text=True, check=True).stdout
    results, port_list = {}, []
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b["run_name"].startswith("serialPortList"):
            port_list.append(b["real_time"])  # milliseconds
        else:
            results.setdefault(b["run_name"], []).append(b["items_per_second"])
    return results, port_list


def startup_runs(x):
    times = {"empty": [], "corvane": [], "corvane --port": []}
    identity = []
    for _ in range(STARTS):
        process, seconds, _ = x.start_until_mapped([str(EMPTY)])
        stop(process)
        times["empty"].append(seconds * 1000)

        process, seconds, _ = x.start_until_mapped([str(CORVANE)])
        stop(process)
        times["corvane"].append(seconds * 1000)

        sim = Simulator("--no-pass")
        process, seconds, _ = x.start_until_mapped([str(CORVANE), "--port", sim.port])
        time.sleep(0.3)
        stop(process)
        entries = sim.entries()
        sim.stop()
        times["corvane --port"].append(seconds * 1000)
        asked = next(t for t, d, f in entries if d == "in" and f == "fefea4e01900fd")
        answered = next(t for t, d, f in entries if d == "out" and f == "fefee0a41900a4fd")
        identity.append((answered - asked) * 1000)
    return times, identity


def footprint_runs(x):
    rows = {}
    for name, command, sim_options, track in [
            ("empty window", [str(EMPTY)], None, False),
            ("corvane, no radio", [str(CORVANE)], None, False),
            ("corvane, radio idle", [str(CORVANE), "--port"], ["--no-pass"], False),
            ("corvane, tracking a pass", [str(CORVANE), "--port"],
             PASS[:1] + ["30"] + PASS[2:] + ["--pass-delay", "2000"], True)]:
        peak, cpu, wakeups = [], [], []
        for _ in range(REPEATS):
            sim = Simulator(*sim_options) if sim_options is not None else None
            process, _, window = x.start_until_mapped(command + ([sim.port] if sim else []))
            time.sleep(4)  # past the start-up message's three seconds
            if track:
                x.click(window, 247, 94)
                time.sleep(1)
            c, w = measure_window(x, process.pid, 10)
            peak.append(proc_status(process.pid, "VmHWM") / 1024)
            cpu.append(c)
            wakeups.append(w)
            stop(process)
            if sim:
                sim.stop()
        rows[name] = (peak, cpu, wakeups)
        log(f"{name}: peak {statistics.median(peak):.1f} MB, cpu {statistics.median(cpu):.2f} %, "
            f"{statistics.median(wakeups):.1f} wake-ups/s")
    return rows


def fmt(values, unit="", digits=2):
    med, lo, hi = spread(values)
    return f"{med:.{digits}f}{unit} ({lo:.{digits}f}–{hi:.{digits}f})"


def main():
    x = Xvfb()
    try:
        log("throughput…")
        throughput, port_list = throughput_runs()
        log("reaction latency…")
        floor, corvane = latency_runs(x)
        log("paced line…")
        paced = {"Corvane": paced_run(x, CORVANE)}
        if BASELINE:
            paced["baseline"] = paced_run(x, BASELINE)
        log("start-up…")
        startup, identity = startup_runs(x)
        log("waiting for a radio…")
        waiting = waiting_runs(x)
        log("footprint…")
        footprint = footprint_runs(x)
    finally:
        x.stop()
    write_report(throughput, port_list, floor, corvane, paced, startup, identity, waiting,
                 footprint)


def write_report(throughput, port_list, floor, corvane, paced, startup, identity, waiting,
                 footprint):
    cpu_model = next((l.split(":", 1)[1].strip() for l in
                      Path("/proc/cpuinfo").read_text().splitlines()
                      if l.startswith("model name")), platform.processor())
    qt = subprocess.run(["qtpaths", "--qt-version"], capture_output=True, text=True).stdout.strip()
    lines = []
    add = lines.append
    add("# Performance")
    add("")
    add("Figures from `scripts/bench`, written by it on "
        f"{time.strftime('%Y-%m-%d')}. Every figure is the median over repeated runs with the "
        "smallest and largest in brackets, next to its reference from the same run.")
    add("")
    add(f"Machine: {os.cpu_count()} cores, {cpu_model}, {platform.system()} "
        f"{platform.release()}; Qt {qt or '5.15'}; release build (`-O3`, GCC). "
        f"Runs: {REPEATS} per latency and footprint figure, {STARTS} start-ups per program.")
    add("")
    add("To reproduce: `scripts/bench` (builds in `build-release/`, needs Xvfb, xdotool and "
        "Google Benchmark, which it installs). `BENCH_REPEATS` and `BENCH_STARTS` set the number "
        "of runs.")
    add("")

    add("## Reaction latency")
    add("")
    add("With Sync down and the simulator running a fast pass (`corvane-radiosim "
        + " ".join(PASS) + "`), the time from the simulator writing a transceive frame to "
        "its reading Corvane's set-VFO frame for that step (paired by content), from the "
        "simulator's own monotonic log. Before each retune Corvane asks the radio whether it "
        "transmits and whether split is on, so the reaction holds one round trip more than "
        "the frames themselves. The floor is `bench_ptyecho`, which echoes every byte straight "
        "back through the same kind of pseudo-terminal. The line itself would need "
        f"{FRAME_WIRE_MS:.3f} ms to carry one 11-byte frame at 115200 baud.")
    add("")
    add("| | Knob steps per run | Median | 99th percentile | Median − floor |")
    add("|---|---|---|---|---|")
    f_med = [statistics.median(l) for l, _ in floor]
    f_p99 = [percentile(l, 99) for l, _ in floor]
    c_med = [statistics.median(l) for l, _ in corvane]
    c_p99 = [percentile(l, 99) for l, _ in corvane]
    add(f"| floor: bare pty echo | {fmt([s for _, s in floor], '', 0)} | {fmt(f_med, ' ms', 3)} "
        f"| {fmt(f_p99, ' ms', 3)} | — |")
    add(f"| Corvane | {fmt([s for _, s in corvane], '', 0)} | {fmt(c_med, ' ms', 3)} | "
        f"{fmt(c_p99, ' ms', 3)} | {fmt([c - f for c, f in zip(c_med, f_med)], ' ms', 3)} |")
    add("")
    allowed = 2 * statistics.median(f_med) + 0.5  # the floor, the state's round trip, 0.5 ms
    add(f"Targets: median within the floor, one more round trip of the floor's and 0.5 ms "
        f"({allowed:.3f} ms) — {'met' if statistics.median(c_med) <= allowed else 'missed'}; "
        f"99th percentile under 3 ms — {'met' if statistics.median(c_p99) < 3 else 'missed'}.")
    add("")

    add("## The knob spun on a paced line")
    add("")
    add("`corvane-radiosim --no-pass --baud 115200` carries bytes both ways no faster than a "
        "115200-baud line, so a client that writes faster backs up in its own buffers as on a "
        "real port; the radio's reports of the knob that have not started on the line yet are "
        f"superseded by newer ones. With Sync down, the knob is spun for {SPIN_SECONDS} s at each "
        "rate in turn (`spin ±10 COUNT RATE`). Latency is from a knob report leaving the line "
        "to the retune for it arriving (paired by content; merged steps have none). The tail is "
        "from the radio's last report leaving the line to the retune for it arriving; *behind* "
        "is the same retune from the moment the knob stopped. The line's own time for one "
        "knob step's frames (report 11 bytes out, 0F and 1C 00 asked and answered, the retune "
        f"12 bytes in) is {(11 + 13 + 15 + 12) / LINE_BYTES_PER_S * 1000:.1f} ms.")
    add("")
    add("| Build | Knob rate | Reports on the line | Retunes | Latency median / max | Tail "
        "| Behind | Resident memory after |")
    add("|---|---|---|---|---|---|---|---|")
    for build, rows in paced.items():
        for rate, steps, reports, retunes, lat, tail, behind, rss in rows:
            lat_text = (f"{statistics.median(lat):.1f} / {max(lat):.1f} ms" if lat else "—")
            tail_text = f"{tail:.1f} ms" if tail is not None else "not within 3 s"
            behind_text = f"{behind:.1f} ms" if behind is not None else "not within 3 s"
            add(f"| {build} | {rate}/s | {reports} | {retunes} | {lat_text} | {tail_text} | "
                f"{behind_text} | {rss:.1f} MB |")
    if BASELINE:
        add("")
        add("The baseline is another build measured the same way: "
            + os.environ.get("BENCH_BASELINE_NOTE", f"`{BASELINE}`") + ".")
    ours = paced["Corvane"]
    bounded = all(r[5] is not None and r[5] <= 5 for r in ours)
    flat = max(r[7] for r in ours) - min(r[7] for r in ours) < 2
    add("")
    add(f"Targets: after the knob stops, the last retune within 5 ms of the line draining at "
        f"every rate — {'met' if bounded else 'missed'}; memory flat while spinning — "
        f"{'met' if flat else 'missed'}.")
    add("")

    add("## Receive-path throughput")
    add("")
    add("`bench_receive` (Google Benchmark), pinned to one core: a tracked radio's stream "
        "(per knob step a transceive frame, the answers on split and the transmit state, the "
        "retune's acknowledgement and the uplink reply; a stray byte now and then) cut into reads of the given size, through the frame "
        "splitter into the controller with tracking on (every step computes and builds its "
        "retune). Reference: the line's maximum of "
        f"{LINE_FRAMES_PER_S:.0f} frames per second.")
    add("")
    add("| Read size | Frames per second | × line maximum |")
    add("|---|---|---|")
    for name, values in throughput.items():
        add(f"| {name.split('/')[-1]} bytes | {fmt([v / 1e6 for v in values], ' M', 2)} | "
            f"{statistics.median(values) / LINE_FRAMES_PER_S:,.0f} |")
    worst = min(statistics.median(v) for v in throughput.values())
    add("")
    add(f"Target: at least 1,000 × the line maximum (1.05 M frames/s) — "
        f"{'met' if worst >= 1000 * LINE_FRAMES_PER_S else 'missed'} "
        f"(slowest case {worst / LINE_FRAMES_PER_S:,.0f} ×).")
    add("")

    add("## Start-up")
    add("")
    add("From process start to the window being mapped on the X server (MapNotify under Xvfb). "
        "Reference: `bench_emptywindow`, an empty `QMainWindow` of the same size with a status "
        "bar, built the same way. The search for the radio runs from the event loop once the "
        "window is up, so neither start waits for it.")
    add("")
    add("| Program | Time to window | × reference |")
    add("|---|---|---|")
    ref = statistics.median(startup["empty"])
    for name, values in startup.items():
        add(f"| {name} | {fmt(values, ' ms', 1)} | {statistics.median(values) / ref:.2f} |")
    id_med = statistics.median(identity) + statistics.median(f_med)
    add("")
    add(f"The identity exchange's own round trip: {statistics.median(identity):.3f} ms in the "
        f"simulator plus the floor's pty round trip, {id_med:.3f} ms in all.")
    target = 1.2 * ref + id_med
    add(f"Target: within 1.2 × the reference plus that round trip ({target:.1f} ms) — no radio "
        f"{'met' if statistics.median(startup['corvane']) <= target else 'missed'}, "
        f"with the simulator "
        f"{'met' if statistics.median(startup['corvane --port']) <= target else 'missed'}.")
    add("")
    add(f"Of the time without a radio, {fmt(port_list, ' ms', 1)} is the serial port library's "
        "list of ports (`QSerialPortInfo::availablePorts()`, measured by `bench_receive`): on "
        "Linux it has libudev walk every tty device of the system, some 140 here, whatever "
        "their kind. Discovery needs that list to find the radio by its USB ids, and Corvane "
        "asks for it once; `--port` skips it.")
    add("")

    add("## Waiting for a radio")
    add("")
    add("Corvane started without a radio keeps looking for one. Searching the USB ports it "
        "compares the names in /dev twice a second and lists the serial ports only when they "
        "change; given `--port NAME` it checks whether NAME exists. CPU and wake-ups (all "
        "threads, CPU from the scheduler's nanosecond counts) once the first search is over; "
        "then, with `--port`, the time "
        "from the name appearing (a link to the simulator's port) to the identity request "
        "reaching the simulator.")
    add("")
    add("| While waiting | CPU | Wake-ups per second |")
    add("|---|---|---|")
    add(f"| USB search | {fmt(waiting['cpu usb'], ' %', 3)} | {fmt(waiting['wake usb'], '', 1)} |")
    add(f"| `--port` name absent | {fmt(waiting['cpu port'], ' %', 3)} | "
        f"{fmt(waiting['wake port'], '', 1)} |")
    add("")
    add(f"Found after the port appeared: {fmt(waiting['found'], ' ms', 0)}.")
    worst_wait = max(statistics.median(waiting["cpu usb"]), statistics.median(waiting["cpu port"]))
    add(f"Targets: at most 0.2 % of one core while waiting — "
        f"{'met' if worst_wait <= 0.2 else 'missed'}; found within 2 s of the port appearing — "
        f"{'met' if statistics.median(waiting['found']) <= 2000 else 'missed'}.")
    add("")

    add("## Footprint")
    add("")
    add("Peak resident memory (VmHWM) and, over ten seconds after start-up has settled, CPU "
        "use and wake-ups (context switches of all threads) per second.")
    add("")
    add("| | Peak memory | CPU | Wake-ups per second |")
    add("|---|---|---|---|")
    for name, (peak, cpu, wake) in footprint.items():
        add(f"| {name} | {fmt(peak, ' MB', 1)} | {fmt(cpu, ' %', 2)} | {fmt(wake, '', 1)} |")
    base = statistics.median(footprint["empty window"][0])
    worst_mem = max(statistics.median(v[0]) for k, v in footprint.items() if k != "empty window")
    add("")
    add(f"Target: under 5 MB more than the empty window — "
        f"{'met' if worst_mem - base < 5 else 'missed'} (at most {worst_mem - base:+.1f} MB).")
    quiet = statistics.median(footprint["corvane, radio idle"][2]) < 0.5
    add(f"Target: no timers, polling or wake-ups while idle with the radio — "
        f"{'met' if quiet else 'missed'} (without a radio Corvane looks for one: see above). "
        "While tracking, the work follows the radio: this fast pass moves the knob about a "
        "hundred times a second, each step a read, a retune, its acknowledgement and the "
        "uplink's answer.")
    add("")
    Path(ROOT / "docs" / "performance.md").write_text("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
