-- SPDX-License-Identifier: MIT
-- Reopens the saved session, reads the plug-in's parameters back and
-- exports the first (sine) second of the test signal with the restored
-- settings.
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
ARDOUR.LuaAPI.usleep (300000) -- the restored state reaches the processor in its next block
restart_plugin (shelf)
export_master (out_dir .. "/reopened", 2 * RATE) -- all of test_signal.lua
close_session ()
print ("reopen session done")
