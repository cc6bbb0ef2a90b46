// The program's own picture on the page's canvas, pixel for pixel: paused
// during a walk and at its end, every cell of the 30 by 30 view shows its
// tile exactly as the tile files hold it, and the walk's last reported
// step, when it lies in the view, shows one of the navigator's frames 0 to
// 2 (and no other cell does). The
// tiles are decoded by the browser from the files the page ships, as the
// page's own copy of them is.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { useSiteAndBrowser, openPage, waitForEnd, env }
    from './page-harness.mjs';

const TILE = 20;
const VIEW_CELLS = 30;
// Indexed by the walk record's cell codes: start, wall, floor, finish.
const TILE_FILES = ['Start.bmp', 'Wall.bmp', 'Empty.bmp', 'Finish.bmp'];

const setup = useSiteAndBrowser();

// What the canvas shows against the tiles: { wrong: cells showing neither
// their tile nor a navigator frame, navigators: cells showing a frame,
// unset: cells with no tile of their own (not compared) }.
async function comparePicture(page) {
    const tiles = TILE_FILES.concat(['Navigator.bmp']).map((name) =>
        Array.from(readFileSync(path.join(env.runDir, name))));
    return page.evaluate(async ({ tiles, TILE, VIEW_CELLS }) => {
        async function pixelsOf(bytes) {
            const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/bmp' }));
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext('2d');
            context.drawImage(bitmap, 0, 0);
            return { width: bitmap.width, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
        }
        const images = await Promise.all(tiles.map(pixelsOf));
        const canvas = document.getElementById('canvas');
        const shown = { width: canvas.width, data: canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data };
        const record = window.mazePage.record();
        function sameBlock(image, sx, x, y) {
            for (let dy = 0; dy < TILE; dy++) {
                for (let dx = 0; dx < TILE * 4; dx++) {
                    const a = ((y + dy) * shown.width * 4) + x * 4 + dx;
                    const b = (dy * image.width * 4) + sx * 4 + dx;
                    if (shown.data[a] !== image.data[b]) return false;
                }
            }
            return true;
        }
        const result = { wrong: [], navigators: [], unset: 0, steps: record.steps.length,
            last: record.steps.length > 0 ? record.steps[record.steps.length - 1].slice(0, 2) : null };
        for (let r = 0; r < Math.min(VIEW_CELLS, record.rows); r++) {
            for (let c = 0; c < Math.min(VIEW_CELLS, record.cols); c++) {
                const code = record.codes[r * record.cols + c];
                const navigator = [0, 1, 2].some((frame) => sameBlock(images[4], frame * TILE, c * TILE, r * TILE));
                if (navigator) result.navigators.push([r, c]);
                else if (code < 0 || code > 3) result.unset++;
                else if (!sameBlock(images[code], 0, c * TILE, r * TILE)) result.wrong.push([r, c]);
            }
        }
        return result;
    }, { tiles, TILE, VIEW_CELLS });
}

function checkPicture(found, when) {
    assert.ok(found.steps > 0, when + ': the walk reported no step');
    assert.deepEqual(found.wrong, [], when + ': cells showing neither their tile nor a navigator frame');
    assert.equal(found.unset, 0, when + ': the maze has cells without a tile, which this check does not cover');
    const inView = found.last[0] < VIEW_CELLS && found.last[1] < VIEW_CELLS;
    assert.deepEqual(found.navigators, inView ? [found.last] : [],
        when + ': the navigator stands where the walk last stepped (' + found.last + ')');
}

test('paused mid-walk and at the end, the canvas shows the tiles and the navigator exactly', { timeout: 60000 },
    async () => {
        // A generated maze larger than the view, so the view is drawn clipped.
        const page = await openPage(setup.browser, setup.site.url + '?seed=12&rows=40&cols=45&braid=30&speed=16');
        await page.waitForFunction(() => window.mazePage.record().stepsDone >= 25, null, { timeout: 30000 });
        await page.keyboard.press(' ');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        checkPicture(await comparePicture(page), 'paused');

        await page.locator('#speed').selectOption('max');
        await page.keyboard.press(' ');
        await waitForEnd(page, 30);
        checkPicture(await comparePicture(page), 'at the end');
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });
