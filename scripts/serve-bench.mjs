// serve-bench.mjs - the page server's peak memory under two floods, for two versions of the
// server side by side in one run (a report, not a test; nothing here asserts a figure). Both
// floods take the server's costly paths: gzip GETs of 17 MB files that do not compress (the
// whole file read, a compression started, a body of 17 MB to send), from clients that do not
// stay for the answer or do not read it:
//   - 40 gzip GETs of 40 different such files, one socket each, each closed as soon as its
//     request is written;
//   - 60 sockets, each with 4 pipelined gzip GETs of such files, that read nothing for 10 s
//     and then close.
// Each flood runs against a fresh server on 40 files of random bytes; the figures are the
// server's peak resident memory (VmHWM) and processor time once it has gone quiet (or 60 s
// after the flood), and how long a small page took to come back while the flood's work went
// on (asked for as soon as the flood was sent). A server whose memory passes LIMIT_MIB is
// killed and shown as above it.
//
// Usage:
//     node scripts/serve-bench.mjs <other server: a folder or a git revision> [folder of this serve.js]
// A revision (a commit, a tag) is read from this checkout's history: its serve.js and the
// scripts beside it (web/server/ or, in older versions, web/) are copied to a temporary
// folder. The second defaults to web/server of this checkout. Takes about two minutes and
// 700 MB of disk in the temporary folder.

import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
if (process.argv.length < 3) {
    process.stderr.write('usage: node scripts/serve-bench.mjs <other server: folder or git revision> [this server folder]\n');
    process.exit(1);
}

// A server's folder: the one named, or a revision's server scripts copied out of git.
const scratch = [];
function serverFolder(name) {
    if (existsSync(name) && statSync(name).isDirectory()) return path.resolve(name);
    const git = (...args) =>
        execFileSync('git', ['-C', root, ...args], { encoding: 'latin1', maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'ignore'] });
    const folder = ['web/server', 'web'].find((dir) => {
        try {
            return git('ls-tree', '--name-only', name + ':' + dir).split('\n').includes('serve.js');
        } catch {
            return false;
        }
    });
    if (folder === undefined) {
        process.stderr.write('serve-bench: ' + name + ' is neither a folder nor a revision with a serve.js\n');
        process.exit(1);
    }
    const copy = mkdtempSync(path.join(tmpdir(), 'serve-bench-server-'));
    scratch.push(copy);
    for (const file of git('ls-tree', '--name-only', name + ':' + folder).split('\n')) {
        if (file.endsWith('.js')) writeFileSync(path.join(copy, file), git('show', name + ':' + folder + '/' + file), 'latin1');
    }
    return copy;
}

const versions = [
    ['before', process.argv[2], serverFolder(process.argv[2])],
    ['after', process.argv[3] || 'web/server', serverFolder(process.argv[3] || path.join(root, 'web/server'))],
];
const LIMIT_MIB = 4096;
const FILES = 40;
const SIZE = 17 * 1024 * 1024;

const site = mkdtempSync(path.join(tmpdir(), 'serve-bench-'));
const noise = randomBytes(SIZE);
for (let i = 0; i < FILES; i += 1) writeFileSync(path.join(site, 'f' + i + '.data'), noise);
writeFileSync(path.join(site, 'index.html'), 'bench\n');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function status(pid, name) {
    const match = new RegExp('^' + name + ':\\s+(\\d+) kB', 'm').exec(readFileSync('/proc/' + pid + '/status', 'latin1'));
    return match ? Number(match[1]) : 0;
}

function ticks(pid) {
    const fields = readFileSync('/proc/' + pid + '/stat', 'latin1').split(') ')[1].split(' ');
    return Number(fields[11]) + Number(fields[12]);
}

