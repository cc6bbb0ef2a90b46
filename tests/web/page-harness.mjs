// page-harness.mjs - what the page's browser tests share: the built page
// served by web/server/serve.js on a free port of 127.0.0.1, one headless Chromium
// (Debian's, found on PATH) for all the cases of a file, the desktop
// program and maze-check run on the same mazes, and a watchdog per case.
//
// Usage:
//     import { useSiteAndBrowser, openPage, runDesktop } from './page-harness.mjs';
//     const setup = useSiteAndBrowser();           // the site and the browser of this file's cases
//     test('...', async () => {
//         const page = await openPage(setup.browser, setup.site.url + '?speed=16');
//     });
//
// The paths come from the environment ctest sets: MAZE_WEB_DIR (the built
// page), MAZE_EXECUTABLE, MAZE_CHECK, MAZE_GEN, MAZE_RUN_DIR (the tiles),
// MAZE_NO_DELAY (the preload that takes the desktop program's pauses out),
// MAZE_SOURCE_DIR.

import { spawn, execFile } from 'node:child_process';
import { before, after } from 'node:test';
import { mkdtempSync, cpSync, writeFileSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir, availableParallelism } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

// How many cases of one file run at once: two where there are processors
// to spare, one on a small machine. ctest runs about one browser test a
// processor, so two cases each put two pages on every processor: on 2 cores
// that starved them (a 16x walk took as long as the 1x one beside it, and a
// 30 s case ran out of time).
export const CASES_AT_ONCE = availableParallelism() > 4 ? 2 : 1;

export const env = {
    web: process.env.MAZE_WEB_DIR,
    program: process.env.MAZE_EXECUTABLE,
    check: process.env.MAZE_CHECK,
    gen: process.env.MAZE_GEN,
    runDir: process.env.MAZE_RUN_DIR,
    noDelay: process.env.MAZE_NO_DELAY,
    source: process.env.MAZE_SOURCE_DIR,
    chromium: process.env.MAZE_CHROMIUM || 'chromium',
};

for (const [key, value] of Object.entries(env)) {
    if (value === undefined || value === '') throw new Error('page tests: ' + key + ' is not set (run them through ctest)');
}

export function scratchFolder(label) {
    return mkdtempSync(path.join(tmpdir(), 'maze-page-' + label + '-'));
}

