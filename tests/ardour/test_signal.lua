-- SPDX-License-Identifier: MIT
ardour {
	["type"]    = "dsp",
	name        = "HS1 Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "tl_example_fx_hs1 tests",
	description = [[Deterministic test signal for the host tests. Silent while the transport is stopped; restarts at its first sample whenever the transport starts rolling, so every instance in a session plays the same samples at the same time.]]
}

-- Two seconds of signal, then silence:
--   first second: 0.25 * sin(100 Hz) + 0.25 * sin(10 kHz), the two frequencies the shelf check measures;
--   second second: uniform white noise, 0.25 peak, from a 32-bit LCG (the same in every run).

function dsp_ioconfig ()
	return { { audio_in = 1, audio_out = 1 } }
end

local rate = 48000
local n = 0
local seed = 1

function dsp_init (r)
	rate = r
end

local function sample (i)
	if i < rate then
		return 0.25 * math.sin (2 * math.pi * 100 * i / rate) + 0.25 * math.sin (2 * math.pi * 10000 * i / rate)
	elseif i < 2 * rate then
		seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
		return 0.25 * (((seed >> 8) - 8388608) / 8388608)
	end
	return 0
end

function dsp_run (ins, outs, n_samples)
	local a = {}
	if not Session:transport_rolling () then
		n = 0
		seed = 1
		for s = 1, n_samples do a[s] = 0 end
	else
		for s = 1, n_samples do
			a[s] = sample (n)
			n = n + 1
		end
	end
	outs[1]:set_table (a, n_samples)
end
