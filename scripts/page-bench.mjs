// page-bench.mjs - the web page's figures at the sizes and durations users
// reach, measured side by side in one run (a report, not a test: nothing
// here asserts a time):
//   - pace: steps a second "as fast as it draws" against the desktop
//     program with its pauses skipped, on the same 200 by 200 braided maze
//     (seed 1, braid 50) and the same 4096 by 4096 perfect maze (seed 7);
//   - memory after 1 and after 10 runs of the 4096 by 4096 maze, after a
//     forced collection: heap and buffers (CDP Runtime.getHeapUsage) plus
//     the wasm memories still reachable;
//   - time from navigation until a click on Pause holds the walk, at
//     localhost and at 1.6 Mbit/s with 150 ms round trips (CDP network
//     emulation), the median of five fresh pages each;
//   - bytes downloaded, as the server sends them (gzip) and raw;
//   - the longest main-thread task while the 4096 by 4096 maze is read,
//     predicted and started (a PerformanceObserver of long tasks).
//
// Usage: make test-normal (or build the page, maze, maze-gen and the
// no-delay preload), then
//     node scripts/page-bench.mjs [build folder]      (default: build)
// About two minutes. The machine's load moves every figure: the pace
// figures are taken one right after the other for that reason.

import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const build = path.resolve(process.argv[2] || path.join(root, 'build'));
const run = path.join(build, 'run');
const preload = path.join(build, 'tests/web/libmaze_no_delay.so');
const MB = 1024 * 1024;
// How long each pace is timed on the 4096 by 4096 maze (its walk takes days).
const LARGE_SECONDS = 10;

const site = mkdtempSync(path.join(tmpdir(), 'maze-bench-'));
cpSync(path.join(build, 'page'), site, { recursive: true });
mkdirSync(path.join(site, 'mazes'));
const gen = (args) => execFileSync(path.join(run, 'maze-gen'), args, { encoding: 'latin1', maxBuffer: 64 * MB });
const braided = gen(['--rows', '200', '--cols', '200', '--braid', '50', '--seed', '1']);
const large = gen(['--rows', '4096', '--cols', '4096', '--seed', '7']);
// .maze: the server sends it as it is (it would gzip a .txt first).
writeFileSync(path.join(site, 'mazes/braided.maze'), braided, 'latin1');
writeFileSync(path.join(site, 'mazes/large.maze'), large, 'latin1');
const largeFile = path.join(site, 'mazes/large.maze');

// ---- The desktop program, pauses skipped ----------------------------------------

// Steps a second from its first picture on, until it ends or `seconds` pass.
function desktopPace(text, seconds) {
    const folder = mkdtempSync(path.join(tmpdir(), 'maze-bench-desktop-'));
    for (const tile of ['Start.bmp', 'Finish.bmp', 'Wall.bmp', 'Empty.bmp', 'Navigator.bmp']) {
        cpSync(path.join(run, tile), path.join(folder, tile));
    }
    writeFileSync(path.join(folder, 'maze2.txt'), text, 'latin1');
    return new Promise((resolve) => {
        const child = spawn(path.join(run, 'maze'), [], { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'],
            env: Object.assign({}, process.env, { SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', LD_PRELOAD: preload }) });
        let first = 0;
        let steps = 0;
        let tail = '';
        child.stderr.setEncoding('latin1');
        child.stderr.on('data', (chunk) => {
            if (first === 0) first = performance.now();
            const both = tail + chunk;
            steps += (both.match(/pos x:/g) || []).length - (tail.match(/pos x:/g) || []).length;
            tail = both.slice(-16);
        });
        const timer = setTimeout(() => child.kill('SIGKILL'), seconds * 1000);
        child.on('exit', () => {
            clearTimeout(timer);
            rmSync(folder, { recursive: true, force: true });
            resolve({ steps, rate: steps / ((performance.now() - first) / 1000) });
        });
    });
}

// ---- The page ---------------------------------------------------------------------

const server = spawn('node', [path.join(root, 'web/server/serve.js'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
        said += chunk;
        const match = said.match(/ at (http:\/\/127\.0\.0\.1:\d+\/)\n/);
        if (match) resolve(match[1]);
    });
});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true });

// Steps a second as fast as it draws, from the first step (or, `settle`d,
// once the work beside the walk is done) until the walk ends or `seconds`
// pass; and how long Pause then takes to hold it.
async function pagePace(maze, seconds, settle = false) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url + '?maze=mazes/' + maze + '&speed=max');
    await page.waitForFunction(() => document.body.dataset.state === 'walking', null, { timeout: 120000, polling: 5 });
    if (settle) {
        // The steady pace: once the prediction and the route the page works
        // out beside the walk are done.
        await page.waitForFunction(() => !document.getElementById('prediction').textContent.includes('Working it out') &&
            window.mazePage.record().instances <= 1, null, { timeout: 120000, polling: 100 });
        await page.waitForTimeout(1000);
    }
    const count = () => page.evaluate(() => Number(document.getElementById('step-count').textContent));
    const t0 = Date.now();
    const s0 = await count();
    const ended = await page.waitForFunction(() => document.body.dataset.state === 'finished', null,
        { timeout: seconds * 1000, polling: 5 }).then(() => true, () => false);
    const s1 = await count();
    const rate = (s1 - s0) / ((Date.now() - t0) / 1000);
    let pause = 'the walk ended';
    if (!ended) {
        const asked = Date.now();
        await page.click('#pause');
        await page.waitForFunction(() => document.body.dataset.state === 'paused', null, { polling: 1 });
        pause = 'Pause held it in ' + (Date.now() - asked) + ' ms';
    }
    await context.close();
    return { rate, steps: s1 - s0, pause };
}

