// The prediction is maze-check's, computed in the page before the walk
// starts: for each file of the table, #prediction-report holds exactly what
// the desktop maze-check prints for the same file under the same name, and
// #prediction says it in sentences, with the time at the chosen speed.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage, text, runMazeCheck, shippedMaze, CASES_AT_ONCE }
    from './page-harness.mjs';

const setup = useSiteAndBrowser();

const TABLE = [
    ['shipped.txt', shippedMaze()],
    ['loop.txt', '5 6\n***s**\n*    *\n* ** *\n*    *\n******\n'],
    ['no-finish.txt', '3 5\n*s***\n*   *\n*****\n'],
    ['no-rows.txt', '0 5\n'],
    ['past-last-column.txt', '2 5\n***s*\n*** **\n'],
    ['huge.txt', '100000 100000\n'],
    ['negative.txt', '-2 7\n'],
    ['empty.txt', ''],
    ['unset-cells.txt', '3 6\n***s**\n*  x f\n******\n'],
];

async function prediction(page) {
    await page.waitForFunction(() => document.getElementById('prediction-report').textContent !== '');
    return { report: await text(page, 'prediction-report'), sentences: await text(page, 'prediction') };
}

// Two cases at a time, each in a context of its own: much of their time is
// the page's own pauses and loads, which leave the machine idle.
describe('page_predict', { concurrency: CASES_AT_ONCE }, () => {
    test('the page\'s prediction is maze-check\'s report on the same file', { timeout: 165000, concurrency: true },
        async (t) => {
            await Promise.all(TABLE.map(([name, maze]) => t.test(name, async () => {
                const page = await openPage(setup.browser, setup.site.addMaze(name, maze) + '&paused=1');
                const desktop = await runMazeCheck(maze, name);
                assert.match(desktop.stdout, /^maze file: /);
                const shown = await prediction(page);
                assert.equal(shown.report, desktop.stdout);
                // Shown before the walk's first step.
                assert.equal(await text(page, 'step-count'), '0');
                await page.context().close();
            })));
        });

    test('the sentences tell the end, the steps, the time at the chosen speed and the loop rule', { timeout: 60000 },
        async () => {
            const url = setup.site.addMaze('loop.txt', TABLE[1][1]);
            const page = await openPage(setup.browser, url + '&paused=1');
            const at1x = (await prediction(page)).sentences;
            assert.match(at1x, /The walk will try every way without reaching a finish: 12 steps\./);
            assert.match(at1x, /It takes about 3\.8 s at 1x\./);
            assert.match(at1x, /The loop rule is needed: it switches on at step 13\./);
            await page.locator('#speed').selectOption('4');
            // 2 s and 12 steps of 150 ms at a quarter, and what is not pause as it is.
            await page.waitForFunction(() => /at 4x/.test(document.getElementById('prediction').textContent));
            assert.match(await text(page, 'prediction'), /It takes about 1\.0 s at 4x \(3\.8 s at 1x\)\./);
            await page.context().close();

            const shipped = await openPage(setup.browser, setup.site.url + '?paused=1');
            assert.match((await prediction(shipped)).sentences,
                /The walk will reach the finish at row 29, column 23 after 201 steps\..*The loop rule is not needed/);
            await shipped.context().close();
        });
});
