-- SPDX-License-Identifier: MIT
-- Shared by the host-test session scripts: engine start, the plug-in's
-- parameters by name, and a float export of the master bus.

-- A text of product/product_info.h, where the product facts are written
-- once; every session script gets this folder as its first argument.
function product_fact (name)
	local f = assert (io.open (arg[1] .. "/../../product/product_info.h", "r"))
	local text = f:read ("a")
	f:close ()
	return assert (text:match ("\n#define " .. name .. " \"([^\"]*)\"\n"), "no " .. name)
end

PLUGIN_NAME = product_fact ("HS1_PLUGIN_NAME")
FLOAT_PRESET = "8f2d0c4e-5b7a-4e61-9c3d-1a6e4b2f7d90" -- float_wav.preset

-- The dummy backend's "Silence" device: no sound card, no display, and the
-- engine still runs in real time, so plug-ins process while the script sleeps.
function start_engine (rate)
	local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
	assert (backend, "no dummy audio backend")
	backend:set_device_name ("Silence")
	backend:set_sample_rate (rate)
	assert (AudioEngine:start (false) == 0, "audio engine did not start")
end

function find_plugin (route, name)
	local i = 0
	while true do
		local proc = route:nth_plugin (i)
		assert (not proc:isnil (), "no plug-in " .. name .. " on " .. route:name ())
		if proc:display_name () == name then
			return proc
		end
		i = i + 1
	end
end

-- Parameters are addressed by their titles, not by position.
function param_index (proc, title)
	local plugin = proc:to_insert ():plugin (0)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (i) == title then
			return i
		end
	end
	error ("the plug-in has no parameter " .. title)
end

function set_param (proc, title, value)
	assert (ARDOUR.LuaAPI.set_processor_param (proc, param_index (proc, title), value),
		"cannot set " .. title)
end

function get_param (proc, title)
	return ARDOUR.LuaAPI.get_processor_param (proc, param_index (proc, title), true)
end

-- Writes "Title=value" lines with every digit of the doubles Ardour reports.
function write_params (path, proc, titles)
	local f = assert (io.open (path, "w"))
	for _, title in ipairs (titles) do
		f:write (string.format ("%s=%.17g\n", title, get_param (proc, title)))
	end
	f:close ()
end

-- Restarts the plug-in (setActive off, then on), which resets the filter to
-- its current settings with no glide left: the state hs1-render starts from.
-- A glide that has run its course leaves the gains up to about 120
-- units in the last place short of their targets (the step's rounding stalls
-- there), which would tell the two renders apart at about -100 dB. Ardour
-- applies the change in its process thread, so each half needs a few cycles.
function restart_plugin (proc)
	proc:deactivate ()
	ARDOUR.LuaAPI.usleep (200000)
	proc:activate ()
	ARDOUR.LuaAPI.usleep (200000)
end

-- Exports samples [0, length) of the master bus into folder.
function export_master (folder, length)
	local export = Session:simple_export ()
	assert (export:set_preset (FLOAT_PRESET), "float export preset not found")
	export:set_folder (folder)
	export:set_name ("master")
	export:set_range (0, length)
	assert (export:check_outputs (), "nothing to export")
	assert (export:run_export (), "export failed")
end
