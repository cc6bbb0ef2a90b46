// The controls with real clicks and keys: a page started paused holds the
// walk before its first step; One step (button or right arrow) lets exactly
// one step finish, one trace line "pos x:.."; Pause holds the step count
// for more than a second; Resume goes on; the speed list and + / - keys
// change the pace; Run again starts over in a fresh instance.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage, text, waitForEnd, runDesktop, tracedCells, shippedMaze, CASES_AT_ONCE }
    from './page-harness.mjs';

const setup = useSiteAndBrowser();

async function counts(page) {
    const trace = await text(page, 'trace');
    return { steps: Number(await text(page, 'step-count')), lines: tracedCells(trace).length, trace };
}

// Waits until the page shows `state` (its data-state) and the status bar has caught up.
async function waitForState(page, state) {
    await page.waitForFunction((s) => document.body.dataset.state === s, state);
    await page.waitForTimeout(50);
}

// Two cases at a time, each in a context of its own: much of their time is
// the program's own pauses and the waits that show nothing more happens,
// which leave the machine idle.
describe('page_controls', { concurrency: CASES_AT_ONCE }, () => {
    test('paused start, one step at a time, pause, resume and run again', { timeout: 80000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?paused=1&speed=4');
        await waitForState(page, 'paused');
        assert.equal(await text(page, 'state'), 'Paused at step 0');
        assert.equal(await text(page, 'pause'), 'Resume');
        await page.waitForTimeout(1200);
        assert.deepEqual(await counts(page), { steps: 0, lines: 0, trace: '' }, 'the walk moved while paused at the start');

        // One step, by key and by button: one trace line each, and the count with it.
        const cells = tracedCells((await runDesktop(shippedMaze())).stderr);
        await page.keyboard.press('ArrowRight');
        await page.waitForFunction(() => document.getElementById('step-count').textContent === '1');
        await page.getByRole('button', { name: 'One step' }).click();
        await page.waitForFunction(() => document.getElementById('step-count').textContent === '2');
        await page.waitForTimeout(600);
        let now = await counts(page);
        assert.equal(now.steps, 2);
        assert.equal(now.lines, 2, 'one step should add exactly one trace line each time');
        assert.deepEqual(tracedCells(now.trace), cells.slice(0, 2));
        assert.equal(await text(page, 'state'), 'Paused at step 2');
        assert.equal(await text(page, 'cell'), 'row ' + cells[2][0] + ', column ' + cells[2][1],
            'the navigator stands on the next cell, drawn and not yet traced');

        // Resume with the space key: the walk goes on at 4x.
        await page.evaluate(() => document.activeElement.blur());
        await page.keyboard.press(' ');
        await waitForState(page, 'walking');
        await page.waitForFunction(() => Number(document.getElementById('step-count').textContent) >= 8);

        // Pause with the button: the count holds for more than a second.
        await page.getByRole('button', { name: 'Pause' }).click();
        await waitForState(page, 'paused');
        const held = await counts(page);
        await page.waitForTimeout(1200);
        assert.deepEqual(await counts(page), held, 'the walk moved while paused');
        assert.equal(await text(page, 'state'), 'Paused at step ' + held.steps);
        assert.deepEqual(tracedCells(held.trace), cells.slice(0, held.steps));

        // Speed: + goes up a step, - down, the list shows the factor.
        await page.evaluate(() => document.activeElement.blur());
        await page.keyboard.press('+');
        assert.equal(await page.locator('#speed').inputValue(), '16');
        await page.keyboard.press('-');
        await page.keyboard.press('-');
        assert.equal(await page.locator('#speed').inputValue(), '2');
        await page.locator('#speed').selectOption('max');

        // Resume to the end, then run again: it starts over.
        await page.getByRole('button', { name: 'Resume' }).click();
        await waitForEnd(page);
        assert.equal(await text(page, 'verdict'), 'Reached the finish at row 29, column 23 after 201 steps');
        // At 16x the new run lasts about 2 s, long enough to be seen starting
        // over: at the fastest speed it may end before the next look.
        await page.locator('#speed').selectOption('16');
        // ?paused=1 ticked "Start each run paused": untick it, or the new run holds too.
        assert.equal(await page.locator('#start-paused').isChecked(), true);
        await page.getByLabel('Start each run paused').uncheck();
        await page.getByRole('button', { name: 'Run again' }).click();
        await page.waitForFunction(() => document.getElementById('status').textContent === '');
        assert.equal(await text(page, 'verdict'), '');
        await page.waitForFunction(() => Number(document.getElementById('step-count').textContent) > 0);
        await waitForEnd(page);
        assert.equal(await text(page, 'trace'), (await runDesktop(shippedMaze())).stderr);
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });

    test('run again while paused gives up the old walk: its instance writes nothing more', { timeout: 45000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?speed=16');
        await page.waitForFunction(() => Number(document.getElementById('step-count').textContent) >= 3);
        await page.keyboard.press(' ');
        await waitForState(page, 'paused');
        // The fresh run holds in its start pause because the box says so.
        await page.getByLabel('Start each run paused').check();
        await page.evaluate(() => document.activeElement.blur());
        await page.keyboard.press('r');
        await waitForState(page, 'paused');
        assert.equal(await text(page, 'state'), 'Paused at step 0');
        assert.equal(await text(page, 'trace'), '');
        await page.waitForTimeout(500);
        assert.equal(await text(page, 'trace'), '', 'the given-up run went on writing');
        await page.keyboard.press(' ');
        await waitForEnd(page);
        assert.equal(await text(page, 'trace'), (await runDesktop(shippedMaze())).stderr);
        await page.context().close();
    });
});
