-- SPDX-License-Identifier: MIT
-- Lists the plug-in's presets as Ardour finds them (VST 3: the user's VST 3
-- preset folder; LV2: the bundle's presets), loads each, and writes what
-- Ardour then reports: one file per preset, <label>.txt in out_dir, holding
-- the "Title=value" lines of write_params and "loaded=true|false".
--
-- Arguments: scripts_dir session_dir out_dir format (VST3 or LV2)

local scripts_dir, session_dir, out_dir, format = arg[1], arg[2], arg[3], arg[4]
dofile (scripts_dir .. "/session_common.lua")
dofile (scripts_dir .. "/lv2_session_common.lua")

local RATE = 48000

start_engine (RATE)
assert (create_session (session_dir, "hs1-presets", RATE), "cannot create the session")
local track = Session:new_audio_track (1, 1, nil, 1, "Shelf", -1, ARDOUR.TrackMode.Normal, true, false):front ()
local proc
if format == "LV2" then
	proc = ARDOUR.LuaAPI.new_plugin (Session, LV2_URI, ARDOUR.PluginType.LV2, "")
else
	assert (format == "VST3", "format VST3 or LV2, not " .. tostring (format))
	proc = ARDOUR.LuaAPI.new_plugin (Session, PLUGIN_NAME, ARDOUR.PluginType.VST3, "")
end
assert (not proc:isnil (), format .. " plug-in not found")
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