// The built page (or the folder `source`) copied into a scratch folder
// (with a mazes/ folder for ?maze=), served by web/server/serve.js on a free port.
export async function startSite(source = env.web) {
    const folder = scratchFolder('site');
    cpSync(source, folder, { recursive: true });
    mkdirSync(path.join(folder, 'mazes'));
    const server = spawn('node', [path.join(env.source, 'web/server/serve.js'), folder, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    const url = await new Promise((resolve, reject) => {
        let said = '';
        const timer = setTimeout(() => reject(new Error('serve.js did not start in 10 s: ' + said)), 10000);
        server.stdout.on('data', (chunk) => {
            said += chunk;
            const match = said.match(/ at (http:\/\/127\.0\.0\.1:\d+\/)\n/);
            if (match) {
                clearTimeout(timer);
                resolve(match[1]);
            }
        });
        server.stderr.on('data', (chunk) => {
            said += chunk;
        });
        server.on('exit', (code) => reject(new Error('serve.js ended with ' + code + ': ' + said)));
    });
    return {
        url,
        folder,
        addMaze(name, text) {
            writeFileSync(path.join(folder, 'mazes', name), text);
            return url + '?maze=mazes/' + encodeURIComponent(name);
        },
        stop() {
            server.kill('SIGTERM');
            rmSync(folder, { recursive: true, force: true });
        },
    };
}

export function launchBrowser() {
    // Starting Chromium beside a whole suite on 2 cores took up to about 20 s.
    return chromium.launch({ executablePath: findOnPath(env.chromium), headless: true, timeout: 120000 });
}

// The site (the built page, or the folder `source`) and the browser of one
// test file: started before its cases, stopped after them. The object's
// `site` and `browser` are set by the time a case runs.
export function useSiteAndBrowser(source) {
    const setup = { site: null, browser: null };
    before(async () => {
        setup.site = await startSite(source);
        setup.browser = await launchBrowser();
    });
    after(async () => {
        await setup.browser?.close();
        setup.site?.stop();
    });
    return setup;
}

function findOnPath(name) {
    if (name.includes('/')) return name;
    for (const dir of (process.env.PATH || '').split(':')) {
        const candidate = path.join(dir, name);
        try {
            readFileSync(candidate, { flag: 'r' });
            return candidate;
        } catch (error) {
            // not here
        }
    }
    throw new Error('page tests: ' + name + ' is not on PATH');
}

// A page in a context of its own, with every console error and page error
// collected in page.problems.
export async function openPage(browser, url, options = {}) {
    const context = await browser.newContext(Object.assign({ viewport: { width: 1280, height: 900 } }, options));
    const page = await context.newPage();
    page.problems = [];
    page.on('console', (message) => {
        if (message.type() === 'error') page.problems.push('console: ' + message.text());
    });
    page.on('pageerror', (error) => page.problems.push('page error: ' + error.message));
    // A navigation or a wait on the page beside the whole suite on 2 cores
    // took over 20 s: every wait without a budget of its own gets 120 s.
    page.setDefaultTimeout(120000);
    if (url !== null) await page.goto(url);
    return page;
}

export function text(page, id) {
    return page.locator('#' + id).textContent();
}

// Waits until the walk has ended: #status holds the exit status. The default
// is five times the slowest case measured on 2 cores beside 4 busy loops.
export async function waitForEnd(page, seconds = 70) {
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', null,
        { timeout: seconds * 1000 });
    await page.waitForFunction(() => document.body.dataset.state === 'finished', null, { timeout: 10000 });
}

function run(program, args, options) {
    return new Promise((resolve) => {
        const child = execFile(program, args,
            Object.assign({ encoding: 'latin1', maxBuffer: 256 << 20, timeout: 60000 }, options),
            (error, stdout, stderr) => resolve({ status: error ? (error.code ?? 1) : 0, stdout, stderr,
                signal: error ? error.signal : null }));
        // No input: the key wait after an index error returns at once.
        child.stdin.end();
    });
}

// The desktop program on the maze text, its pauses taken out: { status, stdout, stderr }.
export async function runDesktop(mazeText) {
    const folder = scratchFolder('desktop');
    for (const tile of ['Start.bmp', 'Finish.bmp', 'Wall.bmp', 'Empty.bmp', 'Navigator.bmp']) {
        cpSync(path.join(env.runDir, tile), path.join(folder, tile));
    }
    writeFileSync(path.join(folder, 'maze2.txt'), Buffer.from(mazeText, 'latin1'));
    const result = await run(env.program, [], {
        cwd: folder,
        env: Object.assign({}, process.env, { SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', LD_PRELOAD: env.noDelay }),
    });
    rmSync(folder, { recursive: true, force: true });
    return result;
}

// maze-check on the maze text saved as `name` in a folder of its own.
export async function runMazeCheck(mazeText, name) {
    const folder = scratchFolder('check');
    writeFileSync(path.join(folder, name), Buffer.from(mazeText, 'latin1'));
    const result = await run(env.check, [name], { cwd: folder });
    rmSync(folder, { recursive: true, force: true });
    return result;
}

export async function runMazeGen(args) {
    const result = await run(env.gen, args, {});
    if (result.status !== 0) throw new Error('maze-gen ' + args.join(' ') + ': ' + result.stderr);
    return result.stdout;
}

export function shippedMaze() {
    return readFileSync(path.join(env.source, 'assets/maze2.txt'), 'latin1');
}

// Walks the trace's "pos x:R, pos y:C" records.
export function tracedCells(trace) {
    return [...trace.matchAll(/pos x:(-?\d+), pos y:(-?\d+)/g)].map((m) => [Number(m[1]), Number(m[2])]);
}
