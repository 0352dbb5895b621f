-- SPDX-License-Identifier: MIT
-- A host automation lane on the LV2 plug-in's Gain: a ramp from gain_from to
-- gain_to dB between 0.5 s and 1.5 s while a 100 Hz sine plays above the
-- cutoff (20 Hz), so the shelf's whole gain reaches it. Exports two seconds.
--
-- Arguments: scripts_dir session_dir out_dir gain_from gain_to

local scripts_dir, session_dir, out_dir = arg[1], arg[2], arg[3]
local gain_from, gain_to = tonumber (arg[4]), tonumber (arg[5])
dofile (scripts_dir .. "/session_common.lua")
dofile (scripts_dir .. "/lv2_session_common.lua")

local RATE = 48000

start_engine (RATE)
assert (create_session (session_dir, "hs1lv2auto", RATE), "cannot create the session")
local shelf = add_lv2_tracks ("HS1 LV2 Sine")
set_param (shelf, "Cutoff", 20)
set_param (shelf, "Gain", gain_from)

local gain_index = param_index (shelf, "Gain")
local al, cl, _ = ARDOUR.LuaAPI.plugin_automation (shelf, gain_index)
assert (not al:isnil (), "no automation list for Gain")
local control = shelf:to_insert ():to_automatable ():automation_control (
	Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, gain_index), false)
assert (not control:isnil (), "no automation control for Gain")
cl:clear_list ()
cl:add (Temporal.timepos_t (0), gain_from, false, false)
cl:add (Temporal.timepos_t (RATE / 2), gain_from, false, false)
cl:add (Temporal.timepos_t (3 * RATE / 2), gain_to, false, false)
cl:add (Temporal.timepos_t (2 * RATE), gain_to, false, false)
control:set_automation_state (ARDOUR.AutoState.Play)
ARDOUR.LuaAPI.usleep (300000)
restart_plugin (shelf)
export_master (out_dir .. "/automated", 2 * RATE)
close_session ()
