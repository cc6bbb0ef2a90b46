// serve-files.js - the maze page's local HTTP server: files of one folder, to this machine only.
//
// Usage:
//     const {createPageServer} = require('./serve-files');
//     const server = createPageServer('/real/path/of/folder', {timeoutMs: 5000, maxConnections: 64});
//     server.listen(8000, '127.0.0.1', () => server.setPort(server.address().port));
//
// Answers GET and HEAD (405 with "Allow: GET, HEAD" otherwise) over HTTP/1.x (505 for any
// other version) for files that serve-path.js finds inside the folder, only when the Host
// header names the server itself (127.0.0.1:PORT or localhost:PORT; others get 421, a missing
// Host on HTTP/1.1 or an empty one 400), which keeps a DNS-rebinding page from reading through
// it. Text, wasm and .data files go out gzip-compressed when Accept-Encoding allows it (a
// weight of 0 refuses; Vary: Accept-Encoding), each with its exact Content-Length; a file
// whose gzip body would not be a thirty-second smaller goes out as it is. Every file answer
// carries "Cache-Control: no-cache" with an ETag (size, modification and change time to the
// nanosecond, inode) and Last-Modified, so the browser asks again each time and a rebuilt page
// is never stale while an unchanged one costs a 304. Page documents carry a
// Content-Security-Policy (PAGE_POLICY).
//
// Work and memory: the gzip cache is looked in before a file is read; one compression serves
// every request for the same file version in flight. A file up to 1 MiB waits for its
// compression (two places of their own, the others in line holding only a descriptor), and
// work whose every client has gone stops. A larger one never waits: until its gzip body is
// cached it goes out as it is at once, and a GET starts its compression for later requests when
// one of gzipJobs places (at most gzipBytes of files) is free; such a compression runs to its
// end, one per file version. A file that ends short of its Content-Length destroys the socket.
//
// Time and room: headers must arrive within timeoutMs, the whole request (body too) within
// twice that; a socket idle for timeoutMs (kept alive or never used) is closed, and so is one
// whose answer waits on a client that takes not a byte for timeoutMs. At most maxConnections
// sockets are open: at the cap the socket that has gone longest without moving (idle, stalled
// or dribbling) is closed for the new one, so a flood of slow readers cannot lock out a client
// that reads its answers.
//
// Errors are short plain-text answers. Nothing a client sends ends the process: the server and
// each socket have error handlers, and a request's handler catches what it throws.
//
// Limits: no ranges, no folder listings, no TLS; a file larger than MAX_GZIP_BYTES is sent as it
// is, uncompressed; compressed bodies are kept in memory per file version, MAX_CACHED_BYTES in
// all (a body still being sent when it leaves the cache lives until it is sent).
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
// Versions remembered, bodies and "does not compress" marks together.
const MAX_CACHED_VERSIONS = 4096;
// Files up to this size are compressed in a line of their own, SMALL_GZIP_JOBS at once.
const SMALL_GZIP_BYTES = 1024 * 1024;
const SMALL_GZIP_JOBS = 2;
// A compression reads its file in chunks of this size, so it can stop between two.
const GZIP_CHUNK_BYTES = 1024 * 1024;
// What a socket must take to count as a step forward when the cap chooses who gives way.
const MOVE_BYTES = 64 * 1024;
// A file goes out in chunks of this size.
const STREAM_CHUNK_BYTES = 64 * 1024;
// Requests one socket may have in progress at once.
const MAX_PIPELINED = 8;
const DEFAULT_LIMITS = {
    timeoutMs: 5000,
    maxConnections: 64,
    gzipJobs: 2,
    gzipBytes: 48 * 1024 * 1024,
    gzipQueue: 256,
};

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
    505: 'this server speaks HTTP/1.0 and HTTP/1.1 only',
};

// A descriptor shared by a request and the compression it started: closed when the last user
// lets it go.
class SharedFd {
    constructor(fd) {
        this.fd = fd;
        this.users = 1;
    }

    retain() {
        this.users += 1;
        return this;
    }

    release() {
        this.users -= 1;
        if (this.users === 0) fs.close(this.fd, () => {});
    }
}

