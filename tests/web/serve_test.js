// serve_test.js - web/server/serve.js as a child process, asked over raw sockets.
//
// Usage: node tests/web/serve_test.js
//
// A scratch folder holds the served page, a folder and a file outside it, a sibling folder
// whose name starts with the page's ("page2" beside "page"), and symbolic links from the page
// to all three; the server is started on it (through a link to the folder) with short
// timeouts and a small connection cap. Tables of requests check what is served and what is
// refused, and no answer may ever carry a byte of a file outside the folder. Floods (slow
// readers, disconnecting compressions) run against servers of their own, whose memory and
// processor time are read from /proc; work is compared with one compression measured on the
// same server, never with the clock. Node's own modules only; every wait has a limit that ends
// it with a reason, and a watchdog ends a hung run.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const {test, before, after} = require('node:test');
const zlib = require('node:zlib');

const SERVE_JS = path.join(__dirname, '..', '..', 'web', 'server', 'serve.js');
const TIMEOUT_MS = 600;
const MAX_CONNECTIONS = 8;
const WATCHDOG_MS = 180000;
// Long enough that no timeout of the server fires during a case that must not depend on one.
const PATIENT_TIMEOUT_MS = 60000;
const OUTSIDE_MARK = 'OUTSIDE-SECRET';

let scratch = null;
let server = null;
let serverErr = '';
let port = 0;
// Child processes started by single cases (servers, the swapper), killed at the end whatever happened.
const extraServers = new Set();

// ---------------------------------------------------------------------------------------------
// Fixture

const PAGE_FILES = {
    'index.html': '<!doctype html><title>inside</title><p>INSIDE-INDEX</p>\n' + 'maze '.repeat(200),
    'app.js': 'console.log("INSIDE-JS");\n'.repeat(40),
    'style.css': 'body { color: #123; }\n'.repeat(40),
    'data.json': JSON.stringify({inside: 'INSIDE-JSON', pad: 'x'.repeat(400)}),
    'pic.svg': '<svg xmlns="http://www.w3.org/2000/svg">' + '<g/>'.repeat(100) + '</svg>',
    'notes.txt': 'INSIDE-TEXT\n'.repeat(50),
    'maze.wasm': Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(600, 7)]),
    'maze.data': Buffer.alloc(900, 42),
    'tile.png': Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Buffer.alloc(500)]),
    'favicon.ico': Buffer.concat([Buffer.from([0, 0, 1, 0]), Buffer.alloc(300)]),
    'sub/index.html': 'INSIDE-SUB\n',
    'empty-dir/.keep': '',
};
// Larger than what the kernel's socket buffers hold, so that a client that stops reading stalls
// the server's writes.
const LARGE_FILE = 'large.data';
const LARGE_BYTES = 24 * 1024 * 1024;

function makeFixture() {
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-test-'));
    const write = (name, content) => {
        fs.mkdirSync(path.dirname(path.join(scratch, name)), {recursive: true});
        fs.writeFileSync(path.join(scratch, name), content);
    };
    write('outside/secret.txt', OUTSIDE_MARK + '-FILE\n');
    write('outside/index.html', OUTSIDE_MARK + '-INDEX\n');
    write('page2/secret.txt', OUTSIDE_MARK + '-SIBLING\n');
    for (const [name, content] of Object.entries(PAGE_FILES)) write('page/' + name, content);
    write('page/' + LARGE_FILE, Buffer.alloc(LARGE_BYTES, 1));
    const link = (target, name) => fs.symlinkSync(target, path.join(scratch, 'page', name));
    link('index.html', 'link-inside');
    link('../outside/secret.txt', 'link-file');
    link('../outside', 'link-dir');
    link(path.join(scratch, 'outside'), 'link-absolute');
    link('../page2/secret.txt', 'link-sibling');
    fs.mkdirSync(path.join(scratch, 'page', 'escape-index'));
    link('../../outside/index.html', 'escape-index/index.html');
    fs.symlinkSync('page', path.join(scratch, 'served'));
}

// serve.js on `folder` with the given limits; resolves with {child, port, err()} once it listens.
function spawnServer(folder, timeoutMs, maxConnections) {
    return new Promise((resolve, reject) => {
        const child = childProcess.spawn(process.execPath, [SERVE_JS, folder, '0'], {
            env: Object.assign({}, process.env, {
                MAZE_SERVE_TIMEOUT_MS: String(timeoutMs),
                MAZE_SERVE_MAX_CONNECTIONS: String(maxConnections),
            }),
            stdio: ['ignore', 'pipe', 'pipe'],
        });
        let said = '';
        let err = '';
        child.stderr.on('data', (chunk) => {
            err += chunk;
        });
        const timer = setTimeout(() => reject(new Error('serve.js did not listen within 20 s: ' + err)), 20000);
        child.stdout.on('data', (chunk) => {
            said += chunk;
            const match = /^serving .* at http:\/\/127\.0\.0\.1:(\d+)\/\n/.exec(said);
            if (match) {
                clearTimeout(timer);
                resolve({child, port: Number(match[1]), err: () => err});
            }
        });
        child.on('exit', (code) => {
            clearTimeout(timer);
            reject(new Error('serve.js ended (' + code + ') before it listened: ' + err));
        });
    });
}

async function startServer() {
    const started = await spawnServer(path.join(scratch, 'served'), TIMEOUT_MS, MAX_CONNECTIONS);
    server = started.child;
    port = started.port;
    server.stderr.on('data', (chunk) => {
        serverErr += chunk;
    });
}

async function startExtraServer(folder, timeoutMs, maxConnections) {
    const started = await spawnServer(folder, timeoutMs, maxConnections);
    extraServers.add(started.child);
    started.child.on('exit', () => extraServers.delete(started.child));
    return started;
}

