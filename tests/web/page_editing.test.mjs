// The editor cannot lose work, used with a real mouse and keys: a drag of
// two pointer events across 30 cells paints all 30; undo after a paint, a
// size change, a clear and a generated maze gives back the exact grid, and
// redo the one after; Run again (R) and Escape with changes ask first and
// keep the drawing until the user says to leave it; the focus moves into
// the editor and back; an error shows beside the control that caused it,
// in a live region; the keyboard cursor stops on the last row.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import AxeBuilder from '@axe-core/playwright';
import { useSiteAndBrowser, openPage, text, CASES_AT_ONCE } from './page-harness.mjs';

const setup = useSiteAndBrowser();

const grid = (page) => page.evaluate(() => {
    const r = window.mazePage.record();
    return { rows: r.rows, cols: r.cols, codes: r.codes.join('') };
});

async function cellPoint(page, row, col) {
    await page.locator('#overview').scrollIntoViewIfNeeded();
    const box = await page.locator('#overview').boundingBox();
    const size = await page.locator('#overview').evaluate((c) => [Number(c.dataset.rows), Number(c.dataset.cols)]);
    return { x: box.x + ((col + 0.5) / size[1]) * box.width, y: box.y + ((row + 0.5) / size[0]) * box.height };
}

// Opens the editor on a walls-only maze of rows by cols.
async function openEditor(page, rows, cols) {
    await page.getByRole('button', { name: 'Edit this maze' }).click();
    await page.waitForFunction(() => document.body.dataset.state === 'editing');
    await page.getByLabel('Rows of this maze').fill(String(rows));
    await page.getByLabel('Columns of this maze').fill(String(cols));
    await page.getByRole('button', { name: 'Set size' }).click();
}

async function paintLine(page, from, to, steps = 1) {
    const a = await cellPoint(page, from[0], from[1]);
    const b = await cellPoint(page, to[0], to[1]);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps });
    await page.mouse.up();
}

