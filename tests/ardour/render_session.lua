-- SPDX-License-Identifier: MIT
-- Builds a session with two mono tracks fed by the same test signal:
-- "Shelf" runs it through the plug-in into master input 1, "Dry" sends it
-- untouched to master input 2, so every export holds the plug-in's output
-- next to its exact input. Sets the plug-in's parameters, exports, then
-- sets other values and saves the session for the reopen test.
--
-- Arguments: scripts_dir session_dir out_dir cutoff gain saved_cutoff saved_gain

local scripts_dir, session_dir, out_dir = arg[1], arg[2], arg[3]
local cutoff, gain = tonumber (arg[4]), tonumber (arg[5])
local saved_cutoff, saved_gain = tonumber (arg[6]), tonumber (arg[7])
dofile (scripts_dir .. "/session_common.lua")

local RATE = 48000
local SIGNAL_LENGTH = 2 * RATE -- test_signal.lua plays two seconds
local SETTLE_US = 300000       -- far longer than the plug-in's 5 ms glides

start_engine (RATE)
assert (create_session (session_dir, "hs1", RATE), "cannot create the session")

local function add_track (name, master_input, plugin_name)
	local track = Session:new_audio_track (1, 1, nil, 1, name, -1, ARDOUR.TrackMode.Normal, true, false):front ()
	local signal = ARDOUR.LuaAPI.new_luaproc (Session, "HS1 Test Signal")
	assert (not signal:isnil (), "test signal script not found")
	assert (track:add_processor_by_index (signal, 0, nil, true) == 0)
	local plugin = nil
	if plugin_name then
		plugin = ARDOUR.LuaAPI.new_plugin (Session, plugin_name, ARDOUR.PluginType.VST3, "")
		assert (not plugin:isnil (), "VST3 plug-in not found: " .. plugin_name)
		assert (track:add_processor_by_index (plugin, 1, nil, true) == 0)
	end
	track:output ():disconnect_all (nil)
	assert (track:output ():audio (0):connect ("Master/audio_in " .. master_input) == 0)
	return plugin
end

local shelf = add_track ("Shelf", 1, PLUGIN_NAME)
add_track ("Dry", 2, nil)

set_param (shelf, "Cutoff", cutoff)
set_param (shelf, "Gain", gain)
ARDOUR.LuaAPI.usleep (SETTLE_US)
restart_plugin (shelf)
-- What the host delivered: Ardour keeps normalized values in single
-- precision, so these can differ from the requested ones in the last bits.
write_params (out_dir .. "/delivered.txt", shelf, { "Cutoff", "Gain" })
export_master (out_dir .. "/render", SIGNAL_LENGTH)

set_param (shelf, "Cutoff", saved_cutoff)
set_param (shelf, "Gain", saved_gain)
ARDOUR.LuaAPI.usleep (SETTLE_US) -- the processor takes the values in its next blocks
write_params (out_dir .. "/saved.txt", shelf, { "Cutoff", "Gain" })
assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")
close_session ()
print ("render session done")
