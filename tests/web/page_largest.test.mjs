// The largest mazes the loader accepts, through the file input and through
// ?maze=: a generated 4096 by 4096 perfect maze and the 1 by 16,826,356
// corridor (the two edges of the size rule). For each: the prediction is
// maze-check's own report, the first steps' trace is the desktop program's,
// and the overview's pixels at a paused step agree cell by cell with the
// walk's record in the region it shows.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { cpSync, writeFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { useSiteAndBrowser, openPage, runMazeCheck, runMazeGen, env, scratchFolder, text, tracedCells }
    from './page-harness.mjs';
import { CELL_COLOURS, colourOfCode } from '../../web/page/view.js';

const setup = useSiteAndBrowser();
// Steps the page is held at (One step, one at a time from the start pause).
const STEPS = 24;
const CORRIDOR_COLS = 16826356;

const mazes = {};

before(async () => {
    const perfect = await runMazeGen(['--rows', '4096', '--cols', '4096', '--seed', '7']);
    const corridor = '1 ' + CORRIDOR_COLS + ' a corridor as long as the loader takes\n***s' +
        ' '.repeat(CORRIDOR_COLS - 5) + 'f\n';
    // The site's server sends a .maze as it is: what is tested here is the
    // page, not how long a server takes to compress 16 MB.
    for (const [key, name, body] of [['perfect', 'perfect-4096.maze', perfect], ['corridor', 'corridor.maze', corridor]]) {
        const folder = scratchFolder('largest');
        const file = path.join(folder, name);
        writeFileSync(file, body, 'latin1');
        setup.site.addMaze(name, Buffer.from(body, 'latin1'));
        const [check, desktop] = await Promise.all([runMazeCheck(body, name), desktopFirstSteps(body, STEPS + 2)]);
        assert.equal(check.status, 0, name + ': maze-check: ' + check.stderr);
        mazes[key] = { name, body, file, folder, report: check.stdout.replace(/\n$/, ''), desktop };
    }
});

after(() => {
    for (const maze of Object.values(mazes)) rmSync(maze.folder, { recursive: true, force: true });
});

// The desktop program's error stream until it has traced `count` steps
// (its pauses taken out), then the program is stopped.
function desktopFirstSteps(body, count) {
    const folder = scratchFolder('desktop-first');
    for (const tile of ['Start.bmp', 'Finish.bmp', 'Wall.bmp', 'Empty.bmp', 'Navigator.bmp']) {
        cpSync(path.join(env.runDir, tile), path.join(folder, tile));
    }
    writeFileSync(path.join(folder, 'maze2.txt'), body, 'latin1');
    return new Promise((resolve, reject) => {
        const child = spawn(env.program, [], {
            cwd: folder,
            stdio: ['ignore', 'ignore', 'pipe'],
            env: Object.assign({}, process.env, { SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy',
                LD_PRELOAD: env.noDelay }),
        });
        let said = '';
        const timer = setTimeout(() => {
            child.kill('SIGKILL');
            reject(new Error('the desktop program traced ' + traces(said) + ' steps in 120 s'));
        }, 120000);
        child.stderr.setEncoding('latin1');
        child.stderr.on('data', (chunk) => {
            said += chunk;
            if (traces(said) >= count) child.kill('SIGKILL');
        });
        child.on('exit', () => {
            clearTimeout(timer);
            rmSync(folder, { recursive: true, force: true });
            resolve(said);
        });
    });
}

function traces(stream) {
    return (stream.match(/pos x:/g) || []).length;
}