// Two cases at a time, each in a context of its own: much of their time is
// the page's own pauses and loads, which leave the machine idle.
describe('page_editing', { concurrency: CASES_AT_ONCE }, () => {
    test('a drag of two pointer events paints every cell on its line', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        await page.keyboard.press('e');
        await page.waitForFunction(() => document.body.dataset.state === 'editing');
        await page.getByRole('button', { name: 'Clear' }).click();
        // The shipped maze is 30 by 30: row 5 across, and a diagonal.
        await paintLine(page, [5, 0], [5, 29]);
        await paintLine(page, [8, 0], [29, 21]);
        const { cols, codes } = await grid(page);
        const row5 = codes.slice(5 * cols, 6 * cols);
        assert.equal(row5, '1'.repeat(30), 'row 5 after one move: ' + row5);
        // The diagonal: one wall in each of rows 8 to 29, each touching the one before.
        let last = null;
        for (let r = 8; r <= 29; ++r) {
            const walls = [...codes.slice(r * cols, (r + 1) * cols)].map((c, i) => (c === '1' ? i : -1)).filter((i) => i >= 0);
            assert.ok(walls.length >= 1, 'row ' + r + ' of the diagonal has no wall');
            if (last !== null) assert.ok(Math.abs(walls[0] - last) <= 1, 'the diagonal breaks at row ' + r);
            last = walls[walls.length - 1];
        }
        await page.context().close();
    });

    test('undo and redo give back the exact grid after paint, size, clear and generate', { timeout: 60000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        await page.keyboard.press('e');
        await page.waitForFunction(() => document.body.dataset.state === 'editing');
        const states = [await grid(page)];
        assert.equal(await page.locator('#undo').isDisabled(), true);
        await paintLine(page, [1, 1], [1, 20], 3);
        states.push(await grid(page));
        await page.getByLabel('Rows of this maze').fill('12');
        await page.getByLabel('Columns of this maze').fill('40');
        await page.getByRole('button', { name: 'Set size' }).click();
        states.push(await grid(page));
        await page.getByRole('button', { name: 'Clear' }).click();
        states.push(await grid(page));
        await page.locator('#gen-rows').fill('15');
        await page.locator('#gen-cols').fill('17');
        await page.getByRole('button', { name: 'Generate' }).click();
        await page.waitForFunction(() => document.getElementById('overview').dataset.rows === '15');
        states.push(await grid(page));
        for (let i = 1; i < states.length; ++i) assert.notDeepEqual(states[i], states[i - 1], 'change ' + i + ' changed nothing');

        // Back by the button and by Ctrl+Z, forward by Ctrl+Shift+Z and the button.
        await page.getByRole('button', { name: 'Undo' }).click();
        assert.deepEqual(await grid(page), states[3], 'undo of generate');
        await page.locator('#overview').focus();
        for (const k of [2, 1, 0]) {
            await page.keyboard.press('Control+z');
            assert.deepEqual(await grid(page), states[k], 'undo back to state ' + k);
        }
        assert.equal(await page.locator('#undo').isDisabled(), true);
        await page.keyboard.press('Control+Shift+z');
        assert.deepEqual(await grid(page), states[1], 'redo of the paint');
        await page.getByRole('button', { name: 'Redo' }).click();
        assert.deepEqual(await grid(page), states[2], 'redo of the size');
        // A new change drops what could be redone.
        await paintLine(page, [3, 3], [3, 6]);
        assert.equal(await page.locator('#redo').isDisabled(), true);
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });

    test('Run again and Escape with changes ask first and keep the drawing', { timeout: 60000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        await page.getByRole('button', { name: 'Edit this maze' }).click();
        await page.waitForFunction(() => document.body.dataset.state === 'editing');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'editor-heading', 'the focus stayed outside');
        // Unchanged: Escape closes at once, and the focus goes back to Edit.
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.body.dataset.state !== 'editing');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'edit');

        await page.keyboard.press('e');
        await page.waitForFunction(() => document.body.dataset.state === 'editing');
        await page.getByRole('button', { name: 'Clear' }).click();
        await paintLine(page, [2, 0], [2, 29]);
        const drawn = await grid(page);
        for (const [how, press] of [['R', () => page.keyboard.press('r')], ['Escape', () => page.keyboard.press('Escape')]]) {
            await page.locator('#edit-clear').focus(); // R on a focused editor button is still R
            await press();
            assert.equal(await page.locator('#edit-confirm').isVisible(), true, how + ' did not ask');
            assert.equal(await page.evaluate(() => document.activeElement.id), 'edit-keep');
            assert.equal(await page.evaluate(() => document.body.dataset.state), 'editing', how + ' left the editor');
            if (how === 'R') {
                const found = (await new AxeBuilder({ page }).analyze()).violations.map((v) => v.id + ': ' + v.help + ' (' +
                    v.nodes.map((n) => n.target.join(' ')).join(', ') + ')');
                assert.deepEqual(found, [], 'axe-core, with the question open');
            }
            await page.getByRole('button', { name: 'Keep drawing' }).click();
            assert.deepEqual(await grid(page), drawn, how + ' lost the drawing');
        }
        // Confirmed: Run again runs the maze from before the editor.
        await page.keyboard.press('r');
        await page.getByRole('button', { name: 'Leave and lose the changes' }).click();
        await page.waitForFunction(() => document.body.dataset.state === 'paused' && window.mazePage.record().rows === 30);
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });

    test('a maze chosen while editing keeps the drawing as a draft', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        await openEditor(page, 6, 8);
        await paintLine(page, [2, 1], [2, 6]);
        const drawn = await grid(page);
        await page.getByRole('button', { name: 'New maze' }).click();
        await page.waitForFunction(() => document.body.dataset.state === 'paused' && window.mazePage.record().rows === 30);
        await page.getByRole('button', { name: 'Edit this maze' }).click();
        await page.waitForFunction(() => document.body.dataset.state === 'editing');
        assert.deepEqual(await grid(page), drawn);
        assert.match(await text(page, 'edit-note'), /^Your drawing with its changes is back/);
        await page.context().close();
    });

    test('an error shows beside its control and is announced', { timeout: 30000, concurrency: true }, async (t) => {
        const cases = [
            ['Set size', 'edit-size-error', async (page) => page.getByLabel('Rows of this maze').fill('0'),
                'A maze needs at least 1 row and 4 columns, and rows × (columns + 12) at most 16,826,368: ' +
                '4096 by 4096, 8192 by 2041 and 1 by 16,826,356 all fit.'],
            ['Generate', 'gen-error', async (page) => page.locator('#gen-cols').fill('3'),
                'Cannot generate the maze: a maze needs at least 2 rows and 4 columns (the entry is row 0, column 3).'],
        ];
        await Promise.all(cases.map(([button, id, spoil, said]) => t.test(button, async () => {
            const page = await openPage(setup.browser, setup.site.url + '?paused=1');
            await page.waitForFunction(() => document.body.dataset.state === 'paused');
            await page.getByRole('button', { name: 'Edit this maze' }).click();
            await page.waitForFunction(() => document.body.dataset.state === 'editing');
            await spoil(page);
            await page.getByRole('button', { name: button, exact: true }).click();
            await page.waitForFunction((i) => document.getElementById(i).textContent !== '', id);
            assert.equal(await text(page, id), said);
            assert.equal(await page.locator('#' + id).getAttribute('role'), 'status');
            assert.equal(await text(page, 'message'), '', 'the error went to the top of the page too');
            // Beside its button: in view with it, a line or two below.
            const [control, error] = [await page.getByRole('button', { name: button, exact: true }).boundingBox(),
                await page.locator('#' + id).boundingBox()];
            assert.ok(error.y >= control.y && error.y - control.y < 120, button + ' at ' + control.y + ', its error at ' + error.y);
            await page.context().close();
        })));
    });

    test('the keyboard cursor stops on the last row and column', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        await openEditor(page, 5, 7);
        await page.getByRole('button', { name: 'Clear' }).click();
        await page.locator('#overview').focus();
        for (let i = 0; i < 8; ++i) await page.keyboard.press('ArrowDown');
        for (let i = 0; i < 9; ++i) await page.keyboard.press('ArrowRight');
        await page.keyboard.press('Enter');
        const { cols, codes } = await grid(page);
        assert.equal(codes.length, 35);
        assert.equal(codes[4 * cols + 6], '1', 'the bottom right cell was not painted: ' + codes);
        assert.equal([...codes].filter((c) => c === '1').length, 1);
        assert.equal(await text(page, 'live'), 'Row 4, column 6: wall, painted');
        await page.context().close();
    });
});