before(async () => {
    setTimeout(() => {
        process.stderr.write('serve_test: watchdog: the run took more than ' + WATCHDOG_MS +
            ' ms; its slowest run measured on 2 cores beside 4 busy loops took 13.8 s\n');
        if (server) server.kill('SIGKILL');
        for (const child of extraServers) child.kill('SIGKILL');
        process.exit(1);
    }, WATCHDOG_MS).unref();
    makeFixture();
    await startServer();
});

after(() => {
    if (server) server.kill('SIGTERM');
    for (const child of extraServers) child.kill('SIGKILL');
    if (scratch) fs.rmSync(scratch, {recursive: true, force: true});
});

// ---------------------------------------------------------------------------------------------
// Raw exchanges

// Sends `request` (text or bytes) on a fresh socket and collects everything until the server
// closes it, or fails after `limitMs`. The answer: {status, headers, body (Buffer), raw}.
function exchange(request, limitMs = 10000, toPort = port) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(toPort, '127.0.0.1');
        const chunks = [];
        const timer = setTimeout(() => {
            socket.destroy();
            reject(new Error('no answer to ' + JSON.stringify(String(request)) + ' within ' + limitMs + ' ms'));
        }, limitMs);
        socket.on('connect', () => socket.write(request));
        socket.on('data', (chunk) => chunks.push(chunk));
        socket.on('error', () => {});
        socket.on('close', () => {
            clearTimeout(timer);
            resolve(parseAnswer(Buffer.concat(chunks)));
        });
    });
}

function parseAnswer(raw) {
    const end = raw.indexOf('\r\n\r\n');
    if (end < 0) return {status: 0, headers: {}, body: Buffer.alloc(0), raw};
    const lines = raw.subarray(0, end).toString('latin1').split('\r\n');
    const headers = {};
    for (const line of lines.slice(1)) {
        const colon = line.indexOf(':');
        headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
    }
    return {status: Number(lines[0].split(' ')[1]), headers, body: raw.subarray(end + 4), raw};
}

// A GET (or other method) with our Host and Connection: close unless the case says otherwise.
function requestText({method = 'GET', target, host, headers = {}, version = 'HTTP/1.1', toPort = port,
                      keepAlive = false}) {
    const lines = [method + ' ' + target + ' ' + version];
    const hostValue = host === undefined ? '127.0.0.1:' + toPort : host;
    if (hostValue !== null) lines.push('Host: ' + hostValue);
    if (!keepAlive) lines.push('Connection: close');
    for (const [name, value] of Object.entries(headers)) lines.push(name + ': ' + value);
    return lines.join('\r\n') + '\r\n\r\n';
}

// The answer's body as the client would read it (gunzipped when so encoded).
function plainBody(answer) {
    const zipped = answer.headers['content-encoding'] === 'gzip' && answer.body.length > 0;
    return zipped ? zlib.gunzipSync(answer.body) : answer.body;
}

// Every answer passes through here: nothing from outside the folder, ever, and refusals are
// short plain text without a trace of the server's insides.
async function ask(request, limitMs, toPort) {
    const answer = await exchange(request, limitMs, toPort);
    const text = answer.raw.toString('latin1') + plainBody(answer).toString('latin1');
    assert.ok(!text.includes(OUTSIDE_MARK), 'a file outside the folder was served for ' + JSON.stringify(request));
    if (answer.status >= 400) {
        assert.match(answer.headers['content-type'] || '', /^text\/plain/);
        assert.ok(answer.body.length < 200, 'a long error answer: ' + answer.body);
        assert.doesNotMatch(answer.body.toString(), /Error|\bat .*:\d+/, 'a stack trace in an answer');
    }
    return answer;
}

// ---------------------------------------------------------------------------------------------
// Which paths are served

const PATH_CASES = [
    // Inside the folder.
    {target: '/', status: 200, body: 'INSIDE-INDEX'},
    {target: '/index.html?maze=mazes/small.txt', status: 200, body: 'INSIDE-INDEX'},
    {target: '/sub/', status: 200, body: 'INSIDE-SUB'},
    {target: '/%73ub/', status: 200, body: 'INSIDE-SUB'},
    {target: '/sub', status: 301, location: '/sub/'},
    {target: '/sub?x=1', status: 301, location: '/sub/?x=1'},
    {target: '/link-inside', status: 200, body: 'INSIDE-INDEX'},
    // Symbolic links that leave it, and files that are not there.
    {target: '/link-file', status: 404},
    {target: '/link-dir/secret.txt', status: 404},
    {target: '/link-dir/', status: 404},
    {target: '/link-dir', status: 404},
    {target: '/link-absolute/index.html', status: 404},
    {target: '/link-sibling', status: 404},
    {target: '/escape-index/', status: 404},
    {target: '/escape-index/index.html', status: 404},
    {target: '/empty-dir/', status: 404},
    {target: '/missing.txt', status: 404},
    {target: '/index.html/', status: 404},
    // Paths that are not plain names.
    {target: '/../outside/secret.txt', status: 400},
    {target: '/sub/../../outside/secret.txt', status: 400},
    {target: '/./index.html', status: 400},
    {target: '/%2e%2e/outside/secret.txt', status: 400},
    {target: '/%2E%2E/outside/secret.txt', status: 400},
    {target: '/.%2e/outside/secret.txt', status: 400},
    {target: '/sub/%2e%2e/index.html', status: 400},
    {target: '/..%2foutside%2fsecret.txt', status: 400},
    {target: '/sub%2Findex.html', status: 400},
    {target: '//etc/passwd', status: 400},
    {target: '/sub//index.html', status: 400},
    {target: 'http://127.0.0.1:PORT/index.html', status: 400},
    {target: 'index.html', status: 400},
    {target: '/index.html%00.txt', status: 400},
    {target: '/sub\\index.html', status: 400},
    {target: '/sub%5cindex.html', status: 400},
    {target: '/%E0%A4%A', status: 400},
    {target: '/%', status: 400},
];