// The page held at step STEPS of `maze`, chosen `way`: 'file' (the file
// input) or 'address' (?maze=).
async function holdAtStep(maze, way) {
    const started = Date.now();
    const base = setup.site.url + '?paused=1&speed=max';
    const page = await openPage(setup.browser, way === 'address' ? base + '&maze=mazes/' + maze.name : base);
    if (way === 'file') {
        await page.waitForFunction(() => document.body.dataset.state === 'paused', null, { timeout: 60000 });
        await page.setInputFiles('#maze-file', maze.file);
    }
    await page.waitForFunction((name) => document.getElementById('maze-name').textContent.includes(name) &&
        !document.getElementById('prediction').textContent.includes('Working it out') &&
        document.body.dataset.state === 'paused', maze.name, { timeout: 120000 });
    if (process.env.MAZE_TEST_TIMES) console.error(maze.name, way, 'predicted at', Date.now() - started, 'ms');
    // The step count as shown (the record's copy of a 16.8 M cell grid is
    // too slow to poll).
    const stepsDone = () => page.evaluate(() => Number(document.getElementById('step-count').textContent));
    while ((await stepsDone()) < STEPS) {
        const before = await stepsDone();
        await page.click('#step');
        await page.waitForFunction((n) => Number(document.getElementById('step-count').textContent) > n ||
            document.body.dataset.state !== 'paused', before, { timeout: 30000 });
    }
    if (process.env.MAZE_TEST_TIMES) console.error(maze.name, way, 'stepped at', Date.now() - started, 'ms');
    await page.waitForFunction((n) => (document.getElementById('trace').textContent.match(/pos x:/g) || []).length >= n,
        STEPS, { timeout: 10000 });
    return page;
}

// What each cell of the walk's record shows: the grid's code, the current
// path, the dead ends; the same rules as the view, from the record alone.
function expectedColours(maze, steps, cols) {
    const entered = new Set();
    const onPath = new Map();
    const path = [];
    for (const [row, col, , depth] of steps) {
        while (path.length >= depth && path.length > 0) {
            const left = path.pop();
            onPath.set(left, onPath.get(left) - 1);
        }
        const index = row * cols + col;
        path.push(index);
        onPath.set(index, (onPath.get(index) || 0) + 1);
        entered.add(index);
    }
    // The maze files here have every row whole, one line each.
    const start = maze.body.indexOf('\n') + 1;
    return (row, col) => {
        const index = row * cols + col;
        if (onPath.get(index) > 0) return CELL_COLOURS.path;
        if (entered.has(index)) return CELL_COLOURS.deadEnd;
        const character = maze.body[start + row * (cols + 1) + col];
        return colourOfCode({ ' ': 2, '*': 1, f: 3, s: 0 }[character] ?? -1);
    };
}

