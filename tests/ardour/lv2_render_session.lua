-- SPDX-License-Identifier: MIT
-- The LV2 plug-in in a new session: a factory preset loaded and its values
-- written; then Cutoff and Gain set by the host, the master exported; then
-- other values set and the session saved for the reopen test.
--
-- Arguments: scripts_dir session_dir out_dir cutoff gain preset saved_cutoff saved_gain

local scripts_dir, session_dir, out_dir = arg[1], arg[2], arg[3]
local cutoff, gain, preset = tonumber (arg[4]), tonumber (arg[5]), arg[6]
local saved_cutoff, saved_gain = tonumber (arg[7]), tonumber (arg[8])
dofile (scripts_dir .. "/session_common.lua")
dofile (scripts_dir .. "/lv2_session_common.lua")

local RATE = 48000
local SETTLE_US = 300000 -- far longer than the plug-in's 5 ms glides

start_engine (RATE)
assert (create_session (session_dir, "hs1", RATE), "cannot create the session")
local shelf = add_lv2_tracks ("HS1 Test Signal")

load_lv2_preset (shelf, preset)
ARDOUR.LuaAPI.usleep (SETTLE_US)
write_params (out_dir .. "/preset.txt", shelf, { "Cutoff", "Gain" })

set_param (shelf, "Cutoff", cutoff)
set_param (shelf, "Gain", gain)
ARDOUR.LuaAPI.usleep (SETTLE_US)
restart_plugin (shelf)
write_params (out_dir .. "/delivered.txt", shelf, { "Cutoff", "Gain" })
export_master (out_dir .. "/render", 2 * RATE) -- all of test_signal.lua

set_param (shelf, "Cutoff", saved_cutoff)
set_param (shelf, "Gain", saved_gain)
ARDOUR.LuaAPI.usleep (SETTLE_US)
write_params (out_dir .. "/saved.txt", shelf, { "Cutoff", "Gain" })
assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")
close_session ()