// Memory after a forced collection, as the memory test measures it.
async function memoryNow(page, cdp) {
    for (let i = 0; i < 3; i++) await cdp.send('HeapProfiler.collectGarbage');
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
    await cdp.send('HeapProfiler.collectGarbage');
    const usage = await cdp.send('Runtime.getHeapUsage');
    const wasm = await page.evaluate(() => window.mazePage.wasmMemories());
    return { heap: usage.usedSize + usage.backingStorageSize, wasm: wasm.bytes, total: usage.usedSize +
        usage.backingStorageSize + wasm.bytes };
}

async function memoryOverRuns(runs) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url + '?paused=1&speed=max&maze=mazes/large.maze');
    const cdp = await context.newCDPSession(page);
    const held = (n) => page.waitForFunction((n) => window.mazePage.record().instances >= 1 &&
        document.body.dataset.state === 'paused' && window.benchRuns >= n &&
        !document.getElementById('prediction').textContent.includes('Working it out'), n, { timeout: 120000 });
    await page.evaluate(() => {
        window.benchRuns = 1;
        new MutationObserver(() => {
            if (document.body.dataset.state === 'loading') window.benchRuns++;
        }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    });
    await held(1);
    const figures = [await memoryNow(page, cdp)];
    for (let i = 2; i <= runs; i++) {
        await page.click('#restart');
        await held(i);
        figures.push(await memoryNow(page, cdp));
    }
    await context.close();
    return figures;
}

// Time from navigation until a click on Pause holds the walk; the click is
// made as soon as the button can take it.
async function timeToPause(conditions) {
    const times = [];
    let bytes = 0;
    for (let i = 0; i < 5; ++i) {
        const context = await browser.newContext();
        const page = await context.newPage();
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
        let loaded = 0;
        cdp.on('Network.loadingFinished', (event) => {
            loaded += event.encodedDataLength;
        });
        if (conditions) await cdp.send('Network.emulateNetworkConditions', conditions);
        await page.goto(url, { waitUntil: 'commit' });
        await page.click('#pause', { timeout: 60000 });
        await page.waitForFunction(() => document.body.dataset.state === 'paused', null, { timeout: 60000, polling: 5 });
        times.push(await page.evaluate(() => performance.now()));
        await page.waitForLoadState('networkidle');
        bytes = loaded;
        await context.close();
    }
    times.sort((a, b) => a - b);
    return { median: times[2], all: times, bytes };
}

