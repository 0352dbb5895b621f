// SPDX-License-Identifier: MIT
// Freed memory kept for the next file of a batch instead of handed back to
// the system. Every file allocates buffers of a few hundred kilobytes, which
// glibc would map and unmap one by one; each change to the process's memory
// map holds up the page faults of every other worker, and each unmapping
// interrupts every core that runs one to flush its address cache.
#pragma once

// Where the C library has no such settings (glibc's), it does nothing.
void keepFreedMemory();
