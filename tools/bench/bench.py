#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures what an operator meets, each against its reference from the same run, and writes
docs/performance.md with the goals met or missed: reaction latency (knob step to retune frame,
against a bare pty echo), the knob spun on a line paced like 115200 baud (against the line's own
time), CPU and cost per step while tracking with the window shown, the controller's own cost,
start-up time, waiting for a radio, and memory (against an empty Qt widgets window). Run through
scripts/bench, which builds first. BENCH_BASELINE may name another build's corvane binary,
measured on the paced line and while tracking beside this one."""

import datetime
import json
import os
import pickle
import platform
import re
import select
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import tty
import types
from pathlib import Path

from Xlib import X, display as xdisplay

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("CORVANE_RELEASE_DIR", ROOT / "build-release"))
CORVANE = BUILD / "app" / "corvane"
SIM = BUILD / "tools" / "radiosim" / "corvane-radiosim"
ECHO = BUILD / "tools" / "bench" / "bench_ptyecho"
EMPTY = BUILD / "tools" / "bench" / "bench_emptywindow"
RECEIVE = BUILD / "tools" / "bench" / "bench_receive"
ORBIT = BUILD / "tools" / "bench" / "bench_orbit"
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
# Tracking as an operator does it for a while, on battery: a brisk knob, measured over 10 s.
TRACK_RATE = 100
TRACK_SECONDS = 10
# Downlink steps a client of the rig server sends while tracking, a hundred a second at most.
SERVER_STEPS = 300
# Qt's GL integration on X11, as Qt loads it when nobody says otherwise; Corvane leaves it out.
GL_LOADED = {"QT_XCB_GL_INTEGRATION": "xcb_glx"}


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


class PtyRadio:
    """A small IC-705 in this (Python) process on a pseudo-terminal: it answers what Corvane
    asks at start-up and while tracking, and with a knob rate sends that many reports a second.
    For memory figures: the simulator is a Qt program, and beside it Corvane would share Qt's
    library pages with it."""

    def __init__(self, knob_rate=0):
        self.master, slave = os.openpty()
        tty.setraw(slave)
        self.port = os.ttyname(slave)
        self.slave = slave
        self.rx, self.tx = SIM_RX, SIM_TX
        self.knob_rate = knob_rate
        self.running = True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def answer(self, frame):
        body = frame[4:-1]
        hexbody = body.hex()
        reply = {"1900": "1900a4", "0f": "0f01", "1c00": "1c0000", "1a050131": "1a05013101"}
        if hexbody in reply:
            return bytes.fromhex("fefee0a4" + reply[hexbody] + "fd")
        if hexbody == "03":
            return bytes.fromhex("fefee0a403" + bcd_bytes(self.rx) + "fd")
        if hexbody == "1c03":
            return bytes.fromhex("fefee0a41c03" + bcd_bytes(self.tx) + "fd")
        if hexbody.startswith("2501") and len(body) == 7:
            self.tx = bcd(hexbody[4:14])
            return bytes.fromhex("fefee0a4fbfd")
        return bytes.fromhex("fefee0a4fafd")

    def run(self):
        buffer = b""
        next_step = time.monotonic()
        while self.running:
            timeout = max(0.0, next_step - time.monotonic()) if self.knob_rate else 0.1
            readable, _, _ = select.select([self.master], [], [], timeout)
            if readable:
                try:
                    buffer += os.read(self.master, 4096)
                except OSError:
                    return
                while b"\xfd" in buffer:
                    frame, buffer = buffer.split(b"\xfd", 1)
                    start = frame.rfind(b"\xfe\xfe")
                    if start >= 0 and frame[start + 2:start + 3] == b"\xa4":
                        os.write(self.master, self.answer(frame[start:] + b"\xfd"))
            if self.knob_rate and time.monotonic() >= next_step:
                next_step += 1 / self.knob_rate
                self.rx += 10
                os.write(self.master, bytes.fromhex("fefe00a400" + bcd_bytes(self.rx) + "fd"))

    def stop(self):
        self.running = False
        self.thread.join()
        os.close(self.master)
        os.close(self.slave)


def bcd_bytes(hz):
    """Five BCD bytes, least significant pair first, as hex."""
    digits = f"{hz:010d}"
    return "".join(digits[i:i + 2] for i in range(8, -1, -2))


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

    def start_until_mapped(self, command, env=None, stderr=None):
        """Starts a program; returns it and the seconds until its window was mapped. `env` adds
        to the environment; `stderr` is a file for what the program logs."""
        self.drain()
        start = time.monotonic()
        process = subprocess.Popen(command, env=dict(self.env, **(env or {})),
                                   stdout=subprocess.DEVNULL,
                                   stderr=stderr if stderr else subprocess.DEVNULL)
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


def measure_window(x, pid, seconds):
    """CPU use in percent of one core and wake-ups per second over `seconds`."""
    ns0, sw0 = task_totals(pid)
    time.sleep(seconds)
    ns1, sw1 = task_totals(pid)
    return (ns1 - ns0) / (seconds * 1e9) * 100, (sw1 - sw0) / seconds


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


def paced_run(x, binary, options=(), rates=None, seconds=SPIN_SECONDS, settle=3):
    """One run of the knob spun at each rate in turn on a line paced like 115200 baud. Per
    rate: the latency of the retunes (step to retune, by content), and after the knob stops the
    time from the radio's last report leaving the line to the retune for it arriving; and
    Corvane's resident memory after each rate."""
    rates = rates or KNOB_RATES
    sim = Simulator("--no-pass", "--baud", "115200", *options)
    process, _, window = x.start_until_mapped([str(binary), "--port", sim.port])
    time.sleep(1.5)
    x.click(window, 247, 94)  # the sync button
    time.sleep(0.5)
    rows = []
    for i, rate in enumerate(rates):
        done_before = len([e for e in sim.events() if e[1] == "spin done"])
        start = time.monotonic()
        rss_before = proc_status(process.pid, "VmRSS") / 1024
        sim.command(f"spin {10 if i % 2 == 0 else -10} {rate * seconds} {rate}")
        while len([e for e in sim.events() if e[1] == "spin done"]) == done_before:
            if time.monotonic() - start > 120:
                break
            time.sleep(0.05)
        time.sleep(settle)  # whatever is behind catches up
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
        rows.append((rate, steps, len(reports), retunes, lat, tail, behind, rss, rss_before))
        log(f"{binary.name if hasattr(binary, 'name') else binary} at {rate}/s: {len(reports)} "
            f"reports, {retunes} retunes, tail {tail} ms, behind {behind} ms, {rss:.1f} MB")
    stop(process)
    sim.stop()
    return rows


