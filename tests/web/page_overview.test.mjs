// The whole-maze view agrees with the walk cell for cell: for a maze larger
// than the program's 30 by 30 picture and for a maze whose walk needs the
// loop rule, the colour of every cell on #overview, read back from the
// canvas, is the class the walk's own record gives it (on the current
// path, a dead end backed out of, or never entered and then its kind), at a
// paused step and at the end; and that record is the desktop program's walk.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage, text, waitForEnd, runDesktop, runMazeGen, tracedCells }
    from './page-harness.mjs';

const setup = useSiteAndBrowser();

// A ring: the walk comes round to a cell it entered the same way before.
const LOOP_MAZE = '5 6\n***s**\n*    *\n* ** *\n*    *\n******\n';
const KINDS = { 0: 'start', 1: 'wall', 2: 'floor', 3: 'finish' };
const CHARS = { s: 0, '*': 1, ' ': 2, f: 3 };

function parseCodes(mazeText) {
    const lines = mazeText.split('\n');
    const [rows, cols] = lines[0].trim().split(/\s+/).map(Number);
    const codes = [];
    for (let r = 0; r < rows; ++r) {
        for (let c = 0; c < cols; ++c) codes.push(CHARS[(lines[r + 1] || '')[c]] ?? -1);
    }
    return { rows, cols, codes };
}

// Each cell's class from the record: the path from the entry to the
// navigator is the cells at depths 1 to d of the latest step; every other
// entered cell was backed out of; a walk that ends without a finish has
// backed out of them all.
function expectedClasses(record, ended) {
    const path = [];
    const entered = new Set();
    for (const [row, col, , depth] of record.steps) {
        path.length = depth - 1;
        path.push(row * record.cols + col);
        entered.add(row * record.cols + col);
    }
    if (ended && !record.reachedFinish) path.length = 0;
    const onPath = new Set(path);
    return record.codes.map((code, i) => (onPath.has(i) ? 'path' : entered.has(i) ? 'deadEnd' : KINDS[code] || 'unset'));
}

// The class of every cell as the canvas shows it: the colour at the
// cell's middle matched against the legend's swatches.
async function shownClasses(page) {
    return page.evaluate(() => {
        const swatches = [...document.querySelectorAll('.legend [data-class]')].map((swatch) => {
            const rgb = getComputedStyle(swatch).backgroundColor.match(/\d+/g).map(Number);
            return { name: swatch.dataset.class, rgb };
        });
        const canvas = document.getElementById('overview');
        const rows = Number(canvas.dataset.rows);
        const cols = Number(canvas.dataset.cols);
        const cell = Number(canvas.dataset.cell);
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const classes = [];
        for (let r = 0; r < rows; ++r) {
            for (let c = 0; c < cols; ++c) {
                const at = (Math.floor((r + 0.5) * cell) * canvas.width + Math.floor((c + 0.5) * cell)) * 4;
                const found = swatches.find((s) => s.rgb.every((v, k) => Math.abs(v - pixels[at + k]) <= 2));
                classes.push(found ? found.name : 'rgb(' + [pixels[at], pixels[at + 1], pixels[at + 2]] + ')');
            }
        }
        return classes;
    });
}

async function checkView(page, mazeText, desktopCells, ended) {
    // The view draws once a frame: two frames after the record is read.
    const record = await page.evaluate(() => window.mazePage.record());
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const maze = parseCodes(mazeText);
    assert.equal(record.rows, maze.rows);
    assert.equal(record.cols, maze.cols);
    assert.deepEqual(record.codes, maze.codes, 'the view\'s grid is not the maze file\'s');
    const walked = record.steps.map(([row, col]) => [row, col]);
    assert.deepEqual(walked, desktopCells.slice(0, walked.length), 'the record is not the desktop walk');
    const expected = expectedClasses(record, ended);
    const shown = await shownClasses(page);
    const wrong = [];
    for (let i = 0; i < expected.length; ++i) {
        if (shown[i] !== expected[i]) {
            wrong.push('row ' + Math.floor(i / maze.cols) + ', column ' + (i % maze.cols) + ': ' + shown[i] + ' for ' + expected[i]);
        }
    }
    assert.deepEqual(wrong.slice(0, 10), [], wrong.length + ' cells differ');
    return record;
}

// True when the cell shows the loop rule's pink ring.
async function pinkRingAt(page, cell) {
    return page.evaluate(({ row, col }) => {
        const canvas = document.getElementById('overview');
        const size = Number(canvas.dataset.cell);
        const pixels = canvas.getContext('2d').getImageData(col * size, row * size, size, size).data;
        for (let i = 0; i < pixels.length; i += 4) {
            if (pixels[i] > 180 && pixels[i + 1] < 60 && pixels[i + 2] > 100) return true;
        }
        return false;
    }, cell);
}

test('every cell of the view matches the walk, paused and at the end', { timeout: 60000, concurrency: true }, async (t) => {
    const large = await runMazeGen(['--seed', '3', '--rows', '41', '--cols', '43', '--braid', '30']);
    const cases = [
        { name: 'larger than 30 by 30', maze: large, file: 'large.txt', pauseAt: 40 },
        { name: 'loop rule', maze: LOOP_MAZE, file: 'loop.txt', pauseAt: 9, loop: true },
    ];
    await Promise.all(cases.map((c) => t.test(c.name, async () => {
        const desktop = tracedCells((await runDesktop(c.maze)).stderr);
        // Started paused, then walked to the step with the right arrow.
        const page = await openPage(setup.browser, setup.site.addMaze(c.file, c.maze) + '&speed=max&paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        for (let n = 1; n <= c.pauseAt; ++n) {
            await page.keyboard.press('ArrowRight');
            await page.waitForFunction((k) => document.getElementById('step-count').textContent === String(k), n);
        }
        const paused = await checkView(page, c.maze, desktop, false);
        assert.ok(paused.steps.length < desktop.length, 'the walk had ended before the pause');
        await page.locator('#speed').selectOption('max');
        await page.keyboard.press(' ');
        await waitForEnd(page);
        const end = await checkView(page, c.maze, desktop, true);
        assert.equal(end.steps.length, desktop.length);
        if (c.loop) {
            // maze-check counts steps from 1: "at step 13".
            assert.equal(end.loopStep, 12, 'the loop rule switched on at another step');
            assert.deepEqual(await pinkRingAt(page, end.loopCell), true, 'the loop rule\'s cell is not marked');
        }
        if (c.maze === large) {
            // The program's picture shows rows and columns 0-29 only; the view shows all of them.
            const size = await page.locator('#overview').evaluate((canvas) => [canvas.dataset.rows, canvas.dataset.cols]);
            assert.deepEqual(size, ['41', '43']);
        }
        assert.deepEqual(page.problems, []);
        await page.context().close();
    })));
});
