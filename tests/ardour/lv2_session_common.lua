-- SPDX-License-Identifier: MIT
-- Shared by the LV2 session scripts, on top of session_common.lua: the LV2
-- plug-in by its URI on a mono track fed by a signal script, into master
-- input 1, with the untouched signal on master input 2.
--
-- The LV2 plug-in's URI: the vendor's address and the bundle's name, as
-- cmake/lv2_turtle.cmake makes it.
LV2_URI = product_fact ("HS1_VENDOR_URL") .. "/lv2/tl_example_fx_hs1"

function add_lv2_tracks (signal_name)
	local function track_with_signal (name, master_input)
		local track = Session:new_audio_track (1, 1, nil, 1, name, -1, ARDOUR.TrackMode.Normal, true, false):front ()
		local signal = ARDOUR.LuaAPI.new_luaproc (Session, signal_name)
		assert (not signal:isnil (), "signal script not found: " .. signal_name)
		assert (track:add_processor_by_index (signal, 0, nil, true) == 0)
		track:output ():disconnect_all (nil)
		assert (track:output ():audio (0):connect ("Master/audio_in " .. master_input) == 0)
		return track
	end
	local track = track_with_signal ("Shelf", 1)
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, LV2_URI, ARDOUR.PluginType.LV2, "")
	assert (not plugin:isnil (), "LV2 plug-in not found: " .. LV2_URI)
	assert (track:add_processor_by_index (plugin, 1, nil, true) == 0)
	track_with_signal ("Dry", 2)
	return plugin
end

-- Loads the factory preset labelled `label` into the plug-in.
function load_lv2_preset (proc, label)
	local plugin = proc:to_insert ():plugin (0)
	local preset = plugin:preset_by_label (label)
	assert (preset, "no preset " .. label)
	assert (plugin:load_preset (preset), "cannot load the preset " .. label)
end