test('serves files inside the folder and refuses every way out', async () => {
    for (const c of PATH_CASES) {
        const target = c.target.replace('PORT', String(port));
        const answer = await ask(requestText({target}));
        assert.equal(answer.status, c.status, target);
        if (c.body) assert.ok(plainBody(answer).toString().includes(c.body), target + ': ' + plainBody(answer));
        if (c.location) assert.equal(answer.headers.location, c.location, target);
    }
});

test('a raw NUL byte or a broken request line gets 400 and the server lives on', async () => {
    for (const raw of [Buffer.from('GET /index.html\0 HTTP/1.1\r\nHost: 127.0.0.1:' + port + '\r\n\r\n'),
                       Buffer.from('GARBAGE\r\n\r\n'), Buffer.from('\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03')]) {
        const answer = await ask(raw);
        assert.equal(answer.status, 400, JSON.stringify(raw.toString('latin1')));
    }
    assert.equal((await ask(requestText({target: '/'}))).status, 200);
});

// ---------------------------------------------------------------------------------------------
// Host and method

test('answers only to its own name and port', async () => {
    const cases = [
        {host: 'localhost:PORT', status: 200},
        {host: 'LocalHost:PORT', status: 200},
        {host: 'evil.example', status: 421},
        {host: 'evil.example:PORT', status: 421},
        {host: '127.0.0.1', status: 421},
        {host: '127.0.0.1:1', status: 421},
        {host: '[::1]:PORT', status: 421},
        {host: '127.0.0.1:PORT.evil.example', status: 421},
        {host: null, status: 400},
        {host: '127.0.0.1:PORT\r\nHost: evil.example', status: 400},
        {host: null, version: 'HTTP/1.0', status: 200},
        {host: '', status: 400},
        {host: '   ', status: 400},
        {host: '', version: 'HTTP/1.0', status: 400},
        {version: 'HTTP/2.0', status: 505},
        {version: 'HTTP/0.9', status: 505},
        {version: 'HTTP/1.9', status: 505},
        {version: 'HTTP/3.0', status: 505},
    ];
    for (const c of cases) {
        const host = c.host === null || c.host === undefined ? c.host : c.host.replace('PORT', String(port));
        const answer = await ask(requestText({target: '/', host, version: c.version}));
        assert.equal(answer.status, c.status, 'Host ' + host + ' ' + (c.version || ''));
    }
});

test('GET and HEAD only; others get 405 with Allow', async () => {
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS', 'PATCH', 'CONNECT']) {
        const target = method === 'CONNECT' ? '127.0.0.1:' + port : '/index.html';
        const answer = await ask(requestText({method, target, headers: {'Content-Length': '0'}}));
        assert.equal(answer.status, 405, method);
        assert.equal(answer.headers.allow, 'GET, HEAD', method);
    }
    for (const encoding of ['gzip', 'identity']) {
        const headers = {'Accept-Encoding': encoding};
        const got = await ask(requestText({target: '/app.js', headers}));
        const head = await ask(requestText({method: 'HEAD', target: '/app.js', headers}));
        assert.equal(head.status, 200);
        assert.equal(head.body.length, 0, 'HEAD sent a body');
        for (const name of ['content-length', 'content-type', 'etag', 'content-encoding'])
            assert.equal(head.headers[name], got.headers[name], 'HEAD and GET differ in ' + name);
    }
});

// ---------------------------------------------------------------------------------------------
// Types, compression and caching

const TYPE_CASES = [
    {file: 'index.html', type: 'text/html; charset=utf-8', gzip: true},
    {file: 'app.js', type: 'text/javascript; charset=utf-8', gzip: true},
    {file: 'style.css', type: 'text/css; charset=utf-8', gzip: true},
    {file: 'data.json', type: 'application/json', gzip: true},
    {file: 'pic.svg', type: 'image/svg+xml', gzip: true},
    {file: 'notes.txt', type: 'text/plain; charset=utf-8', gzip: true},
    {file: 'maze.wasm', type: 'application/wasm', gzip: true},
    {file: 'maze.data', type: 'application/octet-stream', gzip: true},
    {file: 'tile.png', type: 'image/png', gzip: false},
    {file: 'favicon.ico', type: 'image/x-icon', gzip: false},
];

test('types, gzip when accepted, exact lengths', async () => {
    const encodings = [
        {accept: 'gzip, deflate, br', gzip: true},
        {accept: '*', gzip: true},
        {accept: 'br;q=1.0, gzip;q=0.5', gzip: true},
        {accept: null, gzip: false},
        {accept: 'identity', gzip: false},
        {accept: 'gzip;q=0, br', gzip: false},
        {accept: '*, gzip;q=0', gzip: false},
        {accept: 'gzip;q=0', gzip: false},
        {accept: 'GZIP; Q=0.000', gzip: false},
        {accept: 'gzip;q=0.001', gzip: true},
        {accept: 'x-gzip;q=0, gzip;q=0', gzip: false},
    ];
    for (const c of TYPE_CASES) {
        const expected = Buffer.from(PAGE_FILES[c.file]);
        for (const e of encodings) {
            const what = c.file + ' with Accept-Encoding ' + e.accept;
            const headers = e.accept ? {'Accept-Encoding': e.accept} : {};
            const answer = await ask(requestText({target: '/' + c.file, headers}));
            assert.equal(answer.status, 200, what);
            assert.equal(answer.headers['content-type'], c.type, what);
            assert.equal(answer.headers['x-content-type-options'], 'nosniff', what);
            assert.equal(answer.headers['content-encoding'], c.gzip && e.gzip ? 'gzip' : undefined, what);
            assert.equal(answer.headers.vary, c.gzip ? 'Accept-Encoding' : undefined, what);
            assert.equal(Number(answer.headers['content-length']), answer.body.length, what);
            assert.ok(plainBody(answer).equals(expected), what + ': the body differs from the file');
        }
    }
});

