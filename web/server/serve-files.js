// serve-files.js - the maze page's local HTTP server: files of one folder, to this machine only.
//
// Usage:
//     const {createPageServer} = require('./serve-files');
//     const server = createPageServer('/real/path/of/folder', {timeoutMs: 5000, maxConnections: 64});
//     server.listen(8000, '127.0.0.1', () => server.setPort(server.address().port));
//
// Answers GET and HEAD (405 with "Allow: GET, HEAD" otherwise) for files that serve-path.js
// finds inside the folder, only when the Host header names the server itself
// (127.0.0.1:PORT or localhost:PORT; others get 421, a missing Host on HTTP/1.1 400), which
// keeps a DNS-rebinding page from reading through it. Text, wasm and .data files go out
// gzip-compressed when Accept-Encoding allows it (Vary: Accept-Encoding), each with its exact
// Content-Length. Every file answer carries "Cache-Control: no-cache" with an ETag and
// Last-Modified, so the browser asks again each time and a rebuilt page is never stale while an
// unchanged one costs a 304. Page documents carry a Content-Security-Policy (PAGE_POLICY).
//
// Time and room: headers must arrive within timeoutMs, the whole request within twice that; a
// socket idle for timeoutMs (kept alive or never used) is closed. At most maxConnections
// sockets are open: at the cap the oldest socket with no request in progress is closed for
// the new one, so idle sockets cannot lock out new clients; when all are busy the new one is
// closed.
//
// Errors are short plain-text answers. Nothing a client sends ends the process: the server and
// each socket have error handlers, and a request's handler catches what it throws.
//
// Limits: no ranges, no folder listings, no TLS; a file larger than MAX_GZIP_BYTES is sent as it
// is, uncompressed; compressed bodies are kept in memory per file version (size, time, inode),
// MAX_CACHED_BYTES in all.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const servePath = require('./serve-path');

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.map': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.txt': 'text/plain; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
    '.bmp': 'image/bmp',
};
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.json', '.map', '.webmanifest', '.svg', '.txt',
                            '.wasm', '.data']);
// For the page documents: scripts, styles, images and fetches from this server only (inline ones
// and wasm compilation allowed, as the page and Emscripten's runtime need them), no plugins, no
// framing by other sites, no <base> rewrites.
const PAGE_POLICY = "default-src 'self'; script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval'; " +
                    "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self' data: blob:; " +
                    "worker-src 'self' blob:; object-src 'none'; base-uri 'none'; form-action 'self'; " +
                    "frame-ancestors 'none'";
// Larger files go out uncompressed: the loader's largest maze (16 MB) is still compressed.
const MAX_GZIP_BYTES = 17 * 1024 * 1024;
const MAX_CACHED_BYTES = 64 * 1024 * 1024;

// The client's Accept-Encoding allows gzip: named with a weight above 0, or "*" above 0 while
// gzip itself is not refused.
function acceptsGzip(header) {
    if (typeof header !== 'string') return false;
    const weights = new Map();
    for (const part of header.toLowerCase().split(',')) {
        const [name, ...parameters] = part.trim().split(';');
        let weight = 1;
        for (const parameter of parameters) {
            const match = /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(parameter);
            if (match) weight = Number(match[1]);
        }
        if (name) weights.set(name.trim(), Number.isFinite(weight) ? weight : 0);
    }
    const named = weights.has('gzip') ? weights.get('gzip') : weights.get('x-gzip');
    if (named !== undefined) return named > 0;
    return (weights.get('*') || 0) > 0;
}

// The Host header names this server: 127.0.0.1 or localhost at its port (the port may be left
// out only on port 80).
function hostIsOurs(host, port) {
    const value = host.toLowerCase();
    for (const name of ['127.0.0.1', 'localhost']) {
        if (value === name + ':' + port || (port === 80 && value === name)) return true;
    }
    return false;
}