def client_wait_runs(x):
    """A client of the rig server asking `t` every 100 ms while the knob turns 500 steps a
    second on the paced line: how long each answer takes."""
    waits = []
    for _ in range(REPEATS):
        sim = Simulator("--no-pass", "--baud", "115200")
        port = 46000 + os.getpid() % 1000
        process, _, window = x.start_until_mapped([str(CORVANE), "--port", sim.port,
                                                   "--rigctld", str(port)])
        time.sleep(1.5)
        x.click(window, 247, 94)  # the sync button
        time.sleep(0.5)
        client = socket.create_connection(("127.0.0.1", port))
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        sim.command("spin 10 1500 500")
        time.sleep(0.2)
        run = []
        ended = time.monotonic() + 2.5
        while time.monotonic() < ended:
            t = time.monotonic()
            client.sendall(b"t\n")
            reply = b""
            while not reply.endswith(b"\n"):
                reply += client.recv(64)
            run.append((time.monotonic() - t) * 1000)
            time.sleep(max(0.0, 0.1 - (time.monotonic() - t)))
        client.close()
        stop(process)
        sim.stop()
        waits.append(run)
        log(f"client t during the knob: {len(run)} answers, median "
            f"{statistics.median(run):.1f} ms, p95 {percentile(run, 95):.1f} ms")
    return waits


def unreported_knob_runs(x):
    """CI-V Transceive off: from Corvane's start to the status bar saying so (its status log),
    and from a knob step to the retune for it, with Sync down."""
    told, follows = [], []
    for _ in range(REPEATS):
        sim = Simulator("--no-pass", "--transceive-off")
        with tempfile.NamedTemporaryFile("w+") as errors:
            start = time.monotonic()
            process, _, window = x.start_until_mapped([str(CORVANE), "--port", sim.port],
                                                      stderr=errors)
            while "CI-V Transceive is off" not in Path(errors.name).read_text():
                if time.monotonic() - start > 10:
                    break
                time.sleep(0.01)
            told.append((time.monotonic() - start) * 1000)
            time.sleep(1)
            x.click(window, 247, 94)  # the sync button
            time.sleep(0.5)
            for i in range(20):
                sim.command("step 100")
                time.sleep(0.25)
            stop(process)
        steps = [t for t, e in sim.events() if e == "step 100"]
        retunes = {bcd(f[12:22]): t for t, d, f in sim.entries()
                   if d == "in" and f.startswith("fefea4e02501") and len(f) == 24}
        for i, t in enumerate(steps):
            retuned = retunes.get(doppler(SIM_RX + 100 * (i + 1)))
            if retuned is not None:
                follows.append((retuned - t) * 1000)
        sim.stop()
        log(f"transceive off: told after {told[-1]:.0f} ms, follows in median "
            f"{statistics.median(follows):.0f} ms")
    return told, follows


def task_totals(pid):
    """CPU nanoseconds (the scheduler's counts: ticks are too coarse for a process that hardly
    runs) and context switches of all the process's threads."""
    ns, switches = 0, 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            ns += int((task / "schedstat").read_text().split()[0])
            for line in (task / "status").read_text().splitlines():
                if "ctxt_switches" in line:
                    switches += int(line.split()[1])
        except FileNotFoundError:
            pass
    return ns, switches


def schedstat_cpu_percent(pid, seconds):
    """CPU use of all the process's threads over `seconds`."""
    start, _ = task_totals(pid)
    time.sleep(seconds)
    return (task_totals(pid)[0] - start) / (seconds * 1e9) * 100


def memory(pid):
    """Resident, proportional (Pss: shared pages divided among the processes that map them) and
    private memory now, in MB."""
    fields = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()[1:]:
        key, value = line.split(":", 1)
        fields[key] = int(value.split()[0]) / 1024
    return fields["Rss"], fields["Pss"], fields["Private_Clean"] + fields["Private_Dirty"]


def rs44_elements(folder):
    """RS-44's orbit from the tests' own sets, dated now (Corvane tracks no set a month old), in
    a file."""
    header = (ROOT / "tests" / "common" / "testelements.h").read_text()
    lines = re.findall(r'"((?:RS-44|[12] 44909[^"]*))\\n"', header)
    now = datetime.datetime.now(datetime.timezone.utc)
    day = now.timetuple().tm_yday + (now.hour * 3600 + now.minute * 60 + now.second) / 86400
    lines[1] = lines[1][:18] + f"{now.year % 100:02d}{day:012.8f}" + lines[1][32:]

    def checksum(line):
        digits = sum(int(c) if c.isdigit() else c == "-" for c in line[:68])
        return line[:68] + str(digits % 10)

    lines[1], lines[2] = checksum(lines[1]), checksum(lines[2])
    path = Path(folder) / "rs44.tle"
    path.write_text("\n".join(lines) + "\n")
    return path


def main_window(x):
    """Corvane's main window, by its title, raised above the satellite window that was mapped
    first and covers it (the satellite window stays open beneath)."""
    found = subprocess.run(["xdotool", "search", "--name", TITLE], env=x.env,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["xdotool", "windowraise", found[-1]], env=x.env, check=True)
    time.sleep(0.2)
    return types.SimpleNamespace(id=int(found[-1]))


