// page-bench.mjs - the web page's load and speed figures, measured side by
// side in one run (a report, not a test; nothing here asserts a time):
//   - time from navigation until the controls answer (a click on Pause
//     turns it into Resume), the median of five fresh pages;
//   - bytes the page downloads, raw and gzip -9 compressed;
//   - steps a second "as fast as it draws" on a 200 by 200 braided maze,
//     beside the desktop program with its pauses skipped on the same maze,
//     and how long the page takes to answer Pause meanwhile.
//
// Usage: make test-normal (or build the page, maze, maze-gen and the
// no-delay preload), then
//     node scripts/page-bench.mjs [build folder]      (default: build)

import { spawn, spawnSync, execFileSync } from 'node:child_process';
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

const site = mkdtempSync(path.join(tmpdir(), 'maze-bench-'));
cpSync(path.join(build, 'page'), site, { recursive: true });
mkdirSync(path.join(site, 'mazes'));
const maze = execFileSync(path.join(run, 'maze-gen'), ['--rows', '200', '--cols', '200', '--braid', '50'], { encoding: 'latin1' });
writeFileSync(path.join(site, 'mazes/braided.txt'), maze, 'latin1');

// ---- Bytes ------------------------------------------------------------------
let raw = 0;
let packed = 0;
const files = readdirSync(path.join(build, 'page'));
for (const file of files) {
    const bytes = readFileSync(path.join(build, 'page', file));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
    console.log('  ' + file.padEnd(14) + String(bytes.length).padStart(8) + ' bytes, ' +
        String(gzipSync(bytes, { level: 9 }).length).padStart(7) + ' gzip -9');
}
console.log('page: ' + files.length + ' files, ' + (raw / 1024).toFixed(1) + ' KB, ' + (packed / 1024).toFixed(1) +
    ' KB compressed');

// ---- The desktop program, pauses skipped ----------------------------------------
const desk = mkdtempSync(path.join(tmpdir(), 'maze-bench-desktop-'));
for (const tile of ['Start.bmp', 'Finish.bmp', 'Wall.bmp', 'Empty.bmp', 'Navigator.bmp']) cpSync(path.join(run, tile), path.join(desk, tile));
writeFileSync(path.join(desk, 'maze2.txt'), maze, 'latin1');
const started = process.hrtime.bigint();
const desktopRun = spawnSync(path.join(run, 'maze'), [], { cwd: desk, encoding: 'latin1', stdio: ['ignore', 'ignore', 'pipe'],
    maxBuffer: 1 << 30, env: Object.assign({}, process.env, { SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy',
        LD_PRELOAD: preload }) });
const desktopSeconds = Number(process.hrtime.bigint() - started) / 1e9;
const trace = desktopRun.stderr;
rmSync(desk, { recursive: true, force: true });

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
try {
    const answers = [];
    for (let i = 0; i < 5; ++i) {
        const context = await browser.newContext();
        const page = await context.newPage();
        await page.goto(url, { waitUntil: 'commit' });
        await page.click('#pause');
        await page.waitForFunction(() => document.getElementById('pause').textContent === 'Resume');
        answers.push(await page.evaluate(() => performance.now()));
        await context.close();
    }
    answers.sort((a, b) => a - b);
    console.log('controls answer ' + answers[2].toFixed(0) + ' ms after navigation (median of 5: ' +
        answers.map((a) => a.toFixed(0)).join(', ') + ')');

    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url + '?maze=mazes/braided.txt&speed=max');
    await page.waitForFunction(() => document.body.dataset.state === 'walking', null, { timeout: 30000 });
    const count = () => page.evaluate(() => window.mazePage.record().stepsDone);
    const t0 = Date.now();
    const s0 = await count();
    // Two seconds of walking (these walks take 7,000 to 18,000 steps), or
    // less when the walk ends first.
    const ended = await page.waitForFunction(() => document.body.dataset.state === 'finished', null, { timeout: 2000 })
        .then(() => true, () => false);
    const steps = (trace.match(/pos x:/g) || []).length;
    const desktopRate = steps / desktopSeconds;
    let pageRate;
    let pauseWords;
    if (ended) {
        pageRate = ((await count()) - s0) / ((Date.now() - t0) / 1000);
        pauseWords = 'Pause not timed: the walk ended within the two seconds';
    } else {
        // Pause while it runs flat out: how long until the page says so.
        const box = await page.locator('#pause').boundingBox();
        const asked = Date.now();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        const answered = Date.now() - asked;
        const s1 = await count();
        pageRate = (s1 - s0) / ((asked - t0) / 1000);
        pauseWords = 'Pause answered in ' + answered + ' ms';
    }
    console.log('200 by 200, braid 50: ' + steps + ' steps; desktop (no pauses) ' + desktopRate.toFixed(0) +
        ' steps/s; page as fast as it draws ' + pageRate.toFixed(0) + ' steps/s (' + (pageRate / desktopRate).toFixed(2) +
        ' of the desktop); ' + pauseWords);
    await context.close();
} finally {
    await browser.close();
    server.kill('SIGTERM');
    rmSync(site, { recursive: true, force: true });
}