test('no-cache with validators: 304 on a match, the new file once it changes', async () => {
    const first = await ask(requestText({target: '/notes.txt'}));
    assert.equal(first.headers['cache-control'], 'no-cache');
    assert.ok(first.headers['last-modified']);
    const etag = first.headers.etag;
    assert.match(etag, /^"[^"]+"$/);
    const zipped = await ask(requestText({target: '/notes.txt', headers: {'Accept-Encoding': 'gzip'}}));
    assert.notEqual(zipped.headers.etag, etag, 'the gzip and the plain body share an ETag');

    for (const tag of [etag, 'W/' + etag, '"other", ' + etag, '*']) {
        const answer = await ask(requestText({target: '/notes.txt', headers: {'If-None-Match': tag}}));
        assert.equal(answer.status, 304, 'If-None-Match ' + tag);
        assert.equal(answer.body.length, 0);
        assert.equal(answer.headers.etag, etag);
    }
    const zippedTag = {'If-None-Match': zipped.headers.etag, 'Accept-Encoding': 'gzip'};
    const zippedMatch = await ask(requestText({target: '/notes.txt', headers: zippedTag}));
    assert.equal(zippedMatch.status, 304);
    const stale = await ask(requestText({target: '/notes.txt', headers: {'If-None-Match': '"other"'}}));
    assert.equal(stale.status, 200);

    // A rebuilt file: the old tag no longer matches, and the new bytes come, plain and zipped.
    const rebuilt = 'INSIDE-TEXT rebuilt\n'.repeat(50);
    fs.writeFileSync(path.join(scratch, 'page', 'notes.txt'), rebuilt);
    PAGE_FILES['notes.txt'] = rebuilt;
    for (const headers of [{'If-None-Match': etag}, zippedTag]) {
        const answer = await ask(requestText({target: '/notes.txt', headers}));
        assert.equal(answer.status, 200);
        assert.equal(plainBody(answer).toString(), rebuilt);
    }
});

test('a file rewritten in place with the same length is not answered with a stale 304', async () => {
    const file = path.join(scratch, 'page', 'same-length.txt');
    fs.writeFileSync(file, 'first version\n'.repeat(30));
    const tags = {};
    for (const accept of ['identity', 'gzip']) {
        const answer = await ask(requestText({target: '/same-length.txt', headers: {'Accept-Encoding': accept}}));
        tags[accept] = answer.headers.etag;
    }
    // Same inode, same size: only the file's times tell the versions apart. Rewritten until the
    // file system's clock has moved on (it ticks every few milliseconds).
    const before = fs.statSync(file, {bigint: true});
    const rewritten = 'other version\n'.repeat(30);
    let after = before;
    for (let tries = 0; tries < 1000 && after.mtimeNs === before.mtimeNs; tries += 1) {
        await new Promise((resolve) => setTimeout(resolve, 2));
        fs.writeFileSync(file, rewritten);
        after = fs.statSync(file, {bigint: true});
    }
    assert.notEqual(after.mtimeNs, before.mtimeNs, 'the file system never gave the rewrite a new time');
    assert.equal(after.size, before.size);
    assert.equal(after.ino, before.ino);
    for (const accept of ['identity', 'gzip']) {
        const headers = {'Accept-Encoding': accept, 'If-None-Match': tags[accept]};
        const answer = await ask(requestText({target: '/same-length.txt', headers}));
        assert.equal(answer.status, 200, 'a stale 304 for the rewritten file (' + accept + ')');
        assert.equal(plainBody(answer).toString(), rewritten, accept);
        assert.notEqual(answer.headers.etag, tags[accept], accept);
    }
});

// ---------------------------------------------------------------------------------------------
// Time and room

// Connects, runs `feed(socket)` and resolves with the milliseconds until the server closed it;
// fails with `why` when the socket is still open after `limitMs`.
function timeUntilClosed(feed, limitMs, why, toPort = port) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(toPort, '127.0.0.1');
        let started = 0;
        const timer = setTimeout(() => {
            socket.destroy();
            reject(new Error(why + ': the server kept the socket open for ' + limitMs + ' ms'));
        }, limitMs);
        socket.on('connect', () => {
            started = Date.now();
            feed(socket);
        });
        socket.on('data', () => {});
        socket.on('error', () => {});
        socket.on('close', () => {
            clearTimeout(timer);
            resolve(Date.now() - started);
        });
    });
}

// A byte every 100 ms on the socket while it is open: never idle, never done.
function dribble(socket, timers) {
    timers.push(setInterval(() => socket.writable && socket.write('a'), 100));
}

test('idle, kept-alive, half-sent and dribbled requests are cut off by the timeouts', async () => {
    // Far beyond the timeouts even on a slow, loaded machine; only a socket held for ever meets it.
    const limit = 40 * TIMEOUT_MS;
    const timers = [];
    const request = 'GET / HTTP/1.1\r\nHost: 127.0.0.1:' + port + '\r\n';
    try {
        const closed = await Promise.all([
            ['an idle socket', () => {}],
            ['a kept-alive socket', (socket) => socket.write(request + '\r\n')],
            ['a half-sent header', (socket) => {
                socket.write(request + 'X-Slow: ');
                dribble(socket, timers);
            }],
            // The headers come whole and are answered; the body they announce never ends.
            ['a dribbled body', (socket) => {
                socket.write(request + 'Content-Length: 100000\r\n\r\n');
                dribble(socket, timers);
            }],
        ].map(async ([what, feed]) => [what, await timeUntilClosed(feed, limit, what)]));
        for (const [what, ms] of closed)
            assert.ok(ms >= TIMEOUT_MS * 0.8, what + ' was closed after ' + ms + ' ms, before its timeout');
    } finally {
        for (const timer of timers) clearInterval(timer);
    }
});