// True when one of the If-None-Match tags (weak or strong, or "*") is `etag`.
function matchesTag(header, etag) {
    if (typeof header !== 'string') return false;
    return header.split(',').some((tag) => {
        const trimmed = tag.trim();
        return trimmed === '*' || trimmed.replace(/^W\//, '') === etag;
    });
}

function baseHeaders(type, length) {
    return {
        'Content-Type': type,
        'Content-Length': length,
        'X-Content-Type-Options': 'nosniff',
        'Referrer-Policy': 'no-referrer',
    };
}

function refuse(response, status, text, extra) {
    const body = text + '\n';
    const headers = Object.assign(baseHeaders('text/plain; charset=utf-8', Buffer.byteLength(body)),
                                  {'Cache-Control': 'no-store'}, extra || {});
    response.writeHead(status, headers);
    response.end(response.req.method === 'HEAD' ? undefined : body);
}

const REFUSALS = {
    301: 'moved',
    400: 'bad request',
    404: 'not found',
    405: 'method not allowed',
    421: 'this server answers only to 127.0.0.1 and localhost at its own port',
    500: 'cannot read the file',
};

// Compressed bodies by file version, up to MAX_CACHED_BYTES in all; the oldest go first.
class GzipCache {
    constructor() {
        this.bodies = new Map();
        this.bytes = 0;
    }

    get(key, plain, callback) {
        const known = this.bodies.get(key);
        if (known) {
            callback(null, known);
            return;
        }
        zlib.gzip(plain, {level: 9}, (error, packed) => {
            if (!error && packed.length <= MAX_CACHED_BYTES) {
                while (this.bytes + packed.length > MAX_CACHED_BYTES) {
                    const [oldest, body] = this.bodies.entries().next().value;
                    this.bodies.delete(oldest);
                    this.bytes -= body.length;
                }
                this.bodies.set(key, packed);
                this.bytes += packed.length;
            }
            callback(error, packed);
        });
    }
}

// Reads the whole open file of `size` bytes and closes it.
function readWhole(fd, size, callback) {
    const buffer = Buffer.alloc(size);
    const readFrom = (offset) => {
        if (offset >= size) {
            fs.close(fd, () => callback(null, buffer));
            return;
        }
        fs.read(fd, buffer, offset, size - offset, offset, (error, count) => {
            if (error || count === 0) fs.close(fd, () => callback(error || new Error('file shrank'), null));
            else readFrom(offset + count);
        });
    };
    readFrom(0);
}

// The file as it lies on disk, streamed from its open descriptor (which the stream closes).
function streamFile(request, response, fd, stats, headers) {
    response.writeHead(200, Object.assign(headers, {'Content-Length': stats.size}));
    if (request.method === 'HEAD' || stats.size === 0) {
        fs.close(fd, () => response.end());
        return;
    }
    const stream = fs.createReadStream(null, {fd, start: 0, end: stats.size - 1});
    stream.on('error', () => response.destroy());
    response.on('close', () => stream.destroy());
    stream.pipe(response);
}

function sendFile(state, request, response, opened) {
    const {fd, stats, real} = opened;
    const extension = path.extname(real).toLowerCase();
    const type = TYPES[extension] || 'application/octet-stream';
    const compressible = COMPRESSED.has(extension);
    const gzip = compressible && stats.size <= MAX_GZIP_BYTES && acceptsGzip(request.headers['accept-encoding']);
    const version = stats.size.toString(16) + '-' + Math.floor(stats.mtimeMs).toString(16) + '-' +
                    stats.ino.toString(16);
    const etag = '"' + version + (gzip ? '-gz' : '') + '"';
    const headers = Object.assign(baseHeaders(type, 0), {
        'Cache-Control': 'no-cache',
        'ETag': etag,
        'Last-Modified': stats.mtime.toUTCString(),
    });
    if (compressible) headers['Vary'] = 'Accept-Encoding';
    if (extension === '.html') headers['Content-Security-Policy'] = PAGE_POLICY;
    if (matchesTag(request.headers['if-none-match'], etag)) {
        delete headers['Content-Length'];
        delete headers['Content-Type'];
        fs.close(fd, () => {
            response.writeHead(304, headers);
            response.end();
        });
    } else if (!gzip) {
        streamFile(request, response, fd, stats, headers);
    } else {
        readWhole(fd, stats.size, (readError, plain) => {
            if (readError) {
                refuse(response, 500, REFUSALS[500]);
                return;
            }
            state.gzipCache.get(real + '\0' + version, plain, (gzipError, packed) => {
                if (gzipError) {
                    refuse(response, 500, REFUSALS[500]);
                    return;
                }
                const zipped = {'Content-Length': packed.length, 'Content-Encoding': 'gzip'};
                response.writeHead(200, Object.assign(headers, zipped));
                response.end(request.method === 'HEAD' ? undefined : packed);
            });
        });
    }
}

// How many Host headers the request carries (node keeps only the first in request.headers).
function hostCount(request) {
    let count = 0;
    for (let i = 0; i < request.rawHeaders.length; i += 2) {
        if (request.rawHeaders[i].toLowerCase() === 'host') count += 1;
    }
    return count;
}

// Why the request is refused before any file is looked at: [status, text, headers], or null.
function refusalOf(request, port) {
    const host = request.headers.host;
    if (hostCount(request) > 1) return [400, 'one Host header, please'];
    // HTTP/1.0 has no Host; only this machine can reach the server anyway.
    const oldHttp = request.httpVersionMajor === 1 && request.httpVersionMinor === 0;
    if (host === undefined && !oldHttp) return [400, 'a Host header is needed'];
    if (host !== undefined && !hostIsOurs(host, port)) return [421, REFUSALS[421]];
    if (request.method !== 'GET' && request.method !== 'HEAD') return [405, REFUSALS[405], {'Allow': 'GET, HEAD'}];
    return null;
}

function handle(state, request, response) {
    const refusal = refusalOf(request, state.port);
    if (refusal !== null) {
        refuse(response, ...refusal);
        return;
    }
    const target = servePath.parseTarget(request.url);
    if (target.refusal) {
        refuse(response, 400, 'bad request path');
        return;
    }
    servePath.openInside(state.root, target, (result) => {
        try {
            if (result.fd !== undefined) sendFile(state, request, response, result);
            else if (result.status === 301) refuse(response, 301, REFUSALS[301], {'Location': result.location});
            else refuse(response, result.status, REFUSALS[result.status] || REFUSALS[500]);
        } catch (error) {
            answerFailure(response);
        }
    });
}

function answerFailure(response) {
    if (!response.headersSent) refuse(response, 500, 'internal error');
    else response.destroy();
}

// Closes the oldest socket with no request in progress to make room for a new one; false when
// every open socket is busy.
function evictIdle(sockets) {
    for (const socket of sockets) {
        if (socket.requestsInProgress === 0) {
            socket.destroy();
            sockets.delete(socket);
            return true;
        }
    }
    return false;
}

function trackConnections(server, sockets, maxConnections) {
    server.on('connection', (socket) => {
        socket.on('error', () => socket.destroy());
        if (sockets.size >= maxConnections && !evictIdle(sockets)) {
            socket.destroy();
            return;
        }
        socket.requestsInProgress = 0;
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    server.on('request', (request, response) => {
        const socket = request.socket;
        socket.requestsInProgress += 1;
        response.on('close', () => {
            socket.requestsInProgress -= 1;
        });
    });
}

// The status line for a request the parser gave up on.
function clientErrorLine(error) {
    if (error.code === 'ERR_HTTP_REQUEST_TIMEOUT' || error.code === 'ERR_HTTP_HEADERS_TIMEOUT')
        return '408 Request Timeout';
    if (error.code === 'HPE_HEADER_OVERFLOW') return '431 Request Header Fields Too Large';
    return '400 Bad Request';
}

// A whole answer written on the bare socket, which is then closed: for requests that never
// reach the request handler.
function answerOnSocket(socket, statusLine, extraHeaders) {
    if (socket.writable && !socket.destroyed) {
        const body = statusLine.slice(4).toLowerCase() + '\n';
        socket.end('HTTP/1.1 ' + statusLine + '\r\n' + extraHeaders + 'Content-Type: text/plain; charset=utf-8\r\n' +
                   'Content-Length: ' + Buffer.byteLength(body) + '\r\nConnection: close\r\n\r\n' + body);
        // The answer gets a moment to leave; a client that does not take it is cut off.
        setTimeout(() => socket.destroy(), 1000).unref();
    } else {
        socket.destroy();
    }
}

function answerClientError(error, socket) {
    answerOnSocket(socket, clientErrorLine(error), '');
}

// A server for the real folder `root`; options.timeoutMs (default 5000) and
// options.maxConnections (default 64). Call setPort with the port it listens on before the
// first request, so that the Host check knows it.
function createPageServer(root, options) {
    const timeoutMs = (options && options.timeoutMs) || 5000;
    const maxConnections = (options && options.maxConnections) || 64;
    const state = {root, port: null, gzipCache: new GzipCache()};
    const server = http.createServer({
        headersTimeout: timeoutMs,
        requestTimeout: 2 * timeoutMs,
        keepAliveTimeout: timeoutMs,
        // How often the two timeouts above are checked: they can be late by this much.
        connectionsCheckingInterval: Math.max(50, Math.min(1000, Math.floor(timeoutMs / 4))),
        requireHostHeader: false,
    }, (request, response) => {
        try {
            handle(state, request, response);
        } catch (error) {
            answerFailure(response);
        }
    });
    server.setTimeout(timeoutMs, (socket) => socket.destroy());
    const sockets = new Set();
    trackConnections(server, sockets, maxConnections);
    server.on('clientError', answerClientError);
    // CONNECT never reaches the request handler; it gets the same 405.
    server.on('connect', (request, socket) => {
        socket.on('error', () => socket.destroy());
        answerOnSocket(socket, '405 Method Not Allowed', 'Allow: GET, HEAD\r\n');
    });
    server.setPort = (port) => {
        state.port = port;
    };
    return server;
}

module.exports = {createPageServer};
