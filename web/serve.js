// serve.js - a small static file server for the maze page, on 127.0.0.1 only.
//
// Usage:
//     node web/serve.js <folder> [port]
//
// Serves the files under <folder> (GET and HEAD; "/" is index.html) on
// 127.0.0.1 at the port, 8000 when none is given; port 0 takes any free one.
// Once it listens it writes one line to standard output:
//     serving <folder> at http://127.0.0.1:<port>/
// and runs until it is stopped (Ctrl-C or SIGTERM).
//
// Limits: plain files only, no folder listings, no ranges; paths that leave the
// folder, and anything but regular files, are refused with 404. Responses are
// never cached, so a rebuilt page shows at once. Exit status 1, with one line
// on standard error, when the folder is missing or the port cannot be had.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const HOST = '127.0.0.1';
const DEFAULT_PORT = 8000;

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.txt': 'text/plain; charset=utf-8',
    '.png': 'image/png',
    '.bmp': 'image/bmp',
    '.json': 'application/json',
};

function fail(text) {
    process.stderr.write('serve.js: ' + text + '\n');
    process.exit(1);
}

// The file under `root` that a request path names, or null for one that
// cannot be decoded or leaves the folder.
function fileFor(root, urlPath) {
    let decoded = null;
    try {
        decoded = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
    } catch (error) {
        decoded = null;
    }
    let file = null;
    if (decoded !== null && !decoded.includes('\0')) {
        const relative = decoded.endsWith('/') ? decoded + 'index.html' : decoded;
        const candidate = path.resolve(root, '.' + path.posix.normalize('/' + relative));
        if (candidate === root || candidate.startsWith(root + path.sep)) file = candidate;
    }
    return file;
}

function answer(response, code, type, length) {
    response.writeHead(code, {
        'Content-Type': type,
        'Content-Length': length,
        'Cache-Control': 'no-store',
        'X-Content-Type-Options': 'nosniff',
    });
}

function refuse(response, code, text) {
    answer(response, code, 'text/plain; charset=utf-8', Buffer.byteLength(text));
    response.end(text);
}

function serve(root, request, response) {
    const file = request.method === 'GET' || request.method === 'HEAD' ? fileFor(root, request.url) : null;
    if (request.method !== 'GET' && request.method !== 'HEAD') {
        refuse(response, 405, 'method not allowed\n');
    } else if (file === null) {
        refuse(response, 404, 'not found\n');
    } else {
        fs.stat(file, (statError, stats) => {
            if (statError || !stats.isFile()) {
                refuse(response, 404, 'not found\n');
            } else {
                answer(response, 200, TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
                       stats.size);
                if (request.method === 'HEAD') {
                    response.end();
                } else {
                    const stream = fs.createReadStream(file);
                    stream.on('error', () => response.destroy());
                    stream.pipe(response);
                }
            }
        });
    }
}

function main() {
    const args = process.argv.slice(2);
    if (args.length < 1 || args.length > 2) fail('usage: node serve.js <folder> [port]');
    let root = null;
    try {
        root = fs.realpathSync(args[0]);
    } catch (error) {
        fail('no folder ' + args[0]);
    }
    if (!fs.statSync(root).isDirectory()) fail(args[0] + ' is not a folder');
    const port = args.length > 1 ? Number(args[1]) : DEFAULT_PORT;
    if (!Number.isInteger(port) || port < 0 || port > 65535) fail('bad port ' + args[1]);

    const server = http.createServer((request, response) => serve(root, request, response));
    server.on('error', (error) => fail('cannot serve on ' + HOST + ':' + port + ': ' + error.message));
    server.listen(port, HOST, () => {
        process.stdout.write('serving ' + root + ' at http://' + HOST + ':' + server.address().port + '/\n');
    });
    for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
}

main();
