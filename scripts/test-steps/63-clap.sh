# SPDX-License-Identifier: MIT
# The CLAP plug-in that 10-linux-gcc.sh builds in build/, checked by real
# CLAP hosts:
#   a. clap-info, the CLAP project's inspection tool (a prebuilt checker
#      outside the repository: CLAP_INFO names one's own build; otherwise
#      HS1_CHECKERS_DIR, ../shared/checkers from the project root; missing,
#      it is skipped with a message, or fails the step when CI is set): the
#      descriptor, both parameters with their VST 3 ids, ranges, defaults
#      and flags, the ports, both configurations, latency, tail and state,
#      and the factory presets through preset discovery. (Its 1.2.10 prints
#      no parameter texts: the ctest clap.ClapValueText tests check those.)
#   b. Qtractor's plug-in scanner (Debian's qtractor) lists the plug-in with
#      two audio inputs, two outputs and two controls.
# Logs are kept in build-clap/.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/checks.sh"

ensure_packages qtractor python3

build="$HS1_ROOT/build"
out="$HS1_ROOT/build-clap"
plugin="$build/tl_example_fx_hs1.clap"
checkers_dir="${HS1_CHECKERS_DIR:-$(realpath -m "$HS1_ROOT/../shared/checkers")}"
clap_info="${CLAP_INFO:-$checkers_dir/clap-info}"
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
rm -rf "$out"
mkdir -p "$out"

built "$build" "$out/build.log" tl_example_fx_hs1_clap || exit 1

step "clap-info"
if [ -x "$clap_info" ]; then
    if timeout 120 "$clap_info" "$plugin" >"$out/clap-info.json" 2>"$out/clap-info.err" &&
        timeout 120 "$clap_info" --preset-discovery "$plugin" >"$out/presets.json" \
            2>>"$out/clap-info.err"; then
        # One PASS or FAIL line per fact, against the product's and the
        # parameters' own headers.
        counted python3 - "$out/clap-info.json" "$out/presets.json" "$HS1_ROOT" <<'PY'
import json, re, sys
info = json.load(open(sys.argv[1]))
presets = json.load(open(sys.argv[2]))
root = sys.argv[3]
def facts(path):
    text = open(f"{root}/{path}").read()
    return {m[0]: m[1].strip('"()') for m in re.findall(r'^#define (\w+) (.+)$', text, re.M)}
product, params = facts("product/product_info.h"), facts("params/parameter_facts.h")
labels = re.findall(r'HS1_PRESET\("([^"]+)"', open(f"{root}/params/factory_presets.h").read())
def check(what, found, expected):
    print(("PASS " if found == expected else "FAIL ") + what +
          ("" if found == expected else f": found {found!r}, expected {expected!r}"))
check("one plug-in in the file", info.get("plugin_count"), 1)
plugin = info["plugins"][0] if info.get("plugins") else {}
d = plugin.get("descriptor", {})
check("descriptor id", d.get("id"), product["HS1_BUNDLE_IDENTIFIER"])
check("descriptor name", d.get("name"), product["HS1_PLUGIN_NAME"])
check("descriptor vendor", d.get("vendor"), product["HS1_VENDOR"])
check("descriptor version", d.get("version"), product["HS1_VERSION"])
check("descriptor features", d.get("features"),
      ["audio-effect", "filter", "equalizer", "stereo", "mono"])
ext = plugin.get("extensions", {})
p = ext.get("clap.params", {})
check("two parameters", p.get("param-count"), 2)
for i, name in enumerate(["CUTOFF", "GAIN"]):
    param = p.get("param-info", [{}, {}])[i]
    values = param.get("values", {})
    label = params[f"HS1_{name}_NAME"]
    check(f"{label}: id", param.get("id"), "0x%08x" % int(params[f"HS1_{name}_ID"].rstrip("u"), 16))
    check(f"{label}: name", param.get("name"), label)
    check(f"{label}: automatable only", param.get("flags"), ["auto"])
    check(f"{label}: range", [values.get("min"), values.get("max")],
          [float(params[f"HS1_{name}_MIN"]), float(params[f"HS1_{name}_MAX"])])
    check(f"{label}: default", values.get("default"), float(params[f"HS1_{name}_DEFAULT"]))
    check(f"{label}: current value is the default", values.get("current"), values.get("default"))
