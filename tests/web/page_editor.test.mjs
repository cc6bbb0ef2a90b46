// The editor, used with the mouse: set a size, clear, paint walls by
// dragging and a finish by clicking on the whole-maze view, walk it,
// download it (the desktop program on the downloaded file gives the page's
// trace), and share it: the link opens the same maze in a fresh page.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { useSiteAndBrowser, openPage, text, waitForEnd, runDesktop, CASES_AT_ONCE }
    from './page-harness.mjs';

const setup = useSiteAndBrowser();

const PAINTED = '4 6\n***s**\n*    *\n* **f*\n******\n';

// The middle of a cell of the view, in page coordinates.
async function cellPoint(page, row, col) {
    // Opening the editor moves the focus, and the page, to it: the view may be above the window.
    await page.locator('#overview').scrollIntoViewIfNeeded();
    const box = await page.locator('#overview').boundingBox();
    const size = await page.locator('#overview').evaluate((c) => [Number(c.dataset.rows), Number(c.dataset.cols)]);
    return { x: box.x + ((col + 0.5) / size[1]) * box.width, y: box.y + ((row + 0.5) / size[0]) * box.height };
}

async function drag(page, from, to) {
    const start = await cellPoint(page, from[0], from[1]);
    const end = await cellPoint(page, to[0], to[1]);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(end.x, end.y, { steps: 12 });
    await page.mouse.up();
}

async function click(page, row, col) {
    const point = await cellPoint(page, row, col);
    await page.mouse.click(point.x, point.y);
}

// Two cases at a time, each in a context of its own: much of their time is
// the page's own pauses and loads, which leave the machine idle.
describe('page_editor', { concurrency: CASES_AT_ONCE }, () => {
    test('paint a maze with the mouse, walk it, download it and share it', { timeout: 85000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?speed=max');
        await waitForEnd(page);
        await page.getByRole('button', { name: 'Edit this maze' }).click();
        await page.waitForFunction(() => document.body.dataset.state === 'editing');
        assert.equal(await page.locator('#editor').isVisible(), true);
        assert.equal(await text(page, 'state'), 'Editing');

        await page.getByLabel('Rows of this maze').fill('4');
        await page.getByLabel('Columns of this maze').fill('6');
        await page.getByRole('button', { name: 'Set size' }).click();
        await page.getByRole('button', { name: 'Clear' }).click();
        await drag(page, [0, 0], [0, 5]); // over the fixed entry, which stays
        await drag(page, [3, 0], [3, 5]);
        await drag(page, [1, 0], [2, 0]);
        await drag(page, [1, 5], [2, 5]);
        await drag(page, [2, 2], [2, 3]);
        await page.getByLabel('finish').check();
        await click(page, 2, 4);

        const downloading = page.waitForEvent('download');
        await page.getByRole('button', { name: 'Download' }).click();
        const saved = readFileSync(await (await downloading).path(), 'latin1');
        assert.equal(saved, PAINTED);

        await page.getByRole('button', { name: 'Walk this maze' }).click();
        await waitForEnd(page);
        const desktop = await runDesktop(saved);
        assert.equal(await text(page, 'trace'), desktop.stderr);
        assert.equal(await text(page, 'verdict'), 'Reached the finish at row 2, column 4 after 7 steps');

        // Back in the editor with the walked maze, and shared.
        await page.getByRole('button', { name: 'Edit this maze' }).click();
        await page.waitForFunction(() => document.body.dataset.state === 'editing');
        await page.getByRole('button', { name: 'Share' }).click();
        const link = await page.locator('#share-link').getAttribute('href');
        assert.match(link, /#grid=[A-Za-z0-9_-]+$/);
        const fresh = await openPage(setup.browser, link.replace('#', '?speed=max#'));
        await waitForEnd(fresh);
        assert.equal(await text(fresh, 'trace'), desktop.stderr);
        assert.equal(await text(fresh, 'maze-name'), 'a shared maze');
        // The same maze cell for cell, as the program's loader read it there.
        const shared = await fresh.evaluate(() => window.mazePage.record());
        const CODES = { s: 0, '*': 1, ' ': 2, f: 3 };
        assert.deepEqual([shared.rows, shared.cols], [4, 6]);
        assert.deepEqual(shared.codes, PAINTED.split('\n').slice(1, 5).join('').split('').map((ch) => CODES[ch]));
        assert.deepEqual(page.problems.concat(fresh.problems), []);
        await fresh.context().close();
        await page.context().close();
    });

    // (A maze too large for any link: page_largest, at 4096 by 4096.)
    test('a 701 by 701 maze, over the 32,000 characters links once stopped at, gets a link that opens it', { timeout: 60000 },
        async () => {
            const page = await openPage(setup.browser, setup.site.url + '?speed=max&paused=1');
            await page.getByRole('button', { name: 'Edit this maze' }).click();
            await page.waitForFunction(() => document.body.dataset.state === 'editing');
            await page.getByLabel('Seed').fill('9');
            await page.locator('#gen-rows').fill('701');
            await page.locator('#gen-cols').fill('701');
            await page.getByRole('button', { name: 'Generate' }).click();
            await page.waitForFunction(() => document.getElementById('overview').dataset.rows === '701');
            await page.getByRole('button', { name: 'Share' }).click();
            await page.waitForFunction(() => document.getElementById('share-note').textContent !== '');
            assert.equal(await page.locator('#share-link').count(), 1, await text(page, 'share-note'));
            const link = await page.locator('#share-link').getAttribute('href');
            assert.ok(link.length > 32000, 'the link is ' + link.length + ' characters');
            assert.match(link, /#grid=[A-Za-z0-9_-]+$/);
            const fresh = await openPage(setup.browser, link.replace('#', '?speed=max&paused=1#'));
            await fresh.waitForFunction(() => document.body.dataset.state === 'paused' && window.mazePage.record().rows === 701);
            assert.equal(await fresh.evaluate(() => window.mazePage.record().cols), 701);
            assert.deepEqual(page.problems.concat(fresh.problems), []);
            await fresh.context().close();
            await page.context().close();
        });

    test('the keyboard paints too: arrows move the cursor on the view, Enter paints', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        await page.keyboard.press('e');
        await page.waitForFunction(() => document.body.dataset.state === 'editing');
        await page.getByRole('button', { name: 'Clear' }).click();
        await page.locator('#overview').focus();
        // The cursor starts on the entry; two down and one left is row 2, column 2.
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowDown');
        await page.keyboard.press('ArrowLeft');
        await page.keyboard.press('Enter');
        const codes = await page.evaluate(() => window.mazePage.record());
        const painted = codes.codes.map((code, i) => [i, code]).filter(([, code]) => code !== 2 && code !== 0);
        assert.deepEqual(painted, [[2 * codes.cols + 2, 1]], 'only row 2, column 2 should be a wall');
        // The arrows stayed the editor's: no step was taken.
        assert.equal(await text(page, 'state'), 'Editing');
        await page.context().close();
    });
});
