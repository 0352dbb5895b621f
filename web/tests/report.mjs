// SPDX-License-Identifier: MIT
// What the web tests share: their PASS and FAIL lines, the factory presets
// as params/factory_presets.h lists them, and the page's own modules loaded
// into node.
import { readFileSync } from 'node:fs';

let failures = 0;

// Prints "PASS what" or "FAIL what: detail", the lines the test step counts.
export function check(what, ok, detail = '') {
    console.log(`${ok ? 'PASS' : 'FAIL'} ${what}${!ok && detail ? `: ${detail}` : ''}`);
    if (!ok) {
        ++failures;
    }
}

export function failed() {
    return failures;
}

// [label, cutoff, gain] of each HS1_PRESET line, in order.
export function headerPresets() {
    const header = readFileSync(new URL('../../params/factory_presets.h', import.meta.url), 'utf8');
    return [...header.matchAll(/HS1_PRESET\("([^"]*)", ([-0-9.]+), ([-0-9.]+)\)/g)].map(
        (m) => [m[1], Number(m[2]), Number(m[3])]);
}

// A module of the page, loaded as the ES module it is. Node before 20.19
// takes a .js file outside a "type": "module" package for CommonJS, and the
// page ships no package.json; a data: URL is a module in every version. The
// file must import nothing (hs1.js does not).
export function importPageModule(path) {
    return import(`data:text/javascript;base64,${readFileSync(path).toString('base64')}`);
}
