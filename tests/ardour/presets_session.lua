-- SPDX-License-Identifier: MIT
-- Lists the plug-in's presets as Ardour finds them in the user's VST 3
-- preset folder, loads each through the plug-in's state, and writes what
-- Ardour then reports: one file per preset, presets/<label>.txt, holding
-- "loaded=true|false" and the "Title=value" lines of write_params.
--
-- Arguments: scripts_dir session_dir out_dir

local scripts_dir, session_dir, out_dir = arg[1], arg[2], arg[3]
dofile (scripts_dir .. "/session_common.lua")

local RATE = 48000

start_engine (RATE)
assert (create_session (session_dir, "hs1-presets", RATE), "cannot create the session")
local track = Session:new_audio_track (1, 1, nil, 1, "Shelf", -1, ARDOUR.TrackMode.Normal, true, false):front ()
local proc = ARDOUR.LuaAPI.new_plugin (Session, PLUGIN_NAME, ARDOUR.PluginType.VST3, "")
assert (not proc:isnil (), "VST3 plug-in not found: " .. PLUGIN_NAME)
assert (track:add_processor_by_index (proc, 0, nil, true) == 0)
local plugin = proc:to_insert ():plugin (0)

for preset in plugin:get_info ():get_presets (false):iter () do
	local loaded = plugin:load_preset (plugin:preset_by_label (preset.label))
	ARDOUR.LuaAPI.usleep (100000) -- the processor takes the state in its next block
	local path = out_dir .. "/" .. preset.label .. ".txt"
	write_params (path, proc, { "Cutoff", "Gain" })
	local f = assert (io.open (path, "a"))
	f:write (string.format ("loaded=%s\n", tostring (loaded)))
	f:close ()
end
close_session ()
print ("presets session done")