// The overview's canvas, read cell by cell in the region it shows: each
// cell's middle pixel where cells are whole pixels, else each pixel against
// the cells it may sample. The marks drawn over cells (the navigator's
// ring, the program picture's frame) are left out.
async function checkOverview(page, maze, record) {
    const shown = await page.evaluate(() => {
        const canvas = document.getElementById('overview');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let binary = '';
        for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
        return { width: canvas.width, height: canvas.height, pixels: btoa(binary), cell: Number(canvas.dataset.cell),
            originRow: Number(canvas.dataset.originRow || 0), originCol: Number(canvas.dataset.originCol || 0) };
    });
    const pixels = Buffer.from(shown.pixels, 'base64');
    const colourAt = (x, y) => Array.from(pixels.subarray((y * shown.width + x) * 4, (y * shown.width + x) * 4 + 3));
    const expected = expectedColours(maze, record.steps, record.cols);
    const last = record.steps[record.steps.length - 1];
    const nearMark = (row, col) => Math.abs(row - last[0]) <= 2 && Math.abs(col - last[1]) <= 2;
    const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
    let checked = 0;
    let walkCells = 0;
    const wrong = [];
    if (shown.cell >= 1) {
        const rowsShown = Math.floor(shown.height / shown.cell);
        const colsShown = Math.floor(shown.width / shown.cell);
        for (let r = 0; r < rowsShown; r++) {
            for (let c = 0; c < colsShown; c++) {
                const row = shown.originRow + r;
                const col = shown.originCol + c;
                if (row >= record.rows || col >= record.cols || nearMark(row, col)) continue;
                if ((row === 29 || row === 30 || col === 29 || col === 30) && row <= 30 && col <= 30) continue;
                const want = expected(row, col);
                const got = colourAt(Math.floor(c * shown.cell + shown.cell / 2), Math.floor(r * shown.cell + shown.cell / 2));
                checked++;
                if (want === CELL_COLOURS.path || want === CELL_COLOURS.deadEnd) walkCells++;
                if (!same(want, got) && wrong.length < 5) wrong.push([row, col, want, got]);
            }
        }
    } else {
        // Scaled down: each pixel samples one cell of its block; it must be
        // the colour of a cell at most one off the one it stands for. The
        // walk so far and the frame lie in the first few pixels, left out.
        const rowsPerPixel = record.rows / shown.height;
        const colsPerPixel = record.cols / shown.width;
        for (let y = 0; y < shown.height; y++) {
            for (let x = 0; x < shown.width; x++) {
                const row = Math.floor((y + 0.5) * rowsPerPixel);
                const col = Math.floor((x + 0.5) * colsPerPixel);
                if (row >= record.rows || col >= record.cols || (x <= 8 && y <= 8)) continue;
                const got = colourAt(x, y);
                let found = false;
                for (let dr = -1; dr <= 1 && !found; dr++) {
                    for (let dc = -1; dc <= 1 && !found; dc++) {
                        const r = row + dr;
                        const c = col + dc;
                        if (r >= 0 && c >= 0 && r < record.rows && c < record.cols) found = same(expected(r, c), got);
                    }
                }
                checked++;
                if (!found && wrong.length < 5) wrong.push([row, col, expected(row, col), got]);
            }
        }
    }
    assert.ok(checked > 0, 'no cell of the overview could be read');
    if (shown.cell >= 1) assert.ok(walkCells > 0, 'the walk\'s cells were among those read');
    assert.deepEqual(wrong, [], maze.name + ': cells whose overview pixel is not what the record says ([row, col, ' +
        'expected, shown]), of ' + checked + ' read');
    return { checked, walkCells };
}

const cases = [
    ['perfect', 'file'], ['perfect', 'address'], ['corridor', 'file'], ['corridor', 'address'],
];

for (const [key, way] of cases) {
    test(key + ' maze through the ' + (way === 'file' ? 'file input' : 'address'), { timeout: 300000 }, async () => {
        const maze = mazes[key];
        const page = await holdAtStep(maze, way);
        try {
            assert.equal((await text(page, 'prediction-report')).replace(/\n$/, ''), maze.report, 'the prediction is maze-check\'s report');
            assert.doesNotMatch(await text(page, 'prediction'), /No prediction/);
            const trace = await text(page, 'trace');
            assert.ok(trace.length > 0 && maze.desktop.startsWith(trace),
                'the first steps\' trace is the desktop program\'s:\n' + trace.slice(0, 200) + '\n---\n' +
                maze.desktop.slice(0, 200));
            const record = await page.evaluate(() => {
                const r = window.mazePage.record();
                return { rows: r.rows, cols: r.cols, steps: r.steps, stepsDone: r.stepsDone, instances: r.instances };
            });
            assert.equal(record.rows + ' by ' + record.cols, key === 'perfect' ? '4096 by 4096' : '1 by ' + CORRIDOR_COLS);
            // Held between two steps: the record has the step whose picture is
            // shown, its trace comes when it finishes.
            assert.equal(record.steps.length, traces(trace) + 1, 'one record a traced step, and the one held');
            assert.deepEqual(record.steps.slice(0, -1).map(([row, col]) => [row, col]), tracedCells(trace));
            await checkOverview(page, maze, record);
            assert.ok(record.instances <= 2, 'instances alive: ' + record.instances);
            assert.deepEqual(page.problems, []);
        } finally {
            await page.context().close();
        }
    });
}