// What a compression found: the gzip body, or NOT_WORTH when it would save too little to pay
// for itself (the file then goes out as it is, streamed from disk).
const NOT_WORTH = Symbol('not worth compressing');

// Compressed bodies by file version, and the compressions that make them. One version is
// compressed once however many ask for it at the same time (the later ones wait for the first),
// at most limits.gzipJobs at once and limits.gzipBytes of files in compression in all (the rest
// wait in line, holding only a descriptor), and a compression nobody waits for any more stops
// at its next chunk. Files up to SMALL_GZIP_BYTES (the page's own) have a line of their own with
// SMALL_GZIP_JOBS places, so they never wait behind a large one. Finished bodies are kept up to
// MAX_CACHED_BYTES in all, the oldest going first; a version that does not compress is
// remembered as such.
class GzipWork {
    constructor(limits) {
        this.done = new Map();
        this.doneBytes = 0;
        this.inFlight = new Map();
        this.lanes = {
            small: {jobs: SMALL_GZIP_JOBS, bytes: SMALL_GZIP_JOBS * SMALL_GZIP_BYTES, waiting: [], running: 0,
                    runningBytes: 0},
            large: {jobs: limits.gzipJobs, bytes: limits.gzipBytes, waiting: [], running: 0, runningBytes: 0},
        };
        this.queueLimit = limits.gzipQueue;
    }

    waitingCount() {
        return this.lanes.small.waiting.length + this.lanes.large.waiting.length;
    }

    // The finished result for `key`, or undefined.
    known(key) {
        return this.done.get(key);
    }

    // Starts compressing the version `key` of the open file `shared` (`size` bytes) for the cache
    // alone, with no one waiting for it, when a place in its lane is free now; otherwise does
    // nothing (a later request tries again). Never queued, so requests for ever new versions cost
    // at most the lane's places of work at once, one compression per version whatever the number
    // of requests. It runs to its end though the client that started it has gone: its client was
    // answered already, and the work is what later ones are served from.
    fill(key, shared, size) {
        if (this.done.has(key) || this.inFlight.has(key)) return;
        const lane = size <= SMALL_GZIP_BYTES ? this.lanes.small : this.lanes.large;
        if (lane.running >= lane.jobs || (lane.running > 0 && lane.runningBytes + size > lane.bytes)) return;
        const job = {key, shared: shared.retain(), size, lane, waiters: new Set(), started: false, stopped: false};
        this.inFlight.set(key, job);
        this.run(job);
    }

    // Calls done(error, result) once the version `key` of the open file `shared` (`size` bytes)
    // is compressed; result is a Buffer or NOT_WORTH. Returns a function that withdraws the
    // request (the callback is then never called). When too many compressions wait already,
    // calls done(null, NOT_WORTH) at once: the file goes out as it is rather than queued.
    request(key, shared, size, done) {
        const finished = this.done.get(key);
        if (finished !== undefined) {
            done(null, finished);
            return () => {};
        }
        let job = this.inFlight.get(key);
        if (job === undefined) {
            if (this.waitingCount() >= this.queueLimit) {
                done(null, NOT_WORTH);
                return () => {};
            }
            const lane = size <= SMALL_GZIP_BYTES ? this.lanes.small : this.lanes.large;
            job = {key, shared: shared.retain(), size, lane, waiters: new Set(), started: false, stopped: false};
            this.inFlight.set(key, job);
            lane.waiting.push(job);
        }
        job.waiters.add(done);
        this.startWaiting(job.lane);
        return () => {
            job.waiters.delete(done);
            if (job.waiters.size === 0) this.abandon(job);
        };
    }

    abandon(job) {
        if (job.stopped) return;
        job.stopped = true;
        this.inFlight.delete(job.key);
        if (!job.started) {
            job.lane.waiting.splice(job.lane.waiting.indexOf(job), 1);
            job.shared.release();
        }
        // A running job sees `stopped` at its next chunk and ends there.
    }

    startWaiting(lane) {
        while (lane.waiting.length > 0 && lane.running < lane.jobs) {
            const next = lane.waiting[0];
            if (lane.running > 0 && lane.runningBytes + next.size > lane.bytes) break;
            lane.waiting.shift();
            this.run(next);
        }
    }

