// SPDX-License-Identifier: MIT
// Debian's Chromium, headless, as every browser test starts it: found on
// PATH (or CHROMIUM), a fresh profile, nothing that reaches out on its own,
// the sandbox off only where it cannot run (as root). Every request that
// does not go to `origin` is aborted and kept in `blocked`.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

export function chromiumPath() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export async function launch(origin) {
    const profile = mkdtempSync(join(tmpdir(), 'hs1-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required'];
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox');
    }
    const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
        userDataDir: profile, ignoreDefaultArgs: ['--enable-automation'] });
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
