// The page explains the program's own walk: its record of tries, its
// narration and its stack agree, step for step, with a table built from the
// desktop program's trace and the maze's grid (walk-table.mjs), on the
// shipped maze, a maze whose walk needs the loop rule and a maze whose entry
// cell lies outside the grid.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage, waitForEnd, runDesktop, shippedMaze, tracedCells } from './page-harness.mjs';
import { parseGrid, walkTable, TEACH_MAZES } from './walk-table.mjs';

const setup = useSiteAndBrowser();

const CASES = [
    { name: 'shipped', file: 'shipped.txt', maze: () => shippedMaze() },
    { name: 'loop rule', file: 'loop.txt', maze: () => TEACH_MAZES.loop },
    { name: 'entry outside the grid', file: 'outside.txt', maze: () => TEACH_MAZES.outside },
];

async function tableOf(mazeText) {
    const desktop = await runDesktop(mazeText);
    return walkTable(parseGrid(mazeText), tracedCells(desktop.stderr));
}

test('the record\'s tries are the walk\'s, try for try', { timeout: 60000, concurrency: true }, async (t) => {
    await Promise.all(CASES.map((c) => t.test(c.name, async () => {
        const maze = c.maze();
        const table = await tableOf(maze);
        const page = await openPage(setup.browser, setup.site.addMaze(c.file, maze) + '&speed=max');
        await waitForEnd(page, 60);
        const record = await page.evaluate(() => window.mazePage.record());
        assert.equal(record.tries.length, table.steps.length, 'one list of tries a step');
        for (let n = 0; n < table.tries.length; ++n) {
            assert.deepEqual(record.tries[n], table.tries[n], 'the tries after step ' + n);
        }
        if (c.name === 'loop rule') assert.ok(table.loopTry !== null, 'the loop maze needs no loop rule');
        assert.deepEqual(page.problems, []);
        await page.context().close();
    })));
});

// What the narration says a try met, in the test's own words to look for.
const MET = {
    outside: 'is outside the grid',
    back: 'is the way back',
    wall: 'is a wall',
    start: 'is a start cell',
    unset: 'is an unset cell',
    refused: 'is refused by the loop rule',
    closed: 'is closed by the loop rule',
    open: 'is open',
};
const cellWords = (row, col) => 'row ' + row + ', column ' + col;

// Every text of `parts` found in `sentence`, in this order.
function assertInOrder(sentence, parts, what) {
    let from = 0;
    for (const part of parts) {
        const at = sentence.indexOf(part, from);
        assert.ok(at >= 0, what + ': "' + part + '" missing (after character ' + from + ') in "' + sentence + '"');
        from = at + part.length;
    }
}

// The parts a step's sentence must hold, from the table: each try in order,
// the dead end and every return between cells, and the move the trace shows.
function expectedParts(table, n) {
    const parts = [];
    const tries = table.tries[n - 1];
    let cell = null;
    for (const t of tries) {
        const here = cellWords(t.row, t.col);
        if (cell === null) {
            const opens = tries.some((u) => u.row === t.row && u.col === t.col && u.result === 'open');
            parts.push(opens ? 'At ' + here : 'Dead end at ' + here);
        } else if (cell !== here) {
            parts.push('back to ' + here);
        }
        cell = here;
        parts.push(t.dir + ' ' + MET[t.result]);
    }
    if (n < table.steps.length) parts.push('moves ' + table.steps[n].arrival + ' to ' + cellWords(table.steps[n].row, table.steps[n].col));
    return parts;
}

async function logOf(page) {
    return page.evaluate(() => [...document.querySelectorAll('#narration-log li')].map((li) => ({
        step: Number(li.dataset.step), text: li.textContent, loopRule: li.classList.contains('loop-rule') })));
}

test('the narration tells every step the trace shows, and the loop rule in a sentence of its own',
    { timeout: 60000, concurrency: true }, async (t) => {
        await Promise.all(CASES.map((c) => t.test(c.name, async () => {
            const maze = c.maze();
            const table = await tableOf(maze);
            const page = await openPage(setup.browser, setup.site.addMaze(c.file, maze) + '&speed=max');
            await waitForEnd(page, 60);
            await page.waitForFunction((n) => document.querySelectorAll('#narration-log li:not(.loop-rule)').length === n,
                table.steps.length + 1);
            const log = await logOf(page);
            const main = log.filter((item) => !item.loopRule);
            assert.deepEqual(main.map((item) => item.step), table.steps.map((_, n) => n).concat([table.steps.length]));
            assert.match(main[0].text, /^Step 0: .*entry cell, row 0, column 3/);
            for (let n = 1; n < table.steps.length; ++n) {
                assertInOrder(main[n].text, ['Step ' + n + ': '].concat(expectedParts(table, n)), 'step ' + n);
            }
            const end = main[table.steps.length].text;
            const lastCell = table.steps[table.steps.length - 1];
            if (c.name === 'entry outside the grid') {
                assert.match(end, /entry cell, row 0, column 3, lies outside the grid/);
            } else if (maze.split('\n')[lastCell.row + 1][lastCell.col] === 'f') {
                assert.match(end, new RegExp(cellWords(lastCell.row, lastCell.col) + ' is a finish', 'i'));
            } else {
                assertInOrder(end, expectedParts(table, table.steps.length).concat(['every way has been tried']), 'the end');
            }
            // The loop rule's first refusal: one sentence, at the step whose tries hold it.
            const loopItems = log.filter((item) => item.loopRule);
            if (table.loopTry === null) {
                assert.deepEqual(loopItems, []);
            } else {
                assert.equal(loopItems.length, 1);
                assert.equal(loopItems[0].step, table.loopTry.step + 1);
                assertInOrder(loopItems[0].text, ['loop rule', 'step ' + table.loopTry.dir + ' from ' +
                    cellWords(table.loopTry.row, table.loopTry.col)], 'the loop rule');
            }
            // The current sentence is the last step's.
            assert.ok(('Step ' + table.steps.length + ': ' + (await page.locator('#narration').textContent())).startsWith(end));
            assert.deepEqual(page.problems, []);
            await page.context().close();
        })));
    });