    run(job) {
        const lane = job.lane;
        job.started = true;
        lane.running += 1;
        lane.runningBytes += job.size;
        const gzip = zlib.createGzip({level: 9});
        const packed = [];
        let packedBytes = 0;
        let ended = false;
        const end = (error, result) => {
            if (ended) return;
            ended = true;
            lane.running -= 1;
            lane.runningBytes -= job.size;
            job.shared.release();
            gzip.destroy();
            if (!job.stopped) {
                job.stopped = true;
                this.inFlight.delete(job.key);
                if (!error) this.keep(job.key, result);
                for (const waiter of job.waiters) waiter(error, result);
            }
            this.startWaiting(lane);
        };
        gzip.on('data', (chunk) => {
            packed.push(chunk);
            packedBytes += chunk.length;
        });
        gzip.on('error', (error) => end(error));
        gzip.on('end', () => {
            // Worth it only when it saves at least a thirty-second of the file.
            end(null, packedBytes + (job.size >> 5) <= job.size ? Buffer.concat(packed, packedBytes) : NOT_WORTH);
        });
        // One buffer for the whole file: zlib is done with a chunk when its write calls back.
        const buffer = Buffer.allocUnsafe(Math.min(GZIP_CHUNK_BYTES, job.size));
        const readFrom = (offset) => {
            if (job.stopped) {
                end(null, null);
                return;
            }
            if (offset >= job.size) {
                gzip.end();
                return;
            }
            const length = Math.min(buffer.length, job.size - offset);
            fs.read(job.shared.fd, buffer, 0, length, offset, (error, count) => {
                if (error || count === 0) {
                    end(error || new Error('the file ended before its size'));
                    return;
                }
                gzip.write(buffer.subarray(0, count), () => readFrom(offset + count));
            });
        };
        readFrom(0);
    }

    keep(key, result) {
        const bytes = result === NOT_WORTH ? 0 : result.length;
        if (bytes > MAX_CACHED_BYTES) return;
        while (this.done.size > 0 && (this.doneBytes + bytes > MAX_CACHED_BYTES || this.done.size >= MAX_CACHED_VERSIONS)) {
            const [oldest, body] = this.done.entries().next().value;
            this.done.delete(oldest);
            if (body !== NOT_WORTH) this.doneBytes -= body.length;
        }
        this.done.set(key, result);
        this.doneBytes += bytes;
    }
}

// The file as it lies on disk, `size` bytes streamed from its open descriptor. A file that ends
// short of the Content-Length already sent destroys the socket: the client sees a cut answer,
// never the next answer inside this body.
function streamFile(request, response, shared, size, headers) {
    response.writeHead(200, Object.assign(headers, {'Content-Length': size}));
    if (request.method === 'HEAD' || size === 0) {
        shared.release();
        response.end();
        return;
    }
    // Read and written a chunk at a time, as fast as the client takes them; the descriptor is
    // let go once, whichever comes first: the end, a failed or short read, or the client gone.
    let released = false;
    let reading = false;
    const release = () => {
        if (!released) shared.release();
        released = true;
    };
    const sendFrom = (offset) => {
        if (response.destroyed) {
            release();
            return;
        }
        if (offset >= size) {
            release();
            response.end();
            return;
        }
        const buffer = Buffer.allocUnsafe(Math.min(STREAM_CHUNK_BYTES, size - offset));
        reading = true;
        fs.read(shared.fd, buffer, 0, buffer.length, offset, (error, count) => {
            reading = false;
            if (error || count === 0) {
                release();
                response.destroy();
            } else if (response.destroyed) {
                release();
            } else if (response.write(buffer.subarray(0, count))) {
                sendFrom(offset + count);
            } else {
                response.once('drain', () => sendFrom(offset + count));
            }
        });
    };
    response.on('close', () => {
        if (!reading) release();
    });
    sendFrom(0);
}

// The version of an open file for ETags and the gzip cache: size, modification and change
// times to the nanosecond, and inode, so a file rewritten in place with the same length is
// another version.
function versionOf(stats) {
    return [stats.size, stats.mtimeNs, stats.ctimeNs, stats.ino].map((n) => n.toString(16)).join('-');
}

