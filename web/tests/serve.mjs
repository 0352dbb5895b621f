// SPDX-License-Identifier: MIT
// A static server on loopback for the tests: the built page at /, and the
// native reference files at /ref/. Every request is logged for the caller.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.json': 'application/json', '.f32': 'application/octet-stream',
};

// Resolves to { origin, close(), requests } once listening on 127.0.0.1.
export function serve(roots) {
    const requests = [];
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        requests.push(path);
        for (const [prefix, dir] of Object.entries(roots)) {
            if (!path.startsWith(prefix)) {
                continue;
            }
            const relative = normalize(path.slice(prefix.length) || 'index.html');
            if (relative.startsWith('..')) {
                break;
            }
            try {
                const body = await readFile(join(dir, relative));
                response.writeHead(200, { 'content-type': types[extname(relative)] || 'application/octet-stream' });
                response.end(body);
                return;
            } catch {
                break;
            }
        }
        response.writeHead(404);
        response.end();
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({
            origin: `http://127.0.0.1:${server.address().port}`,
            requests,
            close: () => new Promise((done) => server.close(done)),
        }));
    });
}