def tracking_runs(x, binary, satellite=False, window_open=True):
    """The knob turned TRACK_RATE steps a second on a line paced like 115200 baud, Sync down,
    the window shown: CPU, wake-ups, and the knob steps the radio reported meanwhile, over
    TRACK_SECONDS. With `satellite`, RS-44 is chosen (its window open, its pass, look, plots
    and tuning refreshed, its Doppler in every retune) and the knob turns in its passband;
    without `window_open` the satellite window is closed again (Escape) before Sync."""
    rows = []
    for _ in range(REPEATS):
        folder = tempfile.TemporaryDirectory()
        extra, env = [], None
        sim_options = ["--no-pass", "--baud", "115200"]
        if satellite:
            extra = ["--satellite", "RS-44", "--tle", str(rs44_elements(folder.name)),
                     "--observer", "52.52,13.40"]
            env = {"XDG_CONFIG_HOME": folder.name, "XDG_DATA_HOME": folder.name}
            sim_options += ["--rx", "435640000", "--tx", "145965000"]
        sim = Simulator(*sim_options)
        process, _, window = x.start_until_mapped([str(binary), "--port", sim.port, *extra],
                                                  env=env)
        time.sleep(1.5)
        if satellite and not window_open:
            found = subprocess.run(["xdotool", "search", "--name", "^Satellite$"], env=x.env,
                                   capture_output=True, text=True).stdout.split()
            subprocess.run(["xdotool", "windowfocus", "--sync", found[-1], "key", "Escape"],
                           env=x.env, check=True)
            time.sleep(0.5)
        if satellite:
            window = main_window(x)
        x.click(window, 247, 94)  # the sync button
        time.sleep(0.5)
        sim.command(f"spin 10 {TRACK_RATE * (TRACK_SECONDS + 4)} {TRACK_RATE}")
        time.sleep(2)
        began, (ns0, sw0) = time.monotonic(), task_totals(process.pid)
        time.sleep(TRACK_SECONDS)
        ended, (ns1, sw1) = time.monotonic(), task_totals(process.pid)
        entries = [e for e in sim.entries() if began <= e[0] <= ended]
        steps = sum(1 for _, d, f in entries if d == "out" and is_transceive(f))
        retunes = sum(1 for _, d, f in entries if d == "in" and f.startswith("fefea4e02501"))
        stop(process)
        sim.stop()
        seconds = ended - began
        cpu_s = (ns1 - ns0) / 1e9
        rows.append({"cpu": cpu_s / seconds * 100, "wake": (sw1 - sw0) / seconds,
                     "steps": steps / seconds, "retunes": retunes / seconds,
                     "per core": steps / cpu_s if cpu_s else float("inf")})
        log(f"{Path(binary).name} tracking: {rows[-1]['cpu']:.2f} % CPU, "
            f"{rows[-1]['steps']:.0f} steps/s, {rows[-1]['per core']:.0f} steps per core-second")
    return {key: [r[key] for r in rows] for key in rows[0]}


def server_runs(x):
    """A client of the rig server steering the downlink while tracking, as Gpredict does: from
    its `F` leaving the client to the uplink retune for it reaching the radio (the simulator's
    log and this script share the monotonic clock), and to the client having its answer."""
    latencies, answers = [], []
    for _ in range(REPEATS):
        sim = Simulator("--no-pass")
        port = 45000 + os.getpid() % 1000
        process, _, window = x.start_until_mapped([str(CORVANE), "--port", sim.port,
                                                   "--rigctld", str(port)])
        time.sleep(1.5)
        x.click(window, 247, 94)  # the sync button
        time.sleep(0.5)
        client = socket.create_connection(("127.0.0.1", port))
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        sent = {}
        run_answers = []
        for i in range(SERVER_STEPS):
            hz = SIM_RX + 10 * (i + 1) * (1 if i % 2 == 0 else -1)
            t = time.monotonic()
            client.sendall(f"F {hz}\n".encode())
            reply = b""
            while not reply.endswith(b"\n"):
                reply += client.recv(64)
            run_answers.append((time.monotonic() - t) * 1000)
            sent[doppler(hz)] = t
            time.sleep(0.01)
        client.close()
        time.sleep(0.3)
        run = [(t - sent.pop(bcd(f[12:22]))) * 1000 for t, d, f in sim.entries()
               if d == "in" and f.startswith("fefea4e02501") and bcd(f[12:22]) in sent]
        stop(process)
        sim.stop()
        latencies.append(run)
        answers.append(run_answers)
        log(f"server: {len(run)} retunes, median {statistics.median(run):.3f} ms")
    return latencies, answers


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


def decoding_runs():
    out = subprocess.run(["taskset", "-c", "0", str(RECEIVE), "--benchmark_format=json",
                          f"--benchmark_repetitions={max(REPEATS, 5)}",
                          "--benchmark_min_time=0.5"],
                         capture_output=True, text=True, check=True).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            results.setdefault(b["run_name"], []).append(b["items_per_second"])
    return results


def ptt_race_runs():
    """The rig server's PTT race, from the test build's tst_rigserver: (acknowledged, written,
    written while keyed, keyed with "receiving" said since key-down) per run; none without it."""
    binary = Path(os.environ.get("CORVANE_BUILD_DIR", ROOT / "build")) / "tests" / "e2e" / "tst_rigserver"
    if not binary.exists():
        return []
    runs = []
    for _ in range(REPEATS):
        done = subprocess.run([str(binary), "clientSetsRaceTheKeyNoMoreThanTheKnob"],
                              env={**os.environ, "QT_QPA_PLATFORM": "offscreen"},
                              capture_output=True, text=True, timeout=120)
        found = re.search(r"PTT race: (\d+) sets acknowledged, (\d+) written, (\d+) of them "
                          r"while keyed.*?, (\d+) foreseeable", done.stderr)
        if found:
            runs.append(tuple(int(g) for g in found.groups()))
    return runs


def over_runs():
    """A 30-s over near culmination, from the test build's tst_satellite, on RS-44 and on an
    ISS-like pass overhead, on each of the simulator's models of the radio keyed in split: per
    pass and model, the runs' figures (the uplink in force every 20 ms while keyed, Hz off what
    the transponder needs for the station heard at key-down, held in the satellite's frame, and
    for half a second after key-up, off what it needs for the dial; key-up to the uplink first
    right for the dial, ms). None without the test build."""
    binary = Path(os.environ.get("CORVANE_BUILD_DIR", ROOT / "build")) / "tests" / "e2e" / "tst_satellite"
    if not binary.exists():
        return {}
    runs = {}
    with tempfile.TemporaryDirectory() as folder:
        figures = Path(folder) / "overs.jsonl"
        for _ in range(REPEATS):
            subprocess.run([str(binary), "overStaysOnFrequency"],
                           env={**os.environ, "QT_QPA_PLATFORM": "offscreen",
                                "CORVANE_OVER_FIGURES": str(figures)},
                           capture_output=True, text=True, timeout=300)
        if figures.exists():
            for line in figures.read_text().splitlines():
                run = json.loads(line)
                runs.setdefault(f"{run.get('pass', 'RS-44')}, {run['model']}", []).append(run)
    return runs


def orbit_runs():
    """`bench_orbit` (Google Benchmark), pinned to one core: per benchmark, the time of one
    iteration in each repetition."""
    out = subprocess.run(["taskset", "-c", "0", str(ORBIT), "--benchmark_format=json",
                          f"--benchmark_repetitions={max(REPEATS, 5)}",
                          "--benchmark_min_time=0.5"],
                         capture_output=True, text=True, check=True).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[b["time_unit"]]
            results.setdefault(b["run_name"], []).append(b["real_time"] * scale)
    return results


LISTED = re.compile(r"Listed (\d+) serial ports in ([0-9.]+) ms")


def startup_runs(x):
    """Time to the window mapped, per program; and, from Corvane's own log in the starts
    without a radio, how long its first list of the serial ports took and how many it held."""
    times = {"empty": [], "empty, no GL integration": [], "corvane": [], "corvane --port": [],
             "corvane, GL integration": []}
    identity, listing, listed = [], [], []
    for _ in range(STARTS):
        process, seconds, _ = x.start_until_mapped([str(EMPTY)])
        stop(process)
        times["empty"].append(seconds * 1000)
        process, seconds, _ = x.start_until_mapped([str(EMPTY)],
                                                   env={"QT_XCB_GL_INTEGRATION": "none"})
        stop(process)
        times["empty, no GL integration"].append(seconds * 1000)

        with tempfile.TemporaryFile("w+") as errors:
            process, seconds, _ = x.start_until_mapped([str(CORVANE)], stderr=errors)
            time.sleep(0.3)  # the search, from the event loop once the window is up
            stop(process)
            errors.seek(0)
            found = LISTED.search(errors.read())
        times["corvane"].append(seconds * 1000)
        if found:
            listed.append(int(found.group(1)))
            listing.append(float(found.group(2)))

        process, seconds, _ = x.start_until_mapped([str(CORVANE)], env=GL_LOADED)
        stop(process)
        times["corvane, GL integration"].append(seconds * 1000)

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
    return times, identity, listing, listed


def footprint_runs(x):
    rows = {}
    for name, command, sim_options, env in [
            ("empty window", [str(EMPTY)], None, None),
            ("empty window, no GL integration", [str(EMPTY)], None,
             {"QT_XCB_GL_INTEGRATION": "none"}),
            ("corvane, no radio", [str(CORVANE)], None, None),
            ("corvane, radio idle", [str(CORVANE), "--port"], 0, None),
            ("corvane, tracking 100 steps/s", [str(CORVANE), "--port"], TRACK_RATE, None),
            ("corvane, GL integration, no radio", [str(CORVANE)], None, GL_LOADED)]:
        values = {"peak": [], "rss": [], "pss": [], "private": [], "cpu": [], "wake": []}
        for _ in range(REPEATS):
            sim = PtyRadio(sim_options) if sim_options is not None else None
            process, _, window = x.start_until_mapped(command + ([sim.port] if sim else []),
                                                      env=env)
            time.sleep(4)  # past the start-up message's three seconds
            if name.startswith("corvane, tracking"):
                x.click(window, 247, 94)
                time.sleep(1)
            c, w = measure_window(x, process.pid, 10)
            rss, pss, private = memory(process.pid)
            values["peak"].append(proc_status(process.pid, "VmHWM") / 1024)
            for key, value in (("rss", rss), ("pss", pss), ("private", private), ("cpu", c),
                               ("wake", w)):
                values[key].append(value)
            stop(process)
            if sim:
                sim.stop()
        rows[name] = values
        log(f"{name}: peak {statistics.median(values['peak']):.1f} MB, private "
            f"{statistics.median(values['private']):.1f} MB, cpu "
            f"{statistics.median(values['cpu']):.2f} %")
    return rows


def fmt(values, unit="", digits=2):
    med, lo, hi = spread(values)
    return f"{med:.{digits}f}{unit} ({lo:.{digits}f}–{hi:.{digits}f})"


def met(ok):
    return "**met**" if ok else "**missed**"


def qt_version():
    """The Qt the program runs on: the version of the QtCore library it loads."""
    libraries = subprocess.run(["ldd", str(CORVANE)], capture_output=True, text=True).stdout
    found = re.search(r"libQt(\d)Core\.so\.[0-9.]+ => (\S+)", libraries)
    if not found:
        return "unknown"
    version = re.search(r"\.so\.(\d+\.\d+\.\d+)$", str(Path(found.group(2)).resolve()))
    return version.group(1) if version else f"{found.group(1)}.x"


def main():
    # The figures are kept beside the build, so that the report can be written again from them
    # (BENCH_REPORT_ONLY=1) without measuring again.
    results = BUILD / "bench-results.pickle"
    if os.environ.get("BENCH_REPORT_ONLY"):
        write_report(*pickle.loads(results.read_bytes()))
        return
    if os.environ.get("BENCH_ONLY") == "tracking":
        # Tracking alone, with and without a satellite chosen, printed and not kept.
        x = Xvfb()
        try:
            for name, satellite, window_open in (("no satellite", False, False),
                                                  ("RS-44, its window open", True, True),
                                                  ("RS-44, its window closed", True, False)):
                values = tracking_runs(x, CORVANE, satellite, window_open)
                log(f"tracking {TRACK_RATE} steps/s, {name}: CPU "
                    f"{statistics.median(values['cpu']):.2f} % (median of {REPEATS}), "
                    f"{statistics.median(values['steps']):.0f} steps/s, "
                    f"{statistics.median(values['retunes']):.0f} retunes/s")
        finally:
            x.stop()
        return
    if os.environ.get("BENCH_ONLY") == "orbit":
        # The orbit engine alone, added to the figures kept from the last whole run.
        figures = pickle.loads(results.read_bytes())[:12] + (orbit_runs(),)
        results.write_bytes(pickle.dumps(figures))
        write_report(*figures)
        return
    x = Xvfb()
    try:
        log("decoding alone…")
        decoding = decoding_runs()
        log("reaction latency…")
        floor, corvane = latency_runs(x)
        log("paced line…")
        paced = {"Corvane": [paced_run(x, CORVANE) for _ in range(REPEATS)]}
        if BASELINE:
            paced["baseline"] = [paced_run(x, BASELINE) for _ in range(REPEATS)]
        log("tracking…")
        tracking = {"Corvane": tracking_runs(x, CORVANE),
                    "Corvane, RS-44 chosen, its window open": tracking_runs(x, CORVANE, True),
                    "Corvane, RS-44 chosen, its window closed":
                        tracking_runs(x, CORVANE, True, False)}
        if BASELINE:
            tracking["baseline"] = tracking_runs(x, BASELINE)
        log("saturated line…")
        saturated = [paced_run(x, CORVANE, ("--queue-reports",), [2000], 3, 7)
                     for _ in range(REPEATS)]
        log("rig server…")
        server = server_runs(x)
        log("a client's t during the knob…")
        client_waits = client_wait_runs(x)
        log("CI-V Transceive off…")
        unreported = unreported_knob_runs(x)
        log("start-up…")
        startup = startup_runs(x)
        log("waiting for a radio…")
        waiting = waiting_runs(x)
        log("footprint…")
        footprint = footprint_runs(x)
        log("orbit engine…")
        orbit = orbit_runs()
    finally:
        x.stop()
    figures = (decoding, floor, corvane, paced, tracking, server, startup, waiting, footprint,
               saturated, client_waits, unreported, orbit)
    results.write_bytes(pickle.dumps(figures))
    write_report(*figures)