function sendFile(state, request, response, opened) {
    const {stats, real} = opened;
    const shared = new SharedFd(opened.fd);
    const size = Number(stats.size);
    const extension = path.extname(real).toLowerCase();
    const type = TYPES[extension] || 'application/octet-stream';
    const compressible = COMPRESSED.has(extension);
    const version = versionOf(stats);
    const key = real + '\0' + version;
    const plainTag = '"' + version + '"';
    const zippedTag = '"' + version + '-gz"';
    const wantsGzip = compressible && size <= MAX_GZIP_BYTES && acceptsGzip(request.headers['accept-encoding']);
    const known = wantsGzip ? state.gzipWork.known(key) : undefined;
    // A large file is never made to wait for its compression: at level 9 a 16 MB maze takes
    // tens of seconds, longer than any client (or this server's own no-progress timeout) waits
    // for a first byte. Until its gzip body is in the cache it goes out as it is, at once, with
    // its exact Content-Length and the plain ETag, and a GET sets the compression going for the
    // requests after it. Streaming it compressed at a fast level instead would give up the exact
    // Content-Length and the shared, cached body. Small files (the page's own) compress in a
    // moment and wait for it.
    const gzip = wantsGzip && known !== NOT_WORTH && (known !== undefined || size <= SMALL_GZIP_BYTES);
    if (wantsGzip && known === undefined && !gzip && request.method === 'GET') state.gzipWork.fill(key, shared, size);
    const headers = Object.assign(baseHeaders(type, 0), {
        'Cache-Control': 'no-cache',
        'ETag': gzip ? zippedTag : plainTag,
        'Last-Modified': stats.mtime.toUTCString(),
    });
    if (compressible) headers['Vary'] = 'Accept-Encoding';
    if (extension === '.html') headers['Content-Security-Policy'] = PAGE_POLICY;
    // A client that takes gzip may hold either body of this version; both are still right, even
    // when the one it holds is not the one it would be sent now.
    const matched = [wantsGzip && known !== NOT_WORTH ? zippedTag : null, plainTag].find(
        (tag) => tag !== null && matchesTag(request.headers['if-none-match'], tag));
    if (matched !== undefined) {
        shared.release();
        delete headers['Content-Length'];
        delete headers['Content-Type'];
        headers['ETag'] = matched;
        response.writeHead(304, headers);
        response.end();
        return;
    }
    if (!gzip) {
        streamFile(request, response, shared, size, headers);
        return;
    }
    let withdraw = null;
    const onClose = () => {
        if (withdraw !== null) withdraw();
        shared.release();
    };
    response.on('close', onClose);
    withdraw = state.gzipWork.request(key, shared, size, (error, result) => {
        withdraw = null;
        response.removeListener('close', onClose);
        if (error || result === null) {
            shared.release();
            refuse(response, 500, REFUSALS[500]);
        } else if (result === NOT_WORTH) {
            headers['ETag'] = plainTag;
            streamFile(request, response, shared, size, headers);
        } else {
            shared.release();
            const zipped = {'Content-Length': result.length, 'Content-Encoding': 'gzip'};
            response.writeHead(200, Object.assign(headers, zipped));
            response.end(request.method === 'HEAD' ? undefined : result);
        }
    });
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
    if (request.httpVersionMajor !== 1) return [505, REFUSALS[505]];
    if (host === undefined && !oldHttp) return [400, 'a Host header is needed'];
    if (host !== undefined && host.trim() === '') return [400, 'an empty Host header'];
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
            // A client gone while the file was looked up costs nothing more.
            if (result.fd !== undefined && response.destroyed) fs.close(result.fd, () => {});
            else if (result.fd !== undefined) sendFile(state, request, response, result);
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

// How far the socket has come, from the bytes the kernel took from it. `byteAt` is when the
// last of them went (or a request came in), for the no-progress timeout; `movedAt` is when the
// socket last came a real step forward (connected, finished an answer, or took MOVE_BYTES more),
// by which the socket to give way at the cap is chosen: a client that reads 1 KB now and then
// moves a byte at a time, never a step.
function noteProgress(socket, now) {
    const delivered = socket.bytesWritten - socket.writableLength;
    if (delivered > socket.delivered) {
        socket.delivered = delivered;
        socket.byteAt = now;
    }
    if (socket.delivered - socket.stepBytes >= MOVE_BYTES) {
        socket.stepBytes = socket.delivered;
        socket.movedAt = now;
    }
}

function noteStep(socket, now) {
    noteProgress(socket, now);
    socket.stepBytes = socket.delivered;
    socket.movedAt = now;
    socket.byteAt = now;
}

// The socket that has gone longest without a step forward; the earliest connected of equals.
function leastMoving(sockets, now) {
    let least = null;
    for (const socket of sockets) {
        noteProgress(socket, now);
        if (least === null || socket.movedAt < least.movedAt) least = socket;
    }
    return least;
}

// At most limits.maxConnections sockets: at the cap, the one that has gone longest without a
// step forward (idle, stalled on a client that hardly reads, dribbling a request) is closed for
// the new one, so a client that reads its answers is always served. A socket whose answer waits
// on a client that takes not a byte for timeoutMs is closed, and so is one that pipelines more
// than MAX_PIPELINED requests at once (no browser does; each would hold a descriptor).
function trackConnections(server, sockets, limits) {
    server.on('connection', (socket) => {
        socket.on('error', () => socket.destroy());
        const now = Date.now();
        if (sockets.size >= limits.maxConnections) {
            const least = leastMoving(sockets, now);
            sockets.delete(least);
            least.destroy();
        }
        socket.requestsInProgress = 0;
        socket.delivered = 0;
        socket.stepBytes = 0;
        socket.movedAt = now;
        socket.byteAt = now;
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    server.on('request', (request, response) => {
        const socket = request.socket;
        socket.requestsInProgress += 1;
        noteProgress(socket, Date.now());
        socket.byteAt = Date.now();
        if (socket.requestsInProgress > MAX_PIPELINED) socket.destroy();
        response.on('finish', () => noteStep(socket, Date.now()));
        response.on('close', () => {
            socket.requestsInProgress -= 1;
        });
    });
    const sweep = setInterval(() => {
        const now = Date.now();
        for (const socket of sockets) {
            noteProgress(socket, now);
            const waitingOnClient = socket.requestsInProgress > 0 && socket.writableLength > 0;
            if (waitingOnClient && now - socket.byteAt > limits.timeoutMs) socket.destroy();
        }
    }, checkingInterval(limits.timeoutMs));
    sweep.unref();
    server.on('close', () => clearInterval(sweep));
}

// How often the timeouts are checked: they can be late by this much.
function checkingInterval(timeoutMs) {
    return Math.max(50, Math.min(1000, Math.floor(timeoutMs / 4)));
}

// The status line for a request the parser gave up on.
function clientErrorLine(error) {
    if (error.code === 'ERR_HTTP_REQUEST_TIMEOUT' || error.code === 'ERR_HTTP_HEADERS_TIMEOUT')
        return '408 Request Timeout';
    if (error.code === 'HPE_HEADER_OVERFLOW') return '431 Request Header Fields Too Large';
    if (error.code === 'HPE_INVALID_VERSION') return '505 HTTP Version Not Supported';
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

// A server for the real folder `root`. Options, each with its default: timeoutMs 5000,
// maxConnections 64, gzipJobs 2 (compressions at once), gzipBytes 48 MiB (file bytes in
// compression at once), gzipQueue 256 (compressions waiting; beyond, files go out as they are).
// Call setPort with the port it listens on before the first request, so that the Host check
// knows it.
function createPageServer(root, options) {
    const limits = Object.assign({}, DEFAULT_LIMITS);
    for (const name of Object.keys(DEFAULT_LIMITS)) {
        if (options && options[name]) limits[name] = options[name];
    }
    const timeoutMs = limits.timeoutMs;
    const state = {root, port: null, gzipWork: new GzipWork(limits)};
    const server = http.createServer({
        headersTimeout: timeoutMs,
        requestTimeout: 2 * timeoutMs,
        keepAliveTimeout: timeoutMs,
        connectionsCheckingInterval: checkingInterval(timeoutMs),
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
    trackConnections(server, sockets, limits);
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
