#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Sends scripting commands to a running Audacity through mod-script-pipe.

  audacity_pipe.py TO_PIPE FROM_PIPE COMMANDS_FILE SECONDS

Waits until Audacity answers, then sends each line of COMMANDS_FILE, waits
at most SECONDS for its reply and prints both. Exit codes: 0 every command answered "OK"; 1 a command failed;
2 no reply in time (a modal dialog, or a host that died or hangs); 3 the
pipes could not be opened in time.
"""
import errno
import os
import select
import sys
import time

FINISHED = "BatchCommand finished: "


def open_pipes(to_name, from_name, seconds):
    # Non-blocking opens: a plain open of a FIFO waits without end for a
    # peer that never comes. Audacity makes both FIFOs, then opens
    # TO_PIPE to read: until it does, the writer's open fails with ENXIO.
    deadline = time.monotonic() + seconds
    while True:
        try:
            reader = os.open(from_name, os.O_RDONLY | os.O_NONBLOCK)
            try:
                writer = os.open(to_name, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                os.close(reader)
                raise
            os.set_blocking(writer, True)
            return writer, reader
        except OSError as error:
            if error.errno not in (errno.ENXIO, errno.ENOENT) or time.monotonic() > deadline:
                return None
            time.sleep(0.05)


def reply(reader, seconds, pending):
    """The reply's lines up to its "BatchCommand finished" line and the blank
    line after it, or None when it does not come in time."""
    deadline = time.monotonic() + seconds
    lines = []
    while True:
        while b"\n" in pending[0]:
            line, pending[0] = pending[0].split(b"\n", 1)
            text = line.decode("utf-8", "replace")
            if text == "" and lines and lines[-1].startswith(FINISHED):
                return lines
            if text != "" or lines:
                lines.append(text)
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([reader], [], [], left)[0]:
            return None
        chunk = os.read(reader, 65536)
        if not chunk:
            # Audacity closed its end between replies: wait for it to reopen.
            time.sleep(0.05)
            continue
        pending[0] += chunk


def synchronise(writer, reader, seconds, pending):
    """Sends numbered probes, one a second, until the last one sent is
    answered: a command sent while Audacity is still starting can go
    unanswered, and replies to earlier probes may come late."""
    deadline = time.monotonic() + seconds
    probe = 0
    while time.monotonic() < deadline:
        probe += 1
        os.write(writer, f'Message: Text="hs1-probe-{probe}"\n'.encode())
        while True:
            lines = reply(reader, 1, pending)
            if lines is None:
                break
            if f"hs1-probe-{probe}" in lines:
                return True
    return False


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    to_name, from_name, commands, seconds = argv[1], argv[2], argv[3], float(argv[4])
    pipes = open_pipes(to_name, from_name, seconds)
    if pipes is None:
        print(f"audacity_pipe: {to_name} and {from_name} not opened by Audacity in {seconds:g} s")
        return 3
    writer, reader = pipes
    pending = [b""]
    if not synchronise(writer, reader, seconds, pending):
        print(f"audacity_pipe: Audacity did not answer in {seconds:g} s")
        return 2
    for command in open(commands, encoding="utf-8").read().splitlines():
        if not command.strip():
            continue
        print(f"> {command}", flush=True)
        os.write(writer, (command + "\n").encode("utf-8"))
        lines = reply(reader, seconds, pending)
        if lines is None:
            print(f"audacity_pipe: no reply to \"{command}\" in {seconds:g} s")
            return 2
        print("\n".join(lines), flush=True)
        if lines[-1] != FINISHED + "OK":
            print(f"audacity_pipe: \"{command}\" failed")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
