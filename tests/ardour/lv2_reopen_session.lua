-- SPDX-License-Identifier: MIT
-- Reopens the saved LV2 session, writes the plug-in's values and exports
-- the test signal with them. It says when its results are written, so that
-- the step can tell a crash in Ardour's teardown from an unfinished run.
--
-- Arguments: scripts_dir session_dir out_dir

local scripts_dir, session_dir, out_dir = arg[1], arg[2], arg[3]
dofile (scripts_dir .. "/session_common.lua")

local RATE = 48000

start_engine (RATE)
assert (load_session (session_dir, "hs1"), "cannot load the session")
local track = Session:route_by_name ("Shelf")
assert (not track:isnil (), "track Shelf missing after reopening")
local shelf = find_plugin (track, PLUGIN_NAME)
write_params (out_dir .. "/restored.txt", shelf, { "Cutoff", "Gain" })
restart_plugin (shelf)
export_master (out_dir .. "/reopened", 2 * RATE)
-- Everything the step checks is written: what follows is Ardour's teardown.
print ("LV2 reopen session: results written")
close_session ()
