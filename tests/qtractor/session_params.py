#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The plug-in values of a Qtractor session file.

  session_params.py get SESSION.qtr
      prints "name=value" for each <param> element, in file order, then
      "state=CUTOFF,GAIN" when the plug-in has a saved state.
  session_params.py set SESSION.qtr OUT.qtr [--state] Cutoff=VALUE Gain=VALUE
      writes a copy with those <param> elements' values replaced (it fails
      when one is not there); with --state, the plug-in's saved state too.

Qtractor writes a <param>'s attributes (name, index) in either order. A
CLAP plug-in's values reach it only through its state, which Qtractor keeps
as <config key="state">: base64 of Qt's compressed form (the length as 4
bytes, big-endian, then a zlib stream) of the plug-in's state, whose 8
bytes are Cutoff then Gain as little-endian float32. The rest of the file
is copied as it stands.
"""
import base64
import re
import struct
import sys
import zlib

PARAM = re.compile(r'<param\b([^>]*)>([^<]*)</param>')
NAME = re.compile(r'\bname="([^"]*)"')
STATE = re.compile(r'<config key="state">\s*([^<]*)</config>')
CONFIGS = re.compile(r'<configs/>|<configs>.*?</configs>', re.S)


def params(text):
    for match in PARAM.finditer(text):
        name = NAME.search(match.group(1))
        if name:
            yield name.group(1), match.group(2)


def state_values(blob):
    raw = base64.b64decode(blob)
    state = zlib.decompress(raw[4:])
    if struct.unpack(">I", raw[:4])[0] != len(state) or len(state) != 8:
        sys.exit(f"a state of {len(state)} bytes, not the plug-in's 8")
    return struct.unpack("<2f", state)


def state_config(cutoff, gain):
    state = struct.pack("<2f", cutoff, gain)
    blob = base64.b64encode(struct.pack(">I", len(state)) + zlib.compress(state)).decode()
    return f'<configs>\n      <config key="state">{blob}</config>\n     </configs>'


def main(argv):
    if len(argv) == 3 and argv[1] == "get":
        text = open(argv[2]).read()
        for name, value in params(text):
            print(f"{name}={value}")
        state = STATE.search(text)
        if state:
            print("state=%g,%g" % state_values(state.group(1)))
        return 0
    if len(argv) >= 4 and argv[1] == "set":
        text = open(argv[2]).read()
        settings = argv[4:]
        with_state = bool(settings) and settings[0] == "--state"
        values = dict(setting.split("=", 1) for setting in settings[with_state:])
        missing = set(values) - {name for name, _ in params(text)}
        if missing:
            sys.exit(f"{argv[2]}: no <param> named {', '.join(sorted(missing))}")

        def replace(match):
            name = NAME.search(match.group(1))
            if name and name.group(1) in values:
                return f"<param{match.group(1)}>{values[name.group(1)]}</param>"
            return match.group(0)

        text = PARAM.sub(replace, text)
        if with_state:
            configs = state_config(float(values["Cutoff"]), float(values["Gain"]))
            text = CONFIGS.sub(lambda _: configs, text, count=1)
        open(argv[3], "w").write(text)
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
