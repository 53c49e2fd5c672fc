#!/usr/bin/env python3
"""Power cuts on the emulated board, outside CI: dvimbro.service as shipped,
the runner's own save replacing the record in a loop, the power cut at the
runner's status lines after a restart (so at a moment spread over the
saves), N times. Counts what each boot found: the old record, the new one,
or anything else, and whether the runner connected again. The figures go to
<work dir>/figures/power-cuts.md.

    power_cut_soak.py <image dir> <work dir> <cuts> <package.deb>...
"""
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import system_test as st  # noqa: E402
from board import Board, BoardError  # noqa: E402


def main():
    image_dir, work, cuts, debs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    os.makedirs(work, exist_ok=True)
    b = Board(image_dir, st.prepare_card(image_dir, work, debs), work, boot_limit_s=1500)
    fig = {}
    found = collections.Counter()
    not_connected = 0
    try:
        b.power_on()
        st.install(b)
        b.must(f"systemctl enable --now {st.UNIT}", timeout=180)
        st.connected_after_start(b, st.UNIT)
        for i in range(cuts):
            # Alternately once connected and during the bring-up.
            state = ("DC connected", "waiting for DC data")[i % 2]
            try:
                detail = st.power_cut(b, state, fig)
            except BoardError as e:
                # The board came up, but the runner did not connect in time.
                not_connected += 1
                detail = f"not connected: {e}"
                if not b.qemu:
                    b.power_on()
            try:
                detail += "; " + st.settings_after_cut(b, fig)
            except BoardError as e:
                detail += f"; {e}"
            found[fig["cuts"][-1].get("found", "unread")] += 1
            print(f"cut {i + 1}/{cuts} at {state!r}: {detail}", flush=True)
    finally:
        b.power_cut()
    summary = (f"{cuts} power cuts while the record was being replaced: "
               f"{found['old']} found the old record, {found['new']} the new one, "
               f"{cuts - found['old'] - found['new']} anything else; the runner connected "
               f"after {cuts - not_connected} of {cuts} boots.")
    print(summary)
    os.makedirs(os.path.join(work, "figures"), exist_ok=True)
    with open(os.path.join(work, "figures", "power-cuts.md"), "w") as out:
        out.write(summary + "\n")
    return 0 if found["old"] + found["new"] == cuts and not not_connected else 1


if __name__ == "__main__":
    sys.exit(main())