test('a file too large to compress whole goes out as it is', async () => {
    const answer = await ask(requestText({target: '/' + LARGE_FILE, headers: {'Accept-Encoding': 'gzip'}}), 60000);
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-encoding'], undefined);
    assert.equal(Number(answer.headers['content-length']), LARGE_BYTES);
    assert.ok(answer.body.equals(Buffer.alloc(LARGE_BYTES, 1)), 'the body differs from the file');
});

// A maze-like text of `bytes` bytes: rows of 4096 walls and floors at random, from a fixed seed.
// Level 9 takes tens of seconds on it (52 s for 16 MiB here), as on a real 4096 by 4096 maze.
function mazeLikeText(bytes) {
    const text = Buffer.alloc(bytes);
    let seed = 7;
    for (let i = 0; i < bytes; i += 1) {
        seed ^= seed << 13;
        seed ^= seed >>> 17;
        seed ^= seed << 5;
        text[i] = i % 4097 === 4096 ? 10 : (seed & 1 ? 35 : 46);
    }
    return text;
}

test('a large file asked for with gzip is answered at once, within a short timeout; its gzip comes later', async (t) => {
    const folder = path.join(scratch, 'large-text-page');
    fs.mkdirSync(folder);
    const maze = mazeLikeText(4097 * 4096);
    fs.writeFileSync(path.join(folder, 'maze.txt'), maze);
    // Compresses in a moment, for the gzip that later requests get.
    const quick = ('#.'.repeat(2047) + '#\n').repeat(1024);
    fs.writeFileSync(path.join(folder, 'quick.txt'), quick);
    const {child, port: largePort} = await startExtraServer(folder, 1000, MAX_CONNECTIONS);
    // Its compression of the maze would go on for a minute beside the cases after this one.
    t.after(() => child.kill('SIGKILL'));
    const get = (target, headers = {}) => ask(requestText({target, toPort: largePort, headers: Object.assign(
        {'Accept-Encoding': 'gzip'}, headers)}), 60000, largePort);

    // Twice, the second while the first one's compression is still at work.
    for (const round of ['first', 'second']) {
        const answer = await get('/maze.txt');
        const what = 'the ' + round + ' request for the 16 MiB maze';
        assert.equal(answer.status, 200, what + ' got no answer before the server\'s timeout');
        assert.equal(answer.headers.vary, 'Accept-Encoding', what);
        assert.equal(Number(answer.headers['content-length']), answer.body.length, what);
        assert.ok(plainBody(answer).equals(maze), what + ': the body differs from the file');
    }
    const head = await ask(requestText({method: 'HEAD', target: '/maze.txt', toPort: largePort,
                                        headers: {'Accept-Encoding': 'gzip'}}), 60000, largePort);
    assert.equal(head.status, 200);
    assert.equal(Number(head.headers['content-length']), maze.length);

    // A 4 MiB text: at once as it is, with the plain ETag; gzip once its compression is done.
    const first = await get('/quick.txt');
    assert.equal(first.status, 200);
    assert.equal(first.headers['content-encoding'], undefined, 'the first answer waited for its compression');
    assert.equal(first.body.toString(), quick);
    let zipped = first;
    for (let tries = 0; tries < 400 && zipped.headers['content-encoding'] !== 'gzip'; tries += 1) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        zipped = await get('/quick.txt');
    }
    assert.equal(zipped.headers['content-encoding'], 'gzip', 'the 4 MiB text was never sent compressed');
    assert.equal(plainBody(zipped).toString(), quick);
    assert.notEqual(zipped.headers.etag, first.headers.etag);
    // Either body's tag is still good for a client that takes gzip, and only the plain one for one that does not.
    for (const [tag, accept, status] of [[first.headers.etag, 'gzip', 304], [zipped.headers.etag, 'gzip', 304],
                                         [zipped.headers.etag, 'identity', 200]]) {
        const answer = await get('/quick.txt', {'If-None-Match': tag, 'Accept-Encoding': accept});
        assert.equal(answer.status, status, 'If-None-Match ' + tag + ' with Accept-Encoding ' + accept);
    }
});

// A client that reads `chunkBytes` every `everyMs` from its socket; `onBytes(total)` sees each read.
function slowReader(toPort, request, chunkBytes, everyMs, onBytes) {
    let total = 0;
    let timer = null;
    const socket = net.connect({
        port: toPort,
        host: '127.0.0.1',
        onread: {
            buffer: Buffer.alloc(chunkBytes),
            callback: (count) => {
                total += count;
                onBytes(total);
                return false;
            },
        },
    });
    socket.on('connect', () => {
        socket.write(request);
        timer = setInterval(() => socket.resume(), everyMs);
    });
    socket.on('error', () => {});
    socket.on('close', () => clearInterval(timer));
    return socket;
}

test('a client that reads too slowly to move is cut off', async () => {
    // 1 KB every 100 ms, while writing a byte now and then so that the socket is never idle:
    // the kernel's buffers stay full and the answer makes no progress.
    const timers = [];
    try {
        const received = await new Promise((resolve, reject) => {
            let bytes = 0;
            const socket = slowReader(port, requestText({target: '/' + LARGE_FILE, keepAlive: true}), 1024, 100,
                                      (total) => {
                                          bytes = total;
                                      });
            const timer = setTimeout(() => {
                socket.destroy();
                reject(new Error('the slow reader was still served after ' + 40 * TIMEOUT_MS + ' ms'));
            }, 40 * TIMEOUT_MS);
            socket.on('connect', () => timers.push(setInterval(() => socket.writable && socket.write('\r\n'), 100)));
            socket.on('close', () => {
                clearTimeout(timer);
                resolve(bytes);
            });
        });
        assert.ok(received < LARGE_BYTES, 'the whole file went to a client that read 1 KB every 100 ms');
    } finally {
        for (const timer of timers) clearInterval(timer);
    }
});

