-- SPDX-License-Identifier: MIT
ardour {
	["type"]    = "dsp",
	name        = "HS1 LV2 Sine",
	category    = "Utility",
	license     = "MIT",
	author      = "tl_example_fx_hs1 tests",
	description = [[A 100 Hz sine at 0.04 peak for the LV2 automation test, silent while the transport is stopped and restarted at its first sample when it starts rolling. Smooth enough that any step in the plug-in's gain stands out in its second difference.]]
}

function dsp_ioconfig ()
	return { { audio_in = 1, audio_out = 1 } }
end

local rate = 48000
local n = 0

function dsp_init (r)
	rate = r
end

function dsp_run (ins, outs, n_samples)
	local a = {}
	local rolling = Session:transport_rolling ()
	if not rolling then
		n = 0
	end
	for s = 1, n_samples do
		a[s] = rolling and 0.04 * math.sin (2 * math.pi * 100 * n / rate) or 0
		if rolling then
			n = n + 1
		end
	end
	outs[1]:set_table (a, n_samples)
end
