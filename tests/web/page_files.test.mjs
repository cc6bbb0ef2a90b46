// Maze files through the file input, as a user chooses them: a file of
// about 16 MB that the loader accepts runs in the page (no reload, no size
// limit of the page's own), and hostile files end with the exit status the
// desktop program gives and a plain verdict that names the user's file.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage, text, waitForEnd, runDesktop, CASES_AT_ONCE }
    from './page-harness.mjs';

const setup = useSiteAndBrowser();

// 4096 rows of 4000 columns, 16,388,096 bytes: walls but for a short way
// down from the entry to a finish, and one cell of every kind in the last
// row, so that each picture's look for the last cells ends at once.
function largeMaze() {
    const rows = 4096;
    const cols = 4000;
    const wall = '*'.repeat(cols);
    const lines = [rows + ' ' + cols];
    for (let r = 0; r < rows; ++r) {
        let line = wall;
        if (r === 0) line = '***s' + wall.slice(4);
        if (r === 1) line = '*** ' + wall.slice(4);
        if (r === 2) line = '***f' + wall.slice(4);
        if (r === rows - 1) line = 's f ' + wall.slice(4);
        lines.push(line);
    }
    return lines.join('\n') + '\n';
}

async function chooseFile(page, name, content) {
    await page.locator('#maze-file').setInputFiles({ name, mimeType: 'text/plain', buffer: Buffer.from(content, 'latin1') });
}

// Two cases at a time, each in a context of its own: much of their time is
// the page's own pauses and loads, which leave the machine idle.
describe('page_files', { concurrency: CASES_AT_ONCE }, () => {
    test('a 16 MB maze chosen with the file input runs, with the desktop trace', { timeout: 90000 }, async () => {
        const maze = largeMaze();
        assert.ok(maze.length > 16000000);
        const page = await openPage(setup.browser, setup.site.url + '?speed=max');
        await waitForEnd(page);
        await chooseFile(page, 'large.txt', maze);
        await page.waitForFunction(() => document.getElementById('maze-name').textContent === 'large.txt');
        await waitForEnd(page, 70);
        const desktop = await runDesktop(maze);
        assert.equal(await text(page, 'trace'), desktop.stderr);
        assert.equal(await text(page, 'status'), String(desktop.status));
        assert.equal(await text(page, 'verdict'), 'Reached the finish at row 2, column 3 after 3 steps');
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });

    test('a file chosen while the address\'s maze is still coming runs, and stays', { timeout: 60000 }, async () => {
        const page = await openPage(setup.browser, setup.site.addMaze('slow.txt', '4 6\n***s**\n*** **\n***  f\n******\n') +
            '&speed=max');
        // The address's maze arrives only after the file is chosen and has run.
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        await page.route('**/mazes/slow.txt', async (route) => {
            await held;
            await route.continue();
        });
        await page.reload();
        await chooseFile(page, 'chosen.txt', '4 6\n***s**\n*    *\n* **f*\n******\n');
        await page.waitForFunction(() => document.getElementById('maze-name').textContent === 'chosen.txt');
        await waitForEnd(page);
        release();
        await page.waitForTimeout(1500);
        assert.equal(await text(page, 'maze-name'), 'chosen.txt');
        assert.equal(await text(page, 'verdict'), 'Reached the finish at row 2, column 4 after 7 steps');
        await page.context().close();
    });

    const HOSTILE = [
        ['empty.txt', '', /^This file cannot be used: Maze file "empty\.txt": is empty; its first line should hold the row and column counts$/],
        ['binary.bin', '\x00\xff\x13\x88\x01GIF89a\x00\x00\xfe\n\x7f\x80', /^This file cannot be used: Maze file "binary\.bin": /],
        ['huge.txt', '100000 100000\n', /^This file cannot be used: Maze file "huge\.txt": 100000 by 100000 is more than the loader takes/],
        ['past-last-column.txt', '2 5\n***s*\n*** **\n',
            /^This file cannot be used: past-last-column\.txt: a row has a character past its last column/],
    ];

    test('hostile files end with the desktop\'s status and a plain verdict naming the file', { timeout: 60000, concurrency: true },
        async (t) => {
            await Promise.all(HOSTILE.map(([name, content, verdict]) => t.test(name, async () => {
                const page = await openPage(setup.browser, setup.site.url + '?speed=max');
                await chooseFile(page, name, content);
                await page.waitForFunction((n) => document.getElementById('maze-name').textContent === n, name);
                await waitForEnd(page);
                const desktop = await runDesktop(content);
                assert.equal(await text(page, 'trace'), desktop.stderr);
                assert.equal(await text(page, 'status'), String(desktop.status));
                const said = await text(page, 'verdict');
                assert.match(said, verdict);
                assert.ok(!said.includes('maze2.txt'), 'the verdict names maze2.txt: ' + said);
                await page.context().close();
            })));
        });
});