test('a file cut while it is sent ends the socket, never the next answer inside its body', async () => {
    const name = 'cut.data';
    const file = path.join(scratch, 'page', name);
    const bytes = 16 * 1024 * 1024;
    fs.writeFileSync(file, Buffer.alloc(bytes, 'c'));
    // Two pipelined requests on a kept-alive socket: the file, then the page.
    const pipelined = requestText({target: '/' + name, keepAlive: true}) + requestText({target: '/', keepAlive: true});
    const raw = await new Promise((resolve, reject) => {
        const socket = net.connect(port, '127.0.0.1');
        const chunks = [];
        let cut = false;
        const timer = setTimeout(() => {
            socket.destroy();
            reject(new Error('the socket of the cut file was still open after 60 s'));
        }, 60000);
        socket.on('connect', () => socket.write(pipelined));
        socket.on('data', (chunk) => {
            chunks.push(chunk);
            if (!cut) {
                cut = true;
                fs.truncateSync(file, 1024 * 1024);
            }
        });
        socket.on('error', () => {});
        socket.on('close', () => {
            clearTimeout(timer);
            resolve(Buffer.concat(chunks));
        });
    });
    const answer = parseAnswer(raw);
    assert.equal(answer.status, 200);
    assert.equal(Number(answer.headers['content-length']), bytes);
    assert.ok(answer.body.length < bytes, 'the cut file came whole');
    assert.equal(answer.body.indexOf('HTTP/1.1'), -1, 'the next answer arrived inside the cut body');
    assert.ok(answer.body.equals(Buffer.alloc(answer.body.length, 'c')), 'the body is not the file\'s bytes');
});

// Puts a FIFO and a regular file in turn at <folder>/maze.txt, each by an atomic rename, until killed.
const SWAPPER = `
const fs = require('fs');
const path = require('path');
const folder = process.argv[1];
for (let i = 0;; i += 1) {
    const source = path.join(folder, i % 2 ? 'fifo' : 'regular');
    const link = path.join(folder, 'swap-' + (i % 2));
    fs.rmSync(link, {force: true});
    fs.linkSync(source, link);
    fs.renameSync(link, path.join(folder, 'maze.txt'));
}`;

test('pipelined requests are answered in order, up to eight at once; a socket with more is closed', async () => {
    const count = (answer) => answer.raw.toString('latin1').split('HTTP/1.1 200 OK').length - 1;
    const pipelined = (n) => Array.from({length: n}, (_, i) => requestText({
        target: i % 2 ? '/notes.txt' : '/app.js', keepAlive: i < n - 1, headers: {'Accept-Encoding': 'gzip'}})).join('');
    const eight = await exchange(pipelined(8));
    assert.equal(count(eight), 8);
    const text = eight.raw.toString('latin1');
    assert.ok(text.indexOf('text/javascript') < text.indexOf('text/plain'), 'the answers came out of order');
    // Each request in progress holds a descriptor; no browser pipelines at all.
    const forty = await exchange(pipelined(40));
    assert.ok(count(forty) < 40, 'forty pipelined requests at once were all answered');
});

test('a FIFO swapped in for a served file is refused at once and SIGTERM still ends the server', async () => {
    const folder = path.join(scratch, 'fifo-page');
    fs.mkdirSync(folder);
    fs.writeFileSync(path.join(folder, 'index.html'), 'FIFO-INDEX\n');
    fs.writeFileSync(path.join(folder, 'maze.txt'), '#.#\n');
    const {child, port: fifoPort, err} = await startExtraServer(folder, TIMEOUT_MS, MAX_CONNECTIONS);
    const get = (target) => ask(requestText({target, toPort: fifoPort}), 20000, fifoPort);
    assert.equal((await get('/maze.txt')).status, 200);
    childProcess.execFileSync('mkfifo', [path.join(folder, 'new-fifo')]);
    fs.renameSync(path.join(folder, 'new-fifo'), path.join(folder, 'maze.txt'));
    // More at once than libuv has threads: one blocked open each would hold all of them.
    const answers = await Promise.all(Array.from({length: 8}, () => get('/maze.txt')));
    for (const answer of answers) assert.equal(answer.status, 404);
    // And swapped to and fro as fast as a process can rename, so that some swaps fall between
    // any look at the name and its open: every answer is the file or a 404, and none hangs.
    fs.writeFileSync(path.join(folder, 'regular'), '#.#\n');
    childProcess.execFileSync('mkfifo', [path.join(folder, 'fifo')]);
    const swapper = childProcess.spawn(process.execPath, ['-e', SWAPPER, folder], {stdio: 'ignore'});
    extraServers.add(swapper);
    try {
        for (let round = 0; round < 25; round += 1) {
            const swapped = await Promise.all(Array.from({length: 8}, () => get('/maze.txt')));
            for (const answer of swapped) {
                const why = answer.status === 0 ? 'the socket was closed with no answer' : 'status ' + answer.status;
                assert.ok([200, 404].includes(answer.status), why);
            }
        }
    } finally {
        swapper.kill('SIGKILL');
        extraServers.delete(swapper);
    }
    const page = await get('/');
    assert.equal(page.status, 200);
    assert.ok(page.body.toString().includes('FIFO-INDEX'));
    const ended = new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('SIGTERM did not end the server within 20 s')), 20000);
        child.on('exit', (code, signal) => {
            clearTimeout(timer);
            resolve(code === null ? signal : code);
        });
    });
    child.kill('SIGTERM');
    assert.equal(await ended, 0);
    assert.doesNotMatch(err(), /\bat .*:\d+/, 'a stack trace on the server\'s standard error');
});

// ---------------------------------------------------------------------------------------------
// Floods, each against a server of its own