function startServer(folder) {
    return new Promise((resolve, reject) => {
        const child = spawn(process.execPath, [path.join(folder, 'serve.js'), site, '0'], {
            env: { ...process.env, MAZE_SERVE_TIMEOUT_MS: '30000', MAZE_SERVE_MAX_CONNECTIONS: '64' },
            stdio: ['ignore', 'pipe', 'inherit'],
        });
        child.stdout.once('data', (chunk) => resolve({ child, port: Number(/:(\d+)\//.exec(String(chunk))[1]) }));
        child.on('error', reject);
    });
}

function request(port, method, i) {
    return method + ' /f' + (i % FILES) + '.data HTTP/1.1\r\nHost: 127.0.0.1:' + port + '\r\nAccept-Encoding: gzip\r\n\r\n';
}

const floods = {
    '40 gzip GETs gone at once': async (port) => {
        await Promise.all(Array.from({ length: 40 }, (_, i) => new Promise((resolve) => {
            const socket = net.connect(port, '127.0.0.1', () => socket.write(request(port, 'GET', i), () => socket.destroy()));
            socket.on('error', () => {});
            socket.on('close', resolve);
        })));
    },
    '60 sockets x 4 pipelined gzip GETs': async (port, sent) => {
        const sockets = Array.from({ length: 60 }, (_, s) => {
            const socket = net.connect(port, '127.0.0.1', () => {
                socket.write([0, 1, 2, 3].map((k) => request(port, 'GET', s * 4 + k)).join(''));
                socket.pause();
            });
            socket.on('error', () => {});
            return socket;
        });
        await sleep(500);
        sent();
        await sleep(9500);
        for (const socket of sockets) socket.destroy();
    },
};

// Milliseconds until a GET of the small page is answered whole, or null when it is not
// within 30 s.
function smallPage(port) {
    return new Promise((resolve) => {
        const started = performance.now();
        let answer = '';
        const socket = net.connect(port, '127.0.0.1', () =>
            socket.write('GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:' + port + '\r\nConnection: close\r\n\r\n'));
        const give = (ms) => { clearTimeout(timer); socket.destroy(); resolve(ms); };
        const timer = setTimeout(() => give(null), 30000);
        socket.on('data', (chunk) => {
            answer += chunk.toString('latin1');
            if (/^HTTP\/1\.1 200[^]*\r\n\r\nbench\n$/.test(answer)) give(performance.now() - started);
        });
        socket.on('error', () => give(null));
        socket.on('close', () => give(null));
    });
}

// Runs the flood, then waits until the server uses under a tenth of a processor for a second
// (at most 60 s), watching its memory; kills it past LIMIT_MIB.
async function measure(folder, flood) {
    const { child, port } = await startServer(folder);
    const pid = child.pid;
    const startTicks = ticks(pid);
    let killed = false;
    const watch = setInterval(() => {
        if (!killed && status(pid, 'VmRSS') > LIMIT_MIB * 1024) {
            killed = true;
            child.kill('SIGKILL');
        }
    }, 20);
    let peak = 0;
    let used = 0;
    let page = null;
    try {
        let asked = null;
        const sent = () => { asked = asked || smallPage(port); };
        await flood(port, sent);
        sent();
        page = await asked;
        let calm = 0;
        let last = ticks(pid);
        for (let waited = 0; !killed && calm < 4 && waited < 60000; waited += 250) {
            await sleep(250);
            const now = ticks(pid);
            calm = now - last <= 2 ? calm + 1 : 0;
            last = now;
        }
        if (!killed) {
            peak = status(pid, 'VmHWM');
            used = ticks(pid) - startTicks;
        }
    } catch (error) {
        if (!killed) throw error;
    } finally {
        clearInterval(watch);
        if (!killed) child.kill('SIGKILL');
    }
    const pageText = ', page ' + (page === null ? 'not answered' : page.toFixed(0) + ' ms');
    return killed ? { text: '> ' + LIMIT_MIB + ' MiB (killed)' + pageText, mib: LIMIT_MIB } :
        { text: (peak / 1024).toFixed(0) + ' MiB, ' + (used / 100).toFixed(1) + ' s cpu' + pageText, mib: peak / 1024 };
}

const rows = [];
for (const [name, flood] of Object.entries(floods)) {
    const figures = [];
    for (const [, , folder] of versions) figures.push(await measure(folder, flood));
    rows.push([name, figures[0].text, figures[1].text, (figures[0].mib / figures[1].mib).toFixed(1) + 'x']);
}
for (const folder of [site, ...scratch]) rmSync(folder, { recursive: true, force: true });
const header = ['flood', 'before (' + versions[0][1] + ')', 'after (' + versions[1][1] + ')', 'before/after'];
const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => r[i].length)));
for (const row of [header].concat(rows)) process.stdout.write(row.map((cell, i) => cell.padEnd(widths[i])).join('  ') + '\n');