// The longest task on the main thread from choosing the 4096 by 4096 file
// until its walk has started and its prediction is shown.
async function longestTaskWhileLoading() {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(() => {
        window.benchTasks = [];
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) window.benchTasks.push([entry.startTime, entry.duration]);
        }).observe({ type: 'longtask', buffered: true });
    });
    await page.goto(url + '?speed=max');
    await page.waitForFunction(() => document.body.dataset.state === 'walking' || document.body.dataset.state ===
        'waiting', null, { timeout: 60000 });
    const chosen = await page.evaluate(() => performance.now());
    await page.setInputFiles('#maze-file', largeFile);
    await page.waitForFunction(() => document.getElementById('maze-name').textContent === 'large.maze' &&
        document.body.dataset.state === 'walking' &&
        !document.getElementById('prediction').textContent.includes('Working it out'), null, { timeout: 120000 });
    const tasks = (await page.evaluate(() => window.benchTasks)).filter(([start]) => start >= chosen - 50);
    await context.close();
    tasks.sort((a, b) => b[1] - a[1]);
    return { longest: tasks.length > 0 ? tasks[0][1] : 0, over100: tasks.filter(([, d]) => d > 100).length,
        count: tasks.length, top: tasks.slice(0, 4).map(([, d]) => d.toFixed(0)).join(', ') };
}

try {
    // ---- Bytes ----------------------------------------------------------------------
    let raw = 0;
    let packed = 0;
    const files = readdirSync(path.join(build, 'page'));
    for (const file of files) {
        const bytes = readFileSync(path.join(build, 'page', file));
        raw += bytes.length;
        packed += gzipSync(bytes, { level: 9 }).length;
    }
    // ---- Pace, side by side ------------------------------------------------------------
    const smallDesktop = await desktopPace(braided, 60);
    const smallPage = await pagePace('braided.maze', 60);
    const largeDesktop = await desktopPace(large, LARGE_SECONDS);
    const largePage = await pagePace('large.maze', LARGE_SECONDS, true);
    // ---- Memory, load, long tasks ----------------------------------------------------------
    const memory = await memoryOverRuns(10);
    const local = await timeToPause(null);
    const slow = await timeToPause({ offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
        uploadThroughput: 1.6e6 / 8 });
    const tasks = await longestTaskWhileLoading();

    const ratio = (a, b) => (a / b).toFixed(2);
    console.log('pace, steps a second as fast as it draws (desktop: pauses skipped):');
    console.log('  200 by 200 braided (seed 1, braid 50): page ' + smallPage.rate.toFixed(0) + ', desktop ' +
        smallDesktop.rate.toFixed(0) + ' (' + ratio(smallPage.rate, smallDesktop.rate) + ' of the desktop; ' +
        smallPage.steps + ' steps; ' + smallPage.pause + ')');
    console.log('  4096 by 4096 perfect (seed 7), ' + LARGE_SECONDS + ' s each: page ' + largePage.rate.toFixed(1) +
        ' once its prediction and route are done, desktop ' + largeDesktop.rate.toFixed(1) + ' (' +
        ratio(largePage.rate, largeDesktop.rate) +
        ' of the desktop; ' + largePage.pause + ')');
    const mb = (m) => (m.total / MB).toFixed(0) + ' MB (heap and buffers ' + (m.heap / MB).toFixed(0) + ', wasm ' +
        (m.wasm / MB).toFixed(0) + ')';
    console.log('memory after a forced collection, 4096 by 4096: after run 1 ' + mb(memory[0]) + ', after run 10 ' +
        mb(memory[9]) + '; growth from run 2 to run 10 ' + ((memory[9].total - memory[1].total) / MB).toFixed(0) +
        ' MB');
    console.log('navigation until a click on Pause holds the walk (median of 5): localhost ' + local.median.toFixed(0) +
        ' ms, 1.6 Mbit/s with 150 ms round trips ' + slow.median.toFixed(0) + ' ms (' +
        slow.all.map((t) => t.toFixed(0)).join(', ') + ')');
    console.log('bytes downloaded: ' + (local.bytes / 1024).toFixed(1) + ' KB as the server sends them; the page\'s ' +
        files.length + ' files ' + (raw / 1024).toFixed(1) + ' KB raw, ' + (packed / 1024).toFixed(1) + ' KB gzip -9');
    console.log('longest main-thread task while the 4096 by 4096 file is read, predicted and started: ' +
        tasks.longest.toFixed(0) + ' ms (' + tasks.over100 + ' of ' + tasks.count + ' long tasks over 100 ms; the longest: ' +
        tasks.top + ' ms)');
} finally {
    await browser.close();
    server.kill('SIGTERM');
    rmSync(site, { recursive: true, force: true });
}
