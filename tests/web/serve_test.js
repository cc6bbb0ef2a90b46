// serve_test.js - web/server/serve.js as a child process, asked over raw sockets.
//
// Usage: node tests/web/serve_test.js
//
// A scratch folder holds the served page, a folder and a file outside it, a sibling folder
// whose name starts with the page's ("page2" beside "page"), and symbolic links from the page
// to all three; the server is started on it (through a link to the folder) with short
// timeouts and a small connection cap. Tables of requests check what is served and what is
// refused, and no answer may ever carry a byte of a file outside the folder. Node's own
// modules only; a watchdog ends a hung run with a reason.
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
const WATCHDOG_MS = 60000;
const OUTSIDE_MARK = 'OUTSIDE-SECRET';

let scratch = null;
let server = null;
let serverErr = '';
let port = 0;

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

function startServer() {
    return new Promise((resolve, reject) => {
        server = childProcess.spawn(process.execPath, [SERVE_JS, path.join(scratch, 'served'), '0'], {
            env: Object.assign({}, process.env, {
                MAZE_SERVE_TIMEOUT_MS: String(TIMEOUT_MS),
                MAZE_SERVE_MAX_CONNECTIONS: String(MAX_CONNECTIONS),
            }),
            stdio: ['ignore', 'pipe', 'pipe'],
        });
        let said = '';
        server.stderr.on('data', (chunk) => {
            serverErr += chunk;
        });
        server.stdout.on('data', (chunk) => {
            said += chunk;
            const match = /^serving .* at http:\/\/127\.0\.0\.1:(\d+)\/\n/.exec(said);
            if (match) {
                port = Number(match[1]);
                resolve();
            }
        });
        server.on('exit', (code) => {
            reject(new Error('serve.js ended (' + code + ') before it listened: ' + serverErr));
        });
    });
}

before(async () => {
    setTimeout(() => {
        process.stderr.write('serve_test: watchdog: the run took more than ' + WATCHDOG_MS + ' ms\n');
        if (server) server.kill('SIGKILL');
        process.exit(1);
    }, WATCHDOG_MS).unref();
    makeFixture();
    await startServer();
});

after(() => {
    if (server) server.kill('SIGTERM');
    if (scratch) fs.rmSync(scratch, {recursive: true, force: true});
});

// ---------------------------------------------------------------------------------------------
// Raw exchanges

// Sends `request` (text or bytes) on a fresh socket and collects everything until the server
// closes it, or fails after `limitMs`. The answer: {status, headers, body (Buffer), raw}.
function exchange(request, limitMs = 3000) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(port, '127.0.0.1');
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
function requestText({method = 'GET', target, host, headers = {}, version = 'HTTP/1.1'}) {
    const lines = [method + ' ' + target + ' ' + version];
    const hostValue = host === undefined ? '127.0.0.1:' + port : host;
    if (hostValue !== null) lines.push('Host: ' + hostValue);
    lines.push('Connection: close');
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
async function ask(request, limitMs) {
    const answer = await exchange(request, limitMs);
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
    ];
    for (const c of cases) {
        const host = c.host === null ? null : c.host.replace('PORT', String(port));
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

// ---------------------------------------------------------------------------------------------
// Time and room

// Connects, runs `feed(socket)` and resolves with the milliseconds until the server closed it.
function timeUntilClosed(feed, limitMs) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(port, '127.0.0.1');
        let started = 0;
        const timer = setTimeout(() => {
            socket.destroy();
            reject(new Error('the server kept the socket open for ' + limitMs + ' ms'));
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

test('idle, kept-alive and half-sent requests are cut off by the timeouts', async () => {
    const limit = 5 * TIMEOUT_MS;
    let dribbler = null;
    const [idle, keptAlive, halfSent] = await Promise.all([
        timeUntilClosed(() => {}, limit),
        timeUntilClosed((socket) => socket.write('GET / HTTP/1.1\r\nHost: 127.0.0.1:' + port + '\r\n\r\n'), limit),
        // One header byte every 100 ms: never idle, never done.
        timeUntilClosed((socket) => {
            socket.write('GET / HTTP/1.1\r\nHost: 127.0.0.1:' + port + '\r\nX-Slow: ');
            dribbler = setInterval(() => socket.writable && socket.write('a'), 100);
        }, limit),
    ]);
    clearInterval(dribbler);
    const closed = [['an idle socket', idle], ['a kept-alive socket', keptAlive], ['a half-sent header', halfSent]];
    for (const [what, ms] of closed) {
        assert.ok(ms >= TIMEOUT_MS * 0.8, what + ' was closed after ' + ms + ' ms, before its timeout');
        assert.ok(ms <= TIMEOUT_MS * 3, what + ' was closed only after ' + ms + ' ms');
    }
});

test('a file too large to compress whole goes out as it is', async () => {
    const answer = await ask(requestText({target: '/' + LARGE_FILE, headers: {'Accept-Encoding': 'gzip'}}), 10000);
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-encoding'], undefined);
    assert.equal(Number(answer.headers['content-length']), LARGE_BYTES);
    assert.ok(answer.body.equals(Buffer.alloc(LARGE_BYTES, 1)), 'the body differs from the file');
});

test('a client that stops reading is cut off', async () => {
    const received = await new Promise((resolve, reject) => {
        const socket = net.connect(port, '127.0.0.1');
        let bytes = 0;
        const timer = setTimeout(() => reject(new Error('the stalled download never ended')), 10 * TIMEOUT_MS);
        socket.on('connect', () => {
            socket.write(requestText({target: '/' + LARGE_FILE}));
            socket.pause();
            setTimeout(() => socket.resume(), 3 * TIMEOUT_MS);
        });
        socket.on('data', (chunk) => {
            bytes += chunk.length;
        });
        socket.on('error', () => {});
        socket.on('close', () => {
            clearTimeout(timer);
            resolve(bytes);
        });
    });
    assert.ok(received < LARGE_BYTES, 'the whole file came after the client had stalled for ' + 3 * TIMEOUT_MS + ' ms');
});

test('idle sockets beyond the cap do not lock out a new client', async () => {
    const idle = [];
    let open = 0;
    await Promise.all(Array.from({length: 5 * MAX_CONNECTIONS}, () => new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1', () => {
            open += 1;
            resolve();
        });
        socket.on('error', () => {});
        socket.on('close', () => {
            open -= 1;
        });
        idle.push(socket);
    })));
    const started = Date.now();
    const answer = await ask(requestText({target: '/'}), TIMEOUT_MS / 2);
    assert.equal(answer.status, 200);
    assert.ok(Date.now() - started < TIMEOUT_MS / 2, 'the new client waited for the idle ones to time out');
    await new Promise((resolve) => setTimeout(resolve, 100));
    assert.ok(open <= MAX_CONNECTIONS, open + ' idle sockets are still open, more than the cap');
    for (const socket of idle) socket.destroy();
});

test('the server lived through it all and said nothing alarming', async () => {
    assert.equal((await ask(requestText({target: '/'}))).status, 200);
    assert.equal(server.exitCode, null);
    assert.doesNotMatch(serverErr, /\bat .*:\d+/, 'a stack trace on the server\'s standard error');
});