// The server's processor time so far, in clock ticks, and its peak and present memory in KiB.
function processorTicks(pid) {
    const fields = fs.readFileSync('/proc/' + pid + '/stat', 'latin1').split(') ')[1].split(' ');
    return Number(fields[11]) + Number(fields[12]);
}

function memoryKiB(pid, name) {
    const match = new RegExp('^' + name + ':\\s+(\\d+) kB', 'm').exec(fs.readFileSync('/proc/' + pid + '/status', 'latin1'));
    return Number(match[1]);
}

// Resolves once the process has used less than a tenth of a processor over `windows` windows of
// 250 ms in a row; fails with a reason after `limitMs`.
function quiet(pid, limitMs, windows = 3) {
    return new Promise((resolve, reject) => {
        const started = Date.now();
        let last = processorTicks(pid);
        let calm = 0;
        const timer = setInterval(() => {
            const now = processorTicks(pid);
            calm = now - last <= 2 ? calm + 1 : 0;
            last = now;
            if (calm >= windows) {
                clearInterval(timer);
                resolve();
            } else if (Date.now() - started > limitMs) {
                clearInterval(timer);
                reject(new Error('the server was still working ' + limitMs + ' ms after its clients had gone'));
            }
        }, 250);
    });
}

// Sends gzip GETs, each on a socket of its own, and closes them without waiting for any
// answer: each right after its request is written when `ticks` is 0, else all of them once the
// server has used `ticks` of processor time (it has started on them).
function getAndLeave(toPort, pid, targets, ticks) {
    const startTicks = processorTicks(pid);
    const closed = [];
    const sockets = targets.map((target) => {
        const socket = net.connect(toPort, '127.0.0.1', () => {
            const get = requestText({target, toPort, headers: {'Accept-Encoding': 'gzip'}});
            socket.write(get, () => ticks === 0 && socket.destroy());
        });
        socket.on('error', () => {});
        closed.push(new Promise((resolve) => socket.on('close', resolve)));
        return socket;
    });
    if (ticks === 0) return Promise.all(closed);
    return new Promise((resolve, reject) => {
        const started = Date.now();
        const timer = setInterval(() => {
            const working = processorTicks(pid) - startTicks >= ticks;
            if (working || Date.now() - started > 60000) {
                clearInterval(timer);
                for (const socket of sockets) socket.destroy();
                if (working) resolve();
                else reject(new Error('the server never started on the ' + targets.length + ' GETs'));
            }
        }, 5);
    });
}

test('gzip GETs of 17 MB files that do not compress: one compression each, bounded, few for clients gone', async (t) => {
    // Incompressible, so every one is a full compression; one random block for all, but each
    // file is a version of its own.
    const folder = path.join(scratch, 'big-page');
    fs.mkdirSync(folder);
    fs.writeFileSync(path.join(folder, 'index.html'), 'BIG-INDEX\n');
    const size = 17 * 1024 * 1024;
    const noise = require('node:crypto').randomBytes(size);
    const spread = Array.from({length: 8}, (_, i) => 'spread-' + i);
    for (const name of ['alone', 'shared'].concat(spread)) fs.writeFileSync(path.join(folder, name + '.data'), noise);
    const {child, port: bigPort} = await startExtraServer(folder, PATIENT_TIMEOUT_MS, 64);
    const pid = child.pid;
    // Each is answered as it is at once; the compression goes on after it, for later requests.
    const get = (name) => ask(requestText({target: '/' + name + '.data', toPort: bigPort,
                                            headers: {'Accept-Encoding': 'gzip'}}), 120000, bigPort);
    const startKiB = memoryKiB(pid, 'VmRSS');

    // One compression (and one answer), measured on this server: the unit of work for what follows.
    let ticks = processorTicks(pid);
    const alone = await get('alone');
    assert.equal(alone.status, 200);
    assert.equal(Number(alone.headers['content-length']), size);
    await quiet(pid, 120000);
    const oneCompression = Math.max(1, processorTicks(pid) - ticks);
    const aloneKiB = memoryKiB(pid, 'VmHWM');

    // Eight at once for one file, staying for their answers: they share one compression. Their
    // cost also holds sending eight bodies of 17 MB, which on a loaded machine reached 3.4
    // compressions; eight compressions, one each, would cost at least eight.
    ticks = processorTicks(pid);
    const shared = await Promise.all(Array.from({length: 8}, () => get('shared')));
    for (const answer of shared) assert.equal(answer.status, 200);
    await quiet(pid, 120000);
    const sharedTicks = processorTicks(pid) - ticks;
    assert.ok(sharedTicks <= 5 * oneCompression,
              'eight requests for one file cost ' + sharedTicks + ' ticks, one compression ' + oneCompression);

    // One each for eight files at once: as many compressed at once as there are places (the
    // others wait for a later request), in bounded memory. What compressions may hold at once is
    // 48 MiB of files, and what finished ones leave to the collector comes on top; all eight at
    // once would hold 136 MiB (about 160 MiB more than one alone, measured).
    // Meanwhile, once the server is at work on them, the page is asked for: its small files do
    // not wait behind the large ones.
    ticks = processorTicks(pid);
    const spreading = Promise.all(spread.map(get));
    for (let tries = 0; tries < 12000 && processorTicks(pid) - ticks < Math.ceil(oneCompression / 10); tries += 1)
        await new Promise((resolve) => setTimeout(resolve, 5));
    const page = await ask(requestText({target: '/', toPort: bigPort, headers: {'Accept-Encoding': 'gzip'}}), 120000,
                           bigPort);
    assert.equal(page.status, 200);
    const beforePage = processorTicks(pid) - ticks;
    assert.ok(beforePage <= 3 * oneCompression, 'the page waited for ' + beforePage +
                                                    ' ticks of compressions, one takes ' + oneCompression);
    const spreadAnswers = await spreading;
    for (const answer of spreadAnswers) assert.equal(answer.status, 200);
    await quiet(pid, 120000);
    const spreadKiB = memoryKiB(pid, 'VmHWM');
    assert.ok(spreadKiB - aloneKiB <= 112 * 1024, 'eight compressions at once took the server from a peak of ' +
                                                   aloneKiB + ' KiB for one to ' + spreadKiB + ' KiB');

    // Forty GETs for new versions of the eight files, five each, that leave at once, and forty
    // more that leave once the server is at work: no more work starts than there are places,
    // and a client that stays is answered without waiting for it.
    const forty = Array.from({length: 40}, (_, i) => '/' + spread[i % 8] + '.data');
    const gone = [];
    for (const [what, leaveAfter] of [['at once', 0], ['mid-way', Math.ceil(oneCompression / 10)]]) {
        const later = new Date(Date.now() + 10000 * (gone.length + 1));
        for (const name of spread) fs.utimesSync(path.join(folder, name + '.data'), later, later);
        ticks = processorTicks(pid);
        await getAndLeave(bigPort, pid, forty, leaveAfter);
        const next = await ask(requestText({target: '/', toPort: bigPort, headers: {'Accept-Encoding': 'gzip'}}),
                               120000, bigPort);
        assert.equal(next.status, 200);
        assert.ok(plainBody(next).toString().includes('BIG-INDEX'));
        const beforeNext = processorTicks(pid) - ticks;
        assert.ok(beforeNext <= 2 * oneCompression, 'with forty gone ' + what + ', the next request waited for ' +
                                                        beforeNext + ' ticks, one compression takes ' + oneCompression);
        await quiet(pid, 120000);
        const leftTicks = processorTicks(pid) - ticks;
        assert.ok(leftTicks <= 3 * oneCompression, 'forty requests gone ' + what + ' cost ' + leftTicks +
                                                       ' ticks, one compression ' + oneCompression);
        gone.push(what + ' ' + leftTicks + ' (' + beforeNext + ' before the next answer)');
    }

    // Over the whole case: what compressions may hold at once, the gzip cache (64 MiB) and
    // room for the runtime; forty whole reads of the files would be 680 MiB.
    const peakKiB = memoryKiB(pid, 'VmHWM');
    t.diagnostic('one compression ' + oneCompression + ' ticks, eight shared ' + sharedTicks + ', the page ' +
                 beforePage + ' while eight compress, forty gone ' +
                 gone.join(', ') + '; memory ' + startKiB + ' KiB at the start, ' +
                 aloneKiB + ' KiB peak after one, ' + spreadKiB + ' after eight at once, ' + peakKiB + ' at the end');
    assert.ok(peakKiB - startKiB <= 176 * 1024,
              'the server grew from ' + startKiB + ' KiB to a peak of ' + peakKiB + ' KiB');
    assert.equal((await get('alone')).status, 200);
});

