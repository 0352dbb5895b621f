// SPDX-License-Identifier: MIT
// Debian's Chromium (or Firefox ESR), headless, as every browser test
// starts it: found on PATH (or CHROMIUM, FIREFOX), a fresh profile, nothing
// that reaches out on its own, Chromium's sandbox off only where it cannot
// run (as root). Every request that does not go to `origin` is aborted and
// kept in `blocked`.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export function browserPath(kind) {
    const variable = kind === 'firefox' ? 'FIREFOX' : 'CHROMIUM';
    if (process.env[variable]) {
        return process.env[variable];
    }
    const name = kind === 'firefox' ? 'firefox-esr' : 'chromium';
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
}

async function start(kind, profile) {
    if (kind === 'firefox') {
        // puppeteer's own preferences already keep Firefox from updating,
        // reporting and fetching; these keep it from starting media plug-in
        // downloads and from asking before audio plays.
        return puppeteer.launch({ browser: 'firefox', executablePath: browserPath(kind), headless: true,
            userDataDir: profile, extraPrefsFirefox: { 'media.gmp-manager.url': '',
                'media.autoplay.default': 0, 'network.captive-portal-service.enabled': false } });
    }
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required'];
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox');
    }
    return puppeteer.launch({ executablePath: browserPath(kind), headless: true, args,
        userDataDir: profile, ignoreDefaultArgs: ['--enable-automation'] });
}

// `kind` is 'chromium' or 'firefox'.
export async function launch(origin, kind = 'chromium') {
    const profile = mkdtempSync(join(tmpdir(), `hs1-${kind}-`));
    const browser = await start(kind, profile);
    const blocked = [];
    const errors = [];
    const page = await browser.newPage();
    await page.setRequestInterception(true);
    page.on('request', (request) => {
        const url = request.url();
        if (url.startsWith(`${origin}/`) || url.startsWith('blob:') || url.startsWith('data:')) {
            request.continue();
        } else {
            blocked.push(url);
            request.abort('blockedbyclient');
        }
    });
    page.on('console', (message) => {
        if (message.type() === 'error') {
            errors.push(message.text());
        }
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    return {
        browser, page, blocked, errors,
        close: async () => {
            await browser.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}