ports = ext.get("clap.audio-ports", {})
for direction in ["input", "output"]:
    check(f"one {direction} port", ports.get(f"{direction}-port-count"), 1)
    port = (ports.get(f"{direction}-ports") or [{}])[0]
    check(f"{direction} port: main, stereo, its own in-place pair",
          [port.get("flags", {}).get("value"), port.get("channel-count"), port.get("port-type"),
           port.get("in-place-pair")], [1, 2, "stereo", 0])
configs = ext.get("clap.audio-ports-config", {})
check("two configurations", configs.get("count"), 2)
for config, (name, channels, kind) in zip(configs.get("configs", []),
                                         [("Stereo", 2, "stereo"), ("Mono", 1, "mono")]):
    check(f"configuration {name}",
          [config.get("name"), config.get("input-port-count"), config.get("output-port-count"),
           config.get("main-input-channel-count"), config.get("main-output-channel-count"),
           config.get("main-input-port_type"), config.get("main-output-port_type")],
          [name, 1, 1, channels, channels, kind, kind])
check("latency 0", ext.get("clap.latency", {}).get("latency"), 0)
check("tail 0", ext.get("clap.tail", {}).get("tail"), 0)
check("state: 8 bytes written", ext.get("clap.state", {}).get("bytes-written"), 8)
check("no note ports", ext.get("clap.note-ports", {}).get("implemented",
      ext.get("clap.note-ports", {}).get("implmeented")), False)
found = [pr.get("name") for prov in presets.get("preset-discovery", {}).get("providers", [])
         for loc in prov.get("locations", []) for pr in loc.get("presets", [])]
check("preset discovery lists the factory presets", found, labels)
PY
    else
        cat "$out/clap-info.err"
        fail "clap-info could not load the plug-in (its output is in $out)"
    fi
elif [ -n "${CI:-}" ]; then
    fail "clap-info not found at $clap_info (set CLAP_INFO to a build of it); CI is set, so every checker must run"
else
    echo "skipped: clap-info not found at $clap_info (set CLAP_INFO to a build of it)"
fi

step "Qtractor's plug-in scanner"
# The scanner is Qtractor's, not ours: when it dies by a signal, the same
# run with no plug-in shows whether it dies by itself; only then is it tried
# again, at most twice, each retry said.
scan() {
    printf '%s\n' "$@" | QT_QPA_PLATFORM=offscreen timeout 120 "$scanner" 2>>"$out/scan.err"
}
name="$(product_fact HS1_PLUGIN_NAME)"
line=""
for attempt in 1 2 3; do
    rc=0
    line="$(scan "CLAP:$plugin")" || rc=$?
    [ "$rc" -lt 128 ] && break
    empty_rc=0
    scan "" >/dev/null || empty_rc=$?
    if [ "$empty_rc" -lt 128 ] || [ "$attempt" -eq 3 ]; then
        break
    fi
    echo "retry: Qtractor's scanner died by signal $((rc - 128)) on our plug-in and by signal" \
        "$((empty_rc - 128)) with none; scanning again"
done
echo "$line"
IFS='|' read -r kind found_name audio midi controls _flags path index _id <<<"$line"
check "the scanner lists the plug-in as CLAP, by its name" \
    test "$kind|$found_name" = "CLAP|$name"
check "two audio inputs and two outputs" test "$audio" = "2:2"
check "no MIDI ports" test "$midi" = "0:0"
check "two controls" test "$controls" = "2:0"
check "from our file, plug-in index 0" test "$path|$index" = "$plugin|0"

echo
summary "clap"
