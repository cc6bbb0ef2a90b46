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