test('at the cap the socket that moved least gives way: idle sockets and a flood of slow readers', async () => {
    const cap = 32;
    const {port: capPort} = await startExtraServer(path.join(scratch, 'served'), PATIENT_TIMEOUT_MS, cap);
    const get = () => ask(requestText({target: '/', toPort: capPort}), 20000, capPort);

    // Five times the cap of idle sockets: the newest client is served while idle ones are still
    // open (no timeout has had its turn), and no more than the cap stay open.
    const idle = [];
    let open = 0;
    await Promise.all(Array.from({length: 5 * cap}, () => new Promise((resolve) => {
        const socket = net.connect(capPort, '127.0.0.1', () => {
            open += 1;
            resolve();
        });
        socket.on('error', () => {});
        socket.on('close', () => {
            open -= 1;
        });
        idle.push(socket);
    })));
    assert.equal((await get()).status, 200);
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.ok(open <= cap, open + ' idle sockets are still open, more than the cap');
    assert.ok(open > 0, 'the new client was served only once every idle socket had gone');
    for (const socket of idle) socket.destroy();

    // Twice the cap of clients that each read 1 KB every 0.5 s of a large file and come back
    // when they are cut off (and every 8 s anyway): all their sockets busy, none idle.
    let flooding = true;
    const readers = new Set();
    let started = 0;
    const floodRequest = requestText({target: '/' + LARGE_FILE, toPort: capPort, keepAlive: true});
    const startReader = (index) => {
        let first = true;
        const socket = slowReader(capPort, floodRequest, 1024, 500, () => {
            if (first) started += 1;
            first = false;
        });
        readers.add(socket);
        const again = setTimeout(() => socket.destroy(), 8000);
        socket.on('close', () => {
            clearTimeout(again);
            readers.delete(socket);
            if (flooding) setTimeout(() => flooding && startReader(index), 500);
        });
    };
    try {
        for (let i = 0; i < 2 * cap; i += 1) startReader(i);
        // Until at least the cap of them have their answers coming.
        await new Promise((resolve, reject) => {
            const deadline = Date.now() + 60000;
            const timer = setInterval(() => {
                if (started >= 2 * cap) {
                    clearInterval(timer);
                    resolve();
                } else if (Date.now() > deadline) {
                    clearInterval(timer);
                    reject(new Error('only ' + started + ' of the slow readers were ever answered'));
                }
            }, 50);
        });
        for (let i = 0; i < 20; i += 1) {
            const answer = await get();
            assert.equal(answer.status, 200, 'request ' + (i + 1) + ' of the client that reads was refused');
            assert.ok(answer.body.toString().includes('INSIDE-INDEX'));
        }
    } finally {
        flooding = false;
        for (const socket of readers) socket.destroy();
    }
});

test('the server lived through it all and said nothing alarming', async () => {
    assert.equal((await ask(requestText({target: '/'}))).status, 200);
    assert.equal(server.exitCode, null);
    assert.doesNotMatch(serverErr, /\bat .*:\d+/, 'a stack trace on the server\'s standard error');
});
