// The page's memory over ten runs of the largest maze: every Run again
// replaces the run, and the replaced one (its program instance, its wasm
// memory, its buffers) must go. Measured after a forced collection (CDP
// HeapProfiler.collectGarbage): the renderer's JavaScript heap and the
// array buffers it holds (CDP Runtime.getHeapUsage: the overview's pictures
// and records are buffers), plus the wasm memories still reachable (the
// page's own weak count; V8 counts them in neither).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { useSiteAndBrowser, openPage, runMazeGen, scratchFolder } from './page-harness.mjs';

const setup = useSiteAndBrowser();
const RUNS = 10;
const MB = 1024 * 1024;
let mazeFile = null;
let folder = null;

before(async () => {
    folder = scratchFolder('memory');
    mazeFile = path.join(folder, 'perfect-4096.maze');
    writeFileSync(mazeFile, await runMazeGen(['--rows', '4096', '--cols', '4096', '--seed', '7']), 'latin1');
});

after(() => rmSync(folder, { recursive: true, force: true }));

// Memory after a forced collection: { heap, wasm, instances }.
async function measure(page, cdp) {
    for (let i = 0; i < 3; i++) await cdp.send('HeapProfiler.collectGarbage');
    // WeakRefs are cleared at the end of the task that saw a collection.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
    await cdp.send('HeapProfiler.collectGarbage');
    const usage = await cdp.send('Runtime.getHeapUsage');
    const heap = usage.usedSize + usage.backingStorageSize;
    const { bytes, count } = await page.evaluate(() => window.mazePage.wasmMemories());
    const instances = await page.evaluate(() => window.mazePage.record().instances);
    return { heap, wasm: bytes, memories: count, instances, total: heap + bytes };
}

// Held at the start of a run of the maze, its prediction shown.
async function waitForRun(page, runs) {
    await page.waitForFunction((n) => window.pageRuns >= n && document.body.dataset.state === 'paused' &&
        !document.getElementById('prediction').textContent.includes('Working it out'), runs, { timeout: 120000 });
}

test('ten runs of the 4096 by 4096 maze in a row keep memory flat', { timeout: 540000 }, async () => {
    const page = await openPage(setup.browser, null);
    // Counts the runs the page starts (each says "Loading." once).
    await page.addInitScript(() => {
        window.pageRuns = 0;
        new MutationObserver(() => {
            if (document.body.dataset.state === 'loading') window.pageRuns++;
        }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-state'] });
    });
    await page.goto(setup.site.url + '?paused=1&speed=max');
    const cdp = await page.context().newCDPSession(page);
    await page.waitForFunction(() => document.body.dataset.state === 'paused', null, { timeout: 60000 });
    const before = await measure(page, cdp);
    const start = await page.evaluate(() => window.pageRuns);
    await page.setInputFiles('#maze-file', mazeFile);
    await waitForRun(page, start + 1);
    const runs = [await measure(page, cdp)];
    for (let run = 2; run <= RUNS; run++) {
        await page.click('#restart');
        await waitForRun(page, start + run);
        runs.push(await measure(page, cdp));
    }
    const figures = runs.map((m, i) => 'run ' + (i + 1) + ': ' + (m.total / MB).toFixed(0) + ' MB (heap and buffers ' +
        (m.heap / MB).toFixed(0) + ', wasm ' + (m.wasm / MB).toFixed(0) + ' in ' + m.memories + ', ' + m.instances +
        ' instances)').join('\n');
    const oneRun = runs[0].total - before.total;
    const growth = runs[RUNS - 1].total - runs[1].total;
    assert.ok(oneRun > 16 * MB, 'one run of the maze costs memory: ' + (oneRun / MB).toFixed(0) + ' MB\n' + figures);
    assert.ok(growth <= oneRun, 'from run 2 to run ' + RUNS + ' memory grew ' + (growth / MB).toFixed(0) +
        ' MB, more than one run\'s ' + (oneRun / MB).toFixed(0) + ' MB:\n' + figures);
    // Work a run starts may still be going on when the next run starts (a
    // route on the largest maze takes seconds); once it is done, only the
    // current run's instance is alive.
    await page.waitForFunction(() => window.mazePage.record().instances <= 1, null, { timeout: 120000 })
        .catch(async () => assert.fail('instances alive after the runs: ' +
            (await page.evaluate(() => window.mazePage.record().instances)) + '\n' + figures));
    if (process.env.MAZE_TEST_TIMES) console.error('before: ' + (before.total / MB).toFixed(0) + ' MB\n' + figures);
    assert.deepEqual(page.problems, []);
    await page.context().close();
});
