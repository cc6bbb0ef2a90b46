// The whole-maze view at sizes the maze does not fit at, as users meet it:
// by default the navigator's cell is drawn at least 6 by 6 CSS px and stays
// in view while it walks (following on, an inset of the whole maze shown);
// zoom and pan by the wheel, the buttons, the keys, a drag, the arrows and
// a two-finger pinch (CDP touch events); zoomed out below a pixel a cell,
// every pixel is the average colour of its block of cells (no moire).

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage, CASES_AT_ONCE } from './page-harness.mjs';

const setup = useSiteAndBrowser();

const camera = (page) => page.locator('#overview').evaluate((c) => ({
    cell: Number(c.dataset.cell), originRow: Number(c.dataset.originRow), originCol: Number(c.dataset.originCol),
    width: c.width, height: c.height, cssWidth: c.getBoundingClientRect().width,
    follow: document.getElementById('follow').getAttribute('aria-pressed'),
    inset: !document.getElementById('inset').hidden,
}));

const generated = (size) => setup.site.url + '?seed=11&rows=' + size + '&cols=' + size + '&braid=20';

// Two cases at a time, each in a context of its own: much of their time is
// the page's own pauses and loads, which leave the machine idle.
describe('page_zoom', { concurrency: CASES_AT_ONCE }, () => {
    test('the navigator is drawn at least 6 px and stays in view while it walks', { timeout: 120000, concurrency: true },
        async (t) => {
            await Promise.all([200, 1024, 4096].map((size) => t.test(size + ' by ' + size, async () => {
                const page = await openPage(setup.browser, generated(size) + '&speed=max&paused=1');
                // The grid comes from the prediction, which may end after the start pause began.
                await page.waitForFunction((n) => document.body.dataset.state === 'paused' &&
                    document.getElementById('overview').dataset.rows === String(n), size, { timeout: 60000 });
                const start = await camera(page);
                assert.ok(start.cell >= 6, 'cells of ' + start.cell + ' px');
                assert.equal(start.cssWidth, start.width, 'the view is scaled by CSS');
                assert.equal(start.follow, 'true');
                assert.equal(start.inset, true);
                await page.getByRole('button', { name: 'Resume' }).click();
                for (let look = 0; look < 6; ++look) {
                    await page.waitForTimeout(300);
                    // Read in one go, after a frame: the view follows once a frame.
                    const seen = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
                        const c = document.getElementById('overview');
                        const r = window.mazePage.record();
                        const last = r.steps[r.steps.length - 1];
                        resolve({ last, cell: Number(c.dataset.cell), top: Number(c.dataset.originRow),
                            left: Number(c.dataset.originCol), rows: c.height / Number(c.dataset.cell),
                            cols: c.width / Number(c.dataset.cell), state: document.body.dataset.state });
                    })));
                    if (seen.last === undefined) continue;
                    const [row, col] = seen.last;
                    assert.ok(seen.cell >= 6);
                    assert.ok(row >= seen.top && row < seen.top + seen.rows && col >= seen.left && col < seen.left + seen.cols,
                        'the navigator at ' + row + ', ' + col + ' is out of the view ' + JSON.stringify(seen));
                    if (seen.state === 'finished') break;
                }
                assert.deepEqual(page.problems, []);
                await page.context().close();
            })));
        });

    test('zoom and pan by wheel, buttons, keys, drag, arrows and pinch', { timeout: 60000 }, async () => {
        const page = await openPage(setup.browser, generated(200) + '&paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused' &&
            document.getElementById('overview').dataset.rows === '200');
        const view = page.locator('#overview');
        await view.scrollIntoViewIfNeeded();
        const box = await view.boundingBox();
        const middle = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        assert.equal((await camera(page)).cell, 8);

        await page.mouse.move(middle.x, middle.y);
        await page.mouse.wheel(0, -120);
        await page.waitForFunction(() => document.getElementById('overview').dataset.cell === '12');
        await page.mouse.wheel(0, 120);
        await page.mouse.wheel(0, 120);
        await page.waitForFunction(() => document.getElementById('overview').dataset.cell === '6');
        await page.getByRole('button', { name: 'Zoom in' }).click();
        assert.equal((await camera(page)).cell, 8);

        // + and - on the focused view zoom it, and leave the speed alone.
        await view.focus();
        await page.keyboard.press('+');
        assert.equal((await camera(page)).cell, 12);
        await page.keyboard.press('-');
        assert.equal((await camera(page)).cell, 8);
        assert.equal(await page.locator('#speed').inputValue(), '1');

        // A drag pans, and stops following.
        const before = await camera(page);
        await page.mouse.move(middle.x, middle.y);
        await page.mouse.down();
        await page.mouse.move(middle.x - 80, middle.y - 40, { steps: 4 });
        await page.mouse.up();
        const dragged = await camera(page);
        assert.deepEqual([dragged.originCol - before.originCol, dragged.originRow - before.originRow], [10, 5]);
        assert.equal(dragged.follow, 'false');
        // The arrows pan by a quarter of the view, and take no step.
        await view.focus();
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('ArrowDown');
        const moved = await camera(page);
        assert.deepEqual([moved.originCol - dragged.originCol, moved.originRow - dragged.originRow], [15, 15]);
        assert.equal((await page.evaluate(() => window.mazePage.record())).stepsDone, 0);
        await page.getByRole('button', { name: 'Follow the navigator' }).click();
        assert.equal((await camera(page)).follow, 'true');

        // Two fingers moving apart zoom in.
        const cdp = await page.context().newCDPSession(page);
        const touch = (type, spread) => cdp.send('Input.dispatchTouchEvent', {
            type,
            touchPoints: type === 'touchEnd' ? [] : [{ x: middle.x - spread, y: middle.y, id: 1 }, { x: middle.x + spread, y: middle.y, id: 2 }],
        });
        await touch('touchStart', 20);
        for (let spread = 30; spread <= 120; spread += 10) await touch('touchMove', spread);
        await touch('touchEnd', 0);
        assert.ok((await camera(page)).cell > 8, 'a pinch out left the cells at ' + (await camera(page)).cell + ' px');

        // Zoomed out all the way: the whole maze, no inset, nothing to follow.
        while (!(await page.locator('#zoom-out').isDisabled())) await page.getByRole('button', { name: 'Zoom out' }).click();
        const whole = await camera(page);
        assert.equal(whole.cell, 2);
        assert.equal(whole.inset, false);
        assert.equal(await page.locator('#follow').isDisabled(), true);
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });

    test('zoomed out below a pixel a cell, each pixel is its block\'s average colour', { timeout: 60000 }, async () => {
        const page = await openPage(setup.browser, generated(1024) + '&paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused' &&
            document.getElementById('overview').dataset.rows === '1024', null, { timeout: 60000 });
        while (!(await page.locator('#zoom-out').isDisabled())) await page.getByRole('button', { name: 'Zoom out' }).click();
        const result = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
            const canvas = document.getElementById('overview');
            const block = Math.round(1 / Number(canvas.dataset.cell));
            const r = window.mazePage.record();
            const colours = {};
            for (const swatch of document.querySelectorAll('.legend [data-class]')) {
                colours[swatch.dataset.class] = getComputedStyle(swatch).backgroundColor.match(/\d+/g).map(Number);
            }
            const kinds = { 0: 'start', 1: 'wall', 2: 'floor', 3: 'finish' };
            const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const wrong = [];
            // Every pixel away from the marks (the program's frame, the entry, the navigator).
            for (let y = 12; y < canvas.height; y += 7) {
                for (let x = 12; x < canvas.width; x += 5) {
                    const sum = [0, 0, 0];
                    let count = 0;
                    for (let row = y * block; row < Math.min(r.rows, (y + 1) * block); ++row) {
                        for (let col = x * block; col < Math.min(r.cols, (x + 1) * block); ++col) {
                            const colour = colours[kinds[r.codes[row * r.cols + col]] || 'unset'];
                            for (let k = 0; k < 3; ++k) sum[k] += colour[k];
                            count++;
                        }
                    }
                    const at = (y * canvas.width + x) * 4;
                    const off = [0, 1, 2].map((k) => Math.abs(pixels[at + k] - sum[k] / count));
                    if (Math.max(...off) > 2) wrong.push(x + ',' + y);
                }
            }
            resolve({ block, width: canvas.width, wrong });
        }))));
        assert.equal(result.block, 3);
        assert.ok(result.width <= 480);
        assert.deepEqual(result.wrong.slice(0, 10), [], result.wrong.length + ' pixels are not their block\'s average');
        await page.context().close();
    });
});
