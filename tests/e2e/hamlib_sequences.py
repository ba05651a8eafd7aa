# SPDX-License-Identifier: GPL-3.0-or-later
"""Hamlib's own library (python3-hamlib), as a program that links it talks to a rig server:
Hamlib's network rig (model 2) at localhost:PORT, through the split calls in the order given.

    hamlib_sequences.py PORT STEPS

STEPS, comma-separated: Shz set_split_freq, Fhz set_freq, s get_split_freq, f get_freq.
Prints one word per step: what it read, or "ok", or "error N" with Hamlib's error code."""
import sys

import Hamlib


def main():
    port, steps = sys.argv[1], sys.argv[2].split(",")
    Hamlib.rig_set_debug(Hamlib.RIG_DEBUG_NONE)
    rig = Hamlib.Rig(Hamlib.RIG_MODEL_NETRIGCTL)
    rig.set_conf("rig_pathname", "localhost:" + port)
    rig.open()
    if rig.error_status != Hamlib.RIG_OK:
        print("open error", rig.error_status)
        return 1
    words = []
    for step in steps:
        if step[0] == "S":
            rig.set_split_freq(Hamlib.RIG_VFO_CURR, int(step[1:]))
            value = "ok"
        elif step[0] == "F":
            rig.set_freq(Hamlib.RIG_VFO_CURR, int(step[1:]))
            value = "ok"
        elif step == "s":
            value = str(int(rig.get_split_freq(Hamlib.RIG_VFO_CURR)))
        elif step == "f":
            value = str(int(rig.get_freq(Hamlib.RIG_VFO_CURR)))
        else:
            print("unknown step", step)
            return 2
        words.append(value if rig.error_status == Hamlib.RIG_OK else "error %d" % rig.error_status)
    rig.close()
    print(" ".join(words))
    return 0


if __name__ == "__main__":
    sys.exit(main())
