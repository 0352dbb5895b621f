#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The plug-in parameter values of a Qtractor session file.

  session_params.py get SESSION.qtr
      prints "name=value" for each <param> element, in file order.
  session_params.py set SESSION.qtr OUT.qtr NAME=VALUE...
      writes a copy with those <param> elements' values replaced; fails when
      one of the names is not there.

Qtractor writes a <param>'s attributes (name, index) in either order; the
rest of the file is copied as it stands.
"""
import re
import sys

PARAM = re.compile(r'<param\b([^>]*)>([^<]*)</param>')
NAME = re.compile(r'\bname="([^"]*)"')


def params(text):
    for match in PARAM.finditer(text):
        name = NAME.search(match.group(1))
        if name:
            yield name.group(1), match.group(2)


def main(argv):
    if len(argv) == 3 and argv[1] == "get":
        for name, value in params(open(argv[2]).read()):
            print(f"{name}={value}")
        return 0
    if len(argv) >= 4 and argv[1] == "set":
        values = dict(setting.split("=", 1) for setting in argv[4:])
        missing = set(values) - {name for name, _ in params(open(argv[2]).read())}
        if missing:
            sys.exit(f"{argv[2]}: no <param> named {', '.join(sorted(missing))}")

        def replace(match):
            name = NAME.search(match.group(1))
            if name and name.group(1) in values:
                return f"<param{match.group(1)}>{values[name.group(1)]}</param>"
            return match.group(0)

        open(argv[3], "w").write(PARAM.sub(replace, open(argv[2]).read()))
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
