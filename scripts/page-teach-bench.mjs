// page-teach-bench.mjs - the figures of the page's timeline and of its
// explanations, measured side by side in one run (a report, not a test;
// nothing here asserts a time), on a 200 by 200 braided maze:
//   - opening at step 10,000 (?step=10000: a fresh instance at full speed
//     to that step, held there), and stepping back 100 steps on the timeline
//     from step 10,100 (the same, to step 10,000), each the median of three;
//   - steps a second "as fast as it draws" with the narration and the stack
//     shown beside hidden, three runs each, taken in turns.
//
// Usage: make test-normal (or build the page and maze-gen), then
//     node scripts/page-teach-bench.mjs [build folder] [jumps|pace]   (default: build, both)

import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const build = path.resolve(process.argv[2] || path.join(root, 'build'));
const run = path.join(build, 'run');
const only = process.argv[3] || '';

const site = mkdtempSync(path.join(tmpdir(), 'maze-teach-bench-'));
cpSync(path.join(build, 'page'), site, { recursive: true });
mkdirSync(path.join(site, 'mazes'));
// Seed 1: a walk of 12,105 steps.
const maze = execFileSync(path.join(run, 'maze-gen'), ['--rows', '200', '--cols', '200', '--braid', '50', '--seed', '1'],
    { encoding: 'latin1' });
writeFileSync(path.join(site, 'mazes/braided.txt'), maze, 'latin1');

const server = spawn('node', [path.join(root, 'web/server/serve.js'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
        said += chunk;
        const match = said.match(/ at (http:\/\/127\.0\.0\.1:\d+\/)\n/);
        if (match) resolve(match[1]);
    });
});
const address = url + '?maze=mazes/braided.txt';

function pausedAt(page, n) {
    return page.waitForFunction((k) => document.body.dataset.state === 'paused' &&
        document.getElementById('step-count').textContent === String(k), n, { timeout: 300000, polling: 10 });
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true });
try {
    const opens = [];
    const backs = [];
    for (let i = 0; i < (only === 'pace' ? 0 : 3); ++i) {
        const context = await browser.newContext();
        const page = await context.newPage();
        // From the program's first start (the page loaded, the maze known) to the picture of step 10,000.
        await page.goto(address + '&step=10000&speed=1');
        await page.waitForFunction(() => document.body.dataset.state !== 'loading', null, { timeout: 60000, polling: 5 });
        const opened = await page.evaluate(() => performance.now());
        await pausedAt(page, 10000);
        opens.push((await page.evaluate(() => performance.now())) - opened);
        await context.close();
        // Opened at 10,100, then back 100 on the timeline: a fresh instance to 10,000.
        const context2 = await browser.newContext();
        const page2 = await context2.newPage();
        await page2.goto(address + '&step=10100&speed=1');
        await pausedAt(page2, 10100);
        const asked = Date.now();
        await page2.locator('#timeline').fill('10000');
        await pausedAt(page2, 10000);
        backs.push(Date.now() - asked);
        await context2.close();
    }
    if (only !== 'pace') console.log('200 by 200, braid 50, seed 1 (12,105 steps): open at step 10,000 ' + median(opens).toFixed(0) +
        ' ms (' + opens.map((t) => t.toFixed(0)).join(', ') + '); back 100 steps from 10,100 ' + median(backs) +
        ' ms (' + backs.join(', ') + ')');

    const rates = { shown: [], hidden: [] };
    for (let i = 0; i < (only === 'jumps' ? 0 : 3); ++i) {
        for (const [kind, query] of [['shown', '&narration=1&stack=1'], ['hidden', '&narration=0&stack=0']]) {
            const context = await browser.newContext();
            const page = await context.newPage();
            await page.goto(address + '&speed=max' + query);
            await page.waitForFunction(() => document.body.dataset.state === 'walking', null, { timeout: 60000 });
            const count = () => page.evaluate(() => window.mazePage.record().stepsDone);
            const s0 = await count();
            const t0 = Date.now();
            await page.waitForTimeout(2000);
            rates[kind].push(((await count()) - s0) / ((Date.now() - t0) / 1000));
            await context.close();
        }
    }
    const shown = median(rates.shown);
    const hidden = median(rates.hidden);
    if (only !== 'jumps') console.log('as fast as it draws: narration and stack shown ' + shown.toFixed(0) + ' steps/s (' +
        rates.shown.map((r) => r.toFixed(0)).join(', ') + '), hidden ' + hidden.toFixed(0) + ' steps/s (' +
        rates.hidden.map((r) => r.toFixed(0)).join(', ') + '): showing them costs ' +
        ((1 - shown / hidden) * 100).toFixed(1) + ' %');
} finally {
    await browser.close();
    server.kill('SIGTERM');
    rmSync(site, { recursive: true, force: true });
}