def write_report(decoding, floor, corvane, paced, tracking, server, startup, waiting,
                 footprint, saturated, client_waits, unreported, orbit=None):
    cpu_model = next((l.split(":", 1)[1].strip() for l in
                      Path("/proc/cpuinfo").read_text().splitlines()
                      if l.startswith("model name")), platform.processor())
    goals = []  # (goal, figure, met)
    body = []
    add = body.append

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
    allowed = 2 * statistics.median(f_med) + 0.5  # the floor, the state's round trip, 0.5 ms
    goals.append(("Reaction median ≤ floor + one state round trip + 0.5 ms "
                  f"({allowed:.3f} ms)", f"{statistics.median(c_med):.3f} ms",
                  statistics.median(c_med) <= allowed))
    goals.append(("Reaction 99th percentile < 3 ms", f"{statistics.median(c_p99):.3f} ms",
                  statistics.median(c_p99) < 3))
    add("")

    add("## The knob spun on a paced line")
    add("")
    add("`corvane-radiosim --no-pass --baud 115200` carries bytes both ways no faster than a "
        "115200-baud line, so a client that writes faster backs up in its own buffers as on a "
        "real port; the radio's reports of the knob that have not started on the line yet are "
        f"superseded by newer ones. With Sync down, the knob is spun for {SPIN_SECONDS} s at each "
        "rate in turn (`spin ±10 COUNT RATE`), in each of "
        f"{REPEATS} runs. Latency is from a knob report leaving the line to the retune for it "
        "arriving (paired by content; merged steps have none): the median of the runs' medians "
        "and the largest of all. The tail is from the radio's last report leaving the line to "
        "the retune for it arriving; *behind* is the same retune from the moment the knob "
        "stopped. The line's own time for one knob step's frames (report 11 bytes out, 0F and "
        "1C 00 asked and answered, the retune 12 bytes in) is "
        f"{(11 + 13 + 15 + 12) / LINE_BYTES_PER_S * 1000:.1f} ms.")
    add("")
    add("| Build | Knob rate | Reports on the line | Retunes | Latency median / max | Tail "
        "| Behind | Resident memory after |")
    add("|---|---|---|---|---|---|---|---|")
    worst_tail, missing_tail = 0.0, False
    for build, runs in paced.items():
        for i, rate in enumerate(KNOB_RATES):
            rows = [run[i] for run in runs]
            lats = [r[4] for r in rows if r[4]]
            tails = [r[5] for r in rows if r[5] is not None]
            behinds = [r[6] for r in rows if r[6] is not None]
            lost = len(rows) - len(tails)
            lat_text = (f"{statistics.median(statistics.median(l) for l in lats):.1f} / "
                        f"{max(max(l) for l in lats):.1f} ms" if lats else "—")
            tail_text = fmt(tails, " ms", 1) if tails else "—"
            behind_text = fmt(behinds, " ms", 1) if behinds else "—"
            if lost:
                tail_text += f"; {lost} run(s) not within 3 s"
            add(f"| {build} | {rate}/s | {statistics.median(r[2] for r in rows):.0f} | "
                f"{statistics.median(r[3] for r in rows):.0f} | {lat_text} | {tail_text} | "
                f"{behind_text} | {fmt([r[7] for r in rows], ' MB', 1)} |")
            if build == "Corvane":
                missing_tail = missing_tail or lost > 0
                if tails:
                    worst_tail = max(worst_tail, statistics.median(tails))
    if BASELINE:
        add("")
        add("The baseline is another build measured the same way: "
            + os.environ.get("BENCH_BASELINE_NOTE", f"`{BASELINE}`") + ".")
    rss = [r[7] for run in paced["Corvane"] for r in run]
    goals.append(("Paced line: after the knob stops, the last retune within 5 ms of the line "
                  "draining, at every rate (median of the runs)",
                  f"at most {worst_tail:.1f} ms", worst_tail <= 5 and not missing_tail))
    goals.append(("Paced line: memory flat while spinning (within 2 MB)",
                  f"{min(rss):.1f}–{max(rss):.1f} MB", max(rss) - min(rss) < 2))
    add("")

    add("## Tracking, on battery")
    add("")
    add(f"The knob turned {TRACK_RATE} steps a second on the paced line (`spin 10 COUNT "
        f"{TRACK_RATE}`), Sync down, the window shown under Xvfb; over {TRACK_SECONDS} s, "
        "Corvane's CPU (all threads, from the scheduler's nanosecond counts), its wake-ups "
        "(context switches of all threads) and the knob steps the radio reported. Each step "
        "is four frames from the radio (the report, the answers on split and the transmitter, "
        "the acknowledgement of the retune) and three writes; the uplink is read back once "
        "the knob rests. "
        "*Steps per core-second* is the steps handled per second of CPU: what one step costs "
        "through the real port, controller and window, turned into a rate.")
    add("")
    add("| Build | CPU | Wake-ups per second | Knob steps per second | Retunes per second "
        "| Steps per core-second |")
    add("|---|---|---|---|---|---|")
    for build, values in tracking.items():
        add(f"| {build} | {fmt(values['cpu'], ' %', 2)} | {fmt(values['wake'], '', 0)} | "
            f"{fmt(values['steps'], '', 0)} | {fmt(values['retunes'], '', 0)} | "
            f"{fmt(values['per core'], '', 0)} |")
    add("")
    add("The displays show a new frequency at once after a rest and otherwise with the next "
        "picture, at most five a second, always ending on the last value; painting them on "
        "every step was most of what a step cost.")
    cpu = statistics.median(tracking["Corvane"]["cpu"])
    goals.append((f"CPU while tracking {TRACK_RATE} steps a second, window shown, ≤ 2 %",
                  f"{cpu:.2f} %", cpu <= 2))
    opened = tracking.get("Corvane, RS-44 chosen, its window open")
    closed = tracking.get("Corvane, RS-44 chosen, its window closed")
    if opened and closed:
        more = statistics.median(opened["cpu"]) - statistics.median(closed["cpu"])
        goals.append(("The satellite window open while tracking costs ≤ 0.5 percentage points",
                      f"{more:+.2f} points", more <= 0.5))
    add("")

    add("## Steered through the rig server")
    add("")
    add(f"`corvane --rigctld PORT` with Sync down; a client sends `F HZ` {SERVER_STEPS} times, "
        "10 ms apart, as Gpredict steers the downlink. Latency is from the `F` leaving the "
        "client to the retune for it reaching the radio (the simulator's log, on the same "
        "monotonic clock); the answer is from the `F` leaving to `RPRT 0` arriving. Each set "
        "is one exchange more than a knob step: the state check, the set and its "
        "acknowledgement, then the state check and retune a knob step gets.")
    add("")
    add("| | Median | 99th percentile | Retunes per run |")
    add("|---|---|---|---|")
    lat, ans = server
    add(f"| `F` to the uplink retune | {fmt([statistics.median(l) for l in lat], ' ms', 3)} | "
        f"{fmt([percentile(l, 99) for l in lat], ' ms', 3)} | "
        f"{fmt([len(l) for l in lat], '', 0)} |")
    add(f"| `F` to its answer | {fmt([statistics.median(a) for a in ans], ' ms', 3)} | "
        f"{fmt([percentile(a, 99) for a in ans], ' ms', 3)} | — |")
    add("")
    through = statistics.median([statistics.median(l) for l in lat])
    add(f"For comparison, a knob step to its retune: {statistics.median(c_med):.3f} ms (above); "
        f"the server adds {through - statistics.median(c_med):.3f} ms.")
    add("")

    add("## A saturated line")
    add("")
    sat = [run[0] for run in saturated]
    add("The knob at 2,000 steps a second for 3 s on the paced line, with every report queued "
        "(`--queue-reports`): the radio's reports need 5.7 s of line and Corvane's answers queue "
        "behind them, so an answer can be seconds late while the radio talks all the time. "
        "Sync must stay down and the last step be retuned once the line drains. *Tail* is from "
        "the last report leaving the line to its retune arriving.")
    add("")
    add("| Reports on the line | Retunes | Tail | Resident memory before / after |")
    add("|---|---|---|---|")
    tails = [r[5] for r in sat if r[5] is not None]
    add(f"| {fmt([r[2] for r in sat], '', 0)} | {fmt([r[3] for r in sat], '', 0)} | "
        f"{fmt(tails, ' ms', 1) if tails else '—'}"
        f"{'' if len(tails) == len(sat) else f'; {len(sat) - len(tails)} run(s) never'} | "
        f"{fmt([r[8] for r in sat], ' MB', 1)} / {fmt([r[7] for r in sat], ' MB', 1)} |")
    goals.append(("Saturated line, every report queued: the last step retuned within 5 ms of "
                  "the line draining", fmt(tails, " ms", 1) if tails else "never",
                  len(tails) == len(sat) and statistics.median(tails) <= 5))
    goals.append(("Saturated line: memory flat (within 2 MB)",
                  f"{max(r[7] - r[8] for r in sat):+.1f} MB",
                  max(r[7] - r[8] for r in sat) < 2))
    add("")

    add("## A client's `t` while the knob turns")
    add("")
    add("A client of the rig server asks `t` every 100 ms while the knob turns 500 steps a "
        "second on the paced line, Sync down: the time from its `t` leaving to the answer "
        "arriving. A client's request gets the turn after the knob's exchange under way, and a "
        "`t` asked while the radio's state is being asked anyway takes that answer.")
    add("")
    all_waits = [w for run in client_waits for w in run]
    add(f"| Answers | Median | 95th percentile | Largest |")
    add("|---|---|---|---|")
    add(f"| {len(all_waits)} | {statistics.median(all_waits):.1f} ms | "
        f"{percentile(all_waits, 95):.1f} ms | {max(all_waits):.1f} ms |")
    goals.append(("A client's `t` during a 500 steps/s knob: median and 95th percentile "
                  "< 100 ms", f"{statistics.median(all_waits):.1f} / "
                  f"{percentile(all_waits, 95):.1f} ms", percentile(all_waits, 95) < 100))
    add("")

    add("## CI-V Transceive off")
    add("")
    told, follows = unreported
    add("The radio set not to report its knob (`--transceive-off`): from Corvane's start to its "
        "status log saying so, and, Sync down, from a knob step (one every 250 ms) to the "
        "retune for it. Corvane reads the operating frequency 15 times a second meanwhile.")
    add("")
    add("| Told after start | Step to retune, median | Largest |")
    add("|---|---|---|")
    add(f"| {fmt(told, ' ms', 0)} | {statistics.median(follows):.0f} ms | "
        f"{max(follows):.0f} ms |")
    goals.append(("CI-V Transceive off: told within 2 s; the uplink follows within about "
                  "150 ms", f"{statistics.median(told):.0f} ms; {max(follows):.0f} ms",
                  statistics.median(told) <= 2000 and max(follows) <= 150))
    add("")

    race = ptt_race_runs()
    if race:
        add("## Client sets against the key")
        add("")
        add("`tst_rigserver clientSetsRaceTheKeyNoMoreThanTheKnob` (the test build): the "
            "operator keys and un-keys the simulated radio every 7 to 23 ms while a client sets "
            "the downlink 300 times. Sets that come while Corvane knows the radio transmits are "
            "taken and set at key-up; a set is written only right after the radio said it "
            "receives, the same gap as the knob's retunes. A write lands keyed only when the key "
            "went down inside that gap, after the radio's last \"receiving\".")
        add("")
        add("| Run | Sets acknowledged | Written to the radio | Of those, while keyed | "
            "Keyed with \"receiving\" said since key-down |")
        add("|---|---|---|---|---|")
        for i, (acknowledged, written, keyed, foreseeable) in enumerate(race, 1):
            add(f"| {i} | {acknowledged} | {written} | {keyed} | {foreseeable} |")
        add("")
        goals.append(("No client set written while the radio is known to transmit",
                      f"{max(r[3] for r in race)} in {len(race)} runs",
                      max(r[3] for r in race) == 0))

    overs = over_runs()
    if overs:
        add("## The uplink during an over")
        add("")
        add("`tst_satellite overStaysOnFrequency` (the test build): near culmination in real "
            "time, where the shift drifts fastest, on RS-44 (some 37 Hz a second on its 70 cm "
            "downlink) and on RS-44's transponder flown on the ISS's orbit overhead (up to 180 Hz "
            "a second), Sync down and the simulator's operator following the station; the key "
            "down for 30 s. The simulator logs every 20 ms how far the uplink in force is from "
            "what its own transponder needs: while keyed, for the station the operator heard at "
            "key-down, which stays put in the satellite's frame (his partner); for half a second "
            "after key-up, for his dial, which jumps back onto that station. *swap*: keyed in "
            "split, the transmit VFO becomes the one 25 00 addresses, as Hamlib found on the "
            "IC-7300; *fixed*: keying changes nothing. Corvane learns which at every key-down.")
        add("")
        add("| Pass, radio | Runs | Keyed: median | Keyed: worst | After key-up: median | "
            "After key-up: worst | Key-up to the uplink right for the dial |")
        add("|---|---|---|---|---|---|---|")
        for model in sorted(overs):
            runs = overs[model]
            keyed = [v for r in runs for v in r["keyed"]]
            after = [v for r in runs for v in r["after"]]
            key_up = [r["keyUpMs"] for r in runs]
            add(f"| {model} | {len(runs)} | {statistics.median(keyed):.1f} Hz | "
                f"{max(keyed):.1f} Hz | {statistics.median(after):.1f} Hz | {max(after):.1f} Hz | "
                f"{fmt(key_up, ' ms', 1)} |")
            goals.append((f"Over, {model}: the uplink in force within 10 Hz of the station "
                          "while keyed; right for the dial within 50 ms of key-up",
                          f"{max(keyed):.1f} Hz; {max(key_up):.1f} ms",
                          max(keyed) <= 10 and max(key_up) <= 50))
        add("")
        add("The worst after key-up is the moment the operator's dial steps back onto the "
            "station, before the uplink follows it.")
        add("")

    if orbit:
        add("## The orbit engine")
        add("")
        add("`bench_orbit` (Google Benchmark), pinned to one core. *One propagation and look* is "
            "SGP4 at a moment and the satellite's azimuth, elevation, range and range rate from "
            "an observer, what tracking needs at every knob report. *Ten passes of thirty* is "
            "the next ten passes (AOS, TCA, LOS, highest elevation) of thirty low-orbit "
            "satellites over one observer, what a list sorted by the next pass needs.")
        add("")
        add("| | Time |")
        add("|---|---|")
        look = orbit["propagateAndLook"]
        passes = orbit["tenPassesOfThirty"]
        table = orbit.get("twoDaysOfThirty")
        window_work = orbit.get("windowThreadWork")
        add(f"| One propagation and look | {fmt([v * 1e6 for v in look], ' µs', 3)} |")
        add(f"| Ten passes of thirty satellites | {fmt([v * 1e3 for v in passes], ' ms', 1)} |")
        if table:
            add(f"| 48 hours of thirty satellites, with the Sun (the pass table, one core) | "
                f"{fmt([v * 1e3 for v in table], ' ms', 1)} |")
            goals.append(("Orbit: the 48-hour pass table of 30 satellites ≤ 100 ms",
                          f"{statistics.median(table) * 1e3:.1f} ms",
                          statistics.median(table) <= 0.1))
        if window_work:
            add(f"| The satellite window's own orbit work per refresh | "
                f"{fmt([v * 1e3 for v in window_work], ' ms', 2)} |")
            goals.append(("Orbit work on the window's thread ≤ 16 ms",
                          f"{statistics.median(window_work) * 1e3:.2f} ms",
                          statistics.median(window_work) <= 0.016))
        goals.append(("Orbit: one propagation and look ≤ 2 µs",
                      f"{statistics.median(look) * 1e6:.3f} µs", statistics.median(look) <= 2e-6))
        goals.append(("Orbit: the next 10 passes of 30 satellites ≤ 50 ms",
                      f"{statistics.median(passes) * 1e3:.1f} ms",
                      statistics.median(passes) <= 0.05))
        add("")

    add("## Decoding and deciding alone")
    add("")
    add("`bench_receive` (Google Benchmark), pinned to one core: a tracked radio's stream "
        "(per knob step a transceive frame, the answers on split and the transmit state, the "
        "retune's acknowledgement and the uplink reply; a stray byte now and then) cut into "
        "reads of the given size, through the frame splitter into the controller with tracking "
        "on, with no port, no system calls and no window. It shows what the program's own "
        "logic costs, not what tracking costs: for that see the section above. For scale, a "
        f"115200-baud line carries at most {LINE_FRAMES_PER_S:.0f} 11-byte frames a second.")
    add("")
    add("| Read size | Frames per second |")
    add("|---|---|")
    for name, values in decoding.items():
        add(f"| {name.split('/')[-1]} bytes | {fmt([v / 1e6 for v in values], ' M', 2)} |")
    add("")

    times, identity, listing, listed = startup
    add("## Start-up")
    add("")
    add("From process start to the window being mapped on the X server (MapNotify under Xvfb), "
        f"{STARTS} starts each. Reference: `bench_emptywindow`, an empty `QMainWindow` of the "
        "same size with a status bar, built the same way and left to Qt's defaults. The search "
        "for the radio runs from the event loop once the window is up, so no start waits for "
        "it. *GL integration* is Corvane with Qt's X11 GL integration loaded "
        f"(`{' '.join(f'{k}={v}' for k, v in GL_LOADED.items())}`, what Qt does unless told "
        "otherwise); see the footprint below.")
    add("")
    add("Like for like: Corvane, which leaves Qt's GL integration out, against the empty window "
        "started the same way, and Corvane with it against the empty window with it.")
    add("")
    add("| Program | Time to window | × reference |")
    add("|---|---|---|")
    ref = statistics.median(times["empty, no GL integration"])
    ref_gl = statistics.median(times["empty"])
    for name, values in times.items():
        this_ref = ref_gl if name in ("empty", "corvane, GL integration") else ref
        add(f"| {name} | {fmt(values, ' ms', 1)} | {statistics.median(values) / this_ref:.2f} |")
    add("")
    add(f"The identity exchange's own round trip: {statistics.median(identity):.3f} ms in the "
        "simulator.")
    if listing:
        ttys = len(list(Path("/sys/class/tty").iterdir())) if Path("/sys/class/tty").exists() \
            else 0
        add(f"The first list of the serial ports, in the starts without a radio, took "
            f"{fmt(listing, ' ms', 2)} and held {statistics.median(listed):.0f} port(s), from "
            f"Corvane's own log (`corvane.discovery`): on Linux the serial port library has "
            f"libudev walk every tty device of the system ({ttys} here), whatever its kind. It "
            "runs once the window is up; `--port` skips it.")
    worst_start = max(statistics.median(times["corvane"]),
                      statistics.median(times["corvane --port"])) / ref
    goals.append(("Start-up to window shown, no radio / `--port`, ≤ 1.05 × the empty window "
                  "(both without GL integration)",
                  f"{statistics.median(times['corvane']) / ref:.2f} / "
                  f"{statistics.median(times['corvane --port']) / ref:.2f} ×",
                  worst_start <= 1.05))
    add("")

    add("## Waiting for a radio")
    add("")
    add("Corvane started without a radio keeps looking for one. Searching the USB ports it "
        "compares the names in /dev twice a second and lists the serial ports only when they "
        "change; given `--port NAME` it checks whether NAME exists. CPU and wake-ups (all "
        "threads, CPU from the scheduler's nanosecond counts) once the first search is over; "
        "then, with `--port`, the time from the name appearing (a link to the simulator's "
        "port) to the identity request reaching the simulator.")
    add("")
    add("| While waiting | CPU | Wake-ups per second |")
    add("|---|---|---|")
    add(f"| USB search | {fmt(waiting['cpu usb'], ' %', 3)} | {fmt(waiting['wake usb'], '', 1)} |")
    add(f"| `--port` name absent | {fmt(waiting['cpu port'], ' %', 3)} | "
        f"{fmt(waiting['wake port'], '', 1)} |")
    add("")
    add(f"Found after the port appeared: {fmt(waiting['found'], ' ms', 0)}.")
    worst_wait = max(statistics.median(waiting["cpu usb"]), statistics.median(waiting["cpu port"]))
    goals.append(("Waiting for a radio: ≤ 0.2 % CPU", f"{worst_wait:.3f} %", worst_wait <= 0.2))
    goals.append(("Waiting for a radio: found within 2 s of its port appearing",
                  f"{statistics.median(waiting['found']):.0f} ms",
                  statistics.median(waiting["found"]) <= 2000))
    add("")

    add("## Footprint")
    add("")
    add("Settled after start-up: peak resident memory (VmHWM); resident, proportional (Pss: "
        "each shared page divided among the processes that map it) and private memory (pages "
        "only this process uses) from `/proc/PID/smaps_rollup`; over ten seconds, CPU use and "
        "wake-ups per second (all threads). The radio in these rows is a small IC-705 played "
        "by the bench itself (Python) on a pseudo-terminal, not the Qt simulator, which would "
        "share Qt's library pages with Corvane and make its private memory look smaller; "
        f"*tracking* is its knob at {TRACK_RATE} steps a second with Sync down.")
    add("")
    add("| | Peak resident | Resident | Pss | Private | CPU | Wake-ups per second |")
    add("|---|---|---|---|---|---|---|")
    for name, v in footprint.items():
        add(f"| {name} | {fmt(v['peak'], ' MB', 1)} | {fmt(v['rss'], ' MB', 1)} | "
            f"{fmt(v['pss'], ' MB', 1)} | {fmt(v['private'], ' MB', 1)} | "
            f"{fmt(v['cpu'], ' %', 2)} | {fmt(v['wake'], '', 1)} |")
    add("")
    add("Corvane draws no OpenGL, yet on X11 Qt loads its GL integration and with it the "
        "system's GL libraries (Mesa's libLLVM among them): most of the empty window's "
        "resident memory is those shared library pages, and much of its start-up is loading "
        "them. Corvane therefore sets `QT_XCB_GL_INTEGRATION=none` for itself unless the "
        "operator has set the variable (their setting wins: the *GL integration* rows are that "
        "case; the empty window without it is the same choice made for the reference). Only "
        "Qt's X11 plugin reads it; on Wayland, Windows and macOS nothing changes.")
    # Like for like: each Corvane row against the empty window with the same GL choice.
    base = statistics.median(footprint["empty window, no GL integration"]["private"])
    base_gl = statistics.median(footprint["empty window"]["private"])
    worst_private = max(statistics.median(v["private"]) - (base_gl if "GL" in k else base)
                        for k, v in footprint.items() if not k.startswith("empty window"))
    goals.append(("Private memory ≤ the empty window's + 3 MB (every Corvane row, against the "
                  "empty window with the same GL choice)",
                  f"{worst_private:+.1f} MB", worst_private <= 3))
    quiet = statistics.median(footprint["corvane, radio idle"]["wake"]) < 0.5
    goals.append(("No wake-ups while idle with the radio",
                  f"{statistics.median(footprint['corvane, radio idle']['wake']):.1f} per second",
                  quiet))
    add("")

    lines = ["# Performance", "",
             "Figures from `scripts/bench`, written by it on "
             f"{time.strftime('%Y-%m-%d')}. Every figure is the median over repeated runs with "
             "the smallest and largest in brackets, next to its reference from the same run.",
             "",
             f"Machine: {os.cpu_count()} cores, {cpu_model}, {platform.system()} "
             f"{platform.release()}; Qt {qt_version()}; release build (`-O3`, GCC). Runs: "
             f"{REPEATS} per latency, tracking and footprint figure, {STARTS} start-ups per "
             "program.", "",
             "To reproduce: `scripts/bench` (builds in `build-release/`, needs Xvfb, xdotool and "
             "Google Benchmark, which it installs). `BENCH_REPEATS` and `BENCH_STARTS` set the "
             "number of runs; `BENCH_BASELINE` names another build's `corvane` to measure beside "
             "this one on the paced line and while tracking.", "",
             "## Goals", "",
             "| Goal | Measured | |", "|---|---|---|"]
    lines += [f"| {goal} | {figure} | {met(ok)} |" for goal, figure, ok in goals]
    lines += ["", f"{sum(ok for _, _, ok in goals)} of {len(goals)} goals met.", ""] + body
    Path(ROOT / "docs" / "performance.md").write_text("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
