// The largest mazes the loader accepts through every way in: a generated
// 4096 by 4096 perfect maze and the 1 by 16,826,356 corridor (the two edges
// of the size rule) through the file input, ?maze=, a file dropped on the
// page, the editor and a share link. For each: the prediction is
// maze-check's own report, the first steps' trace is the desktop program's,
// and the overview's pixels at a paused step agree cell by cell with the
// walk's record in the region it shows. In the editor a cell is painted,
// undone and painted again, and the edited maze walked; its Share link,
// opened in a page of its own, holds the maze. A maze whose link would be
// longer than the browser opens gets the sentence instead of a link.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { cpSync, writeFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { useSiteAndBrowser, openPage, runMazeCheck, runMazeGen, env, scratchFolder, text, tracedCells, CASES_AT_ONCE }
    from './page-harness.mjs';
import { CELL_COLOURS, colourOfCode } from '../../web/page/view.js';
import { SHARE_LIMIT } from '../../web/page/share.js';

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
        // The editor writes the maze's first line as its two numbers alone;
        // with the entry's cell below it painted a wall the walk ends at once.
        const firstLine = body.indexOf('\n');
        const edited = body.slice(0, firstLine).split(' ').slice(0, 2).join(' ') + body.slice(firstLine);
        const below = edited.indexOf('\n') + 1 + (Number(body.slice(0, firstLine).split(' ')[1]) + 1) + 3;
        const walled = key === 'perfect' ? edited.slice(0, below) + '*' + edited.slice(below + 1) : null;
        const [check, desktop, checkEdited, desktopEdited] = await Promise.all([runMazeCheck(body, name),
            desktopFirstSteps(body, STEPS + 2), walled && runMazeCheck(walled, 'your-maze.txt'),
            walled && desktopFirstSteps(walled, 2)]);
        assert.equal(check.status, 0, name + ': maze-check: ' + check.stderr);
        const report = check.stdout.replace(/\n$/, '');
        mazes[key] = { name, body, file, folder, report, desktop, walled, desktopEdited,
            reportEdited: walled && checkEdited.stdout.replace(/\n$/, ''),
            // The same grid under the name the page gives a shared maze:
            // maze-check's first line names the file, the rest is the grid's.
            reportShared: report.replace(/^maze file: .*$/m, 'maze file: shared-maze.txt') };
    }
    // A 4096 by 4096 grid of walls and floor at random (a fixed seed), the
    // entry walled in: no packing makes its link short enough to open.
    const noise = ['4096 4096'];
    let seed = 7;
    for (let r = 0; r < 4096; ++r) {
        const line = Buffer.alloc(4096);
        for (let c = 0; c < 4096; ++c) {
            seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
            line[c] = seed & 0x10000 ? 0x2a : 0x20;
        }
        if (r === 0) line.write('***s*', 0, 'latin1');
        if (r === 1) line[3] = 0x2a;
        noise.push(line.toString('latin1'));
    }
    mazes.noise = { name: 'noise-4096.maze', folder: scratchFolder('largest') };
    mazes.noise.file = path.join(mazes.noise.folder, mazes.noise.name);
    writeFileSync(mazes.noise.file, noise.join('\n') + '\n', 'latin1');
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

// Until the page shows `name`'s run held at its start, its prediction made.
function waitForRun(page, name) {
    return page.waitForFunction((shown) => document.getElementById('maze-name').textContent.includes(shown) &&
        !document.getElementById('prediction').textContent.includes('Working it out') &&
        document.body.dataset.state === 'paused', name, { timeout: 120000 });
}

// A file dropped on the overview, as a file manager's drag does: a File in
// a DataTransfer (read from the site, where the test put it).
async function dropFile(page, maze) {
    const dataTransfer = await page.evaluateHandle(async ({ url, name }) => {
        const blob = await (await fetch(url)).blob();
        const transfer = new DataTransfer();
        transfer.items.add(new File([blob], name, { type: 'text/plain' }));
        return transfer;
    }, { url: 'mazes/' + maze.name, name: maze.name });
    for (const type of ['dragenter', 'dragover', 'drop']) await page.dispatchEvent('#overview', type, { dataTransfer });
}

// The page held at step STEPS of `maze`, chosen `way`: 'file' (the file
// input), 'address' (?maze=), 'drop' (dropped on `page`, which holds
// another run) or 'link' (the share link `link` opened in a page of its own).
async function holdAtStep(maze, way, { page = null, link = null } = {}) {
    const started = Date.now();
    const base = setup.site.url + '?paused=1&speed=max';
    if (page === null) {
        const url = way === 'address' ? base + '&maze=mazes/' + maze.name :
            way === 'link' ? base + link.slice(link.indexOf('#')) : base;
        page = await openPage(setup.browser, url);
    }
    if (way === 'file') {
        await page.waitForFunction(() => document.body.dataset.state === 'paused', null, { timeout: 60000 });
        await page.setInputFiles('#maze-file', maze.file);
    } else if (way === 'drop') {
        await dropFile(page, maze);
    }
    await waitForRun(page, way === 'link' ? 'a shared maze' : maze.name);
    if (process.env.MAZE_TEST_TIMES) console.error(maze.name, way, 'predicted at', Date.now() - started, 'ms');
    await stepTo(page, STEPS);
    if (process.env.MAZE_TEST_TIMES) console.error(maze.name, way, 'stepped at', Date.now() - started, 'ms');
    await page.waitForFunction((n) => (document.getElementById('trace').textContent.match(/pos x:/g) || []).length >= n,
        STEPS, { timeout: 10000 });
    return page;
}

// One step at a time to step `count`, or to the end of a shorter walk.
async function stepTo(page, count) {
    // The step count as shown (the record's copy of a 16.8 M cell grid is
    // too slow to poll).
    const stepsDone = () => page.evaluate(() => Number(document.getElementById('step-count').textContent));
    while ((await stepsDone()) < count && (await page.evaluate(() => document.body.dataset.state)) === 'paused') {
        const before = await stepsDone();
        await page.click('#step');
        await page.waitForFunction((n) => Number(document.getElementById('step-count').textContent) > n ||
            document.body.dataset.state !== 'paused', before, { timeout: 30000 });
    }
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
async function checkOverview(page, maze, record, { walked = true } = {}) {
    // A large picture is painted in slices; the canvas shows it once whole.
    await page.waitForFunction(() => document.getElementById('overview').dataset.painted === 'true', null,
        { timeout: 120000 });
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
    // With no step yet, the entry cell carries the marks.
    const last = record.steps.length > 0 ? record.steps[record.steps.length - 1] : [0, 3];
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
    if (shown.cell >= 1 && walked) assert.ok(walkCells > 0, 'the walk\'s cells were among those read');
    assert.deepEqual(wrong, [], maze.name + ': cells whose overview pixel is not what the record says ([row, col, ' +
        'expected, shown]), of ' + checked + ' read');
    return { checked, walkCells };
}

// What a page held at step STEPS of `maze` must show: maze-check's report,
// the desktop's first steps, the record's cells in the overview.
async function checkHeld(page, maze, key, report) {
    assert.equal((await text(page, 'prediction-report')).replace(/\n$/, ''), report, 'the prediction is maze-check\'s report');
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
}

// What the live region says after a key on the overview.
async function pressOnOverview(page, key) {
    await page.focus('#overview');
    await page.evaluate(() => {
        document.getElementById('live').textContent = '';
    });
    await page.keyboard.press(key);
    return page.waitForFunction(() => document.getElementById('live').textContent).then((said) => said.jsonValue());
}

// The editor opened on the run the page holds: it shows the whole maze,
// paints, undoes, redoes; its Share link comes back; the edited maze walks.
async function throughTheEditor(page, maze, key) {
    await page.click('#edit');
    await page.waitForFunction(() => document.body.dataset.state === 'editing');
    const size = await page.evaluate(() => [document.getElementById('edit-rows').value, document.getElementById('edit-cols').value]);
    assert.deepEqual(size, key === 'perfect' ? ['4096', '4096'] : ['1', String(CORRIDOR_COLS)], 'the editor\'s size');
    const record = await page.evaluate(() => ({ rows: window.mazePage.record().rows, cols: window.mazePage.record().cols }));
    await checkOverview(page, maze, { rows: record.rows, cols: record.cols, steps: [] }, { walked: false });
    // Share before any change: the link holds the maze as the editor writes it.
    await page.click('#share');
    const note = page.locator('#share-note');
    await page.waitForFunction(() => document.getElementById('share-note').textContent !== '', null, { timeout: 120000 });
    assert.equal(await page.locator('#share-link').count(), 1, 'no link, but: ' + await note.textContent());
    const link = await page.locator('#share-link').getAttribute('href');
    assert.ok(link.length <= SHARE_LIMIT, 'the link is ' + link.length + ' characters');
    assert.match(await note.textContent(), new RegExp('^Link to this maze \\(' + link.length + ' characters\\)'));
    if (key !== 'perfect') {
        // Set size takes the largest maze's own size: a size change to undo, no error.
        await page.click('#edit-size');
        await page.waitForFunction(() => !document.getElementById('undo').disabled ||
            document.getElementById('edit-size-error').textContent !== '');
        assert.equal(await text(page, 'edit-size-error'), '');
        await page.click('#undo');
        await page.waitForFunction(() => document.getElementById('undo').disabled);
        return link;
    }
    // The cell below the entry: floor, painted a wall, undone, redone.
    assert.equal(await pressOnOverview(page, 'ArrowDown'), 'Row 1, column 3: floor');
    assert.equal(await pressOnOverview(page, 'Enter'), 'Row 1, column 3: wall, painted');
    assert.equal(await pressOnOverview(page, 'Control+z'), 'Undone');
    assert.equal(await pressOnOverview(page, 'ArrowRight'), 'Row 1, column 4: ' + ({ ' ': 'floor', '*': 'wall' })[
        maze.walled[maze.walled.indexOf('\n') + 1 + 4097 + 4]]);
    assert.equal(await pressOnOverview(page, 'ArrowLeft'), 'Row 1, column 3: floor');
    assert.equal(await pressOnOverview(page, 'Control+Shift+z'), 'Redone');
    assert.equal(await pressOnOverview(page, 'ArrowRight'), 'Row 1, column 4: ' + ({ ' ': 'floor', '*': 'wall' })[
        maze.walled[maze.walled.indexOf('\n') + 1 + 4097 + 4]]);
    assert.equal(await pressOnOverview(page, 'ArrowLeft'), 'Row 1, column 3: wall');
    await page.click('#edit-walk');
    await waitForRun(page, 'your maze (4096 by 4096)');
    assert.equal((await text(page, 'prediction-report')).replace(/\n$/, ''), maze.reportEdited);
    await page.click('#pause');
    await page.waitForFunction(() => document.body.dataset.state === 'finished', null, { timeout: 120000 });
    assert.equal(await text(page, 'trace'), maze.desktopEdited);
    assert.equal(await text(page, 'verdict'), 'Tried every way without reaching a finish: 1 step');
    return link;
}

const links = {};

// [maze, way, the maze dropped on the same page afterwards]
const cases = [
    ['perfect', 'file'], ['perfect', 'address', 'corridor'], ['corridor', 'file'], ['corridor', 'address', 'perfect'],
];

describe('the largest mazes', { concurrency: CASES_AT_ONCE }, () => {
    for (const [key, way, dropped] of cases) {
        const name = key + ' maze through the ' + (way === 'file' ? 'file input, then the editor and its share link' :
            'address, then ' + dropped + ' dropped on the page');
        test(name, { timeout: 300000 }, async () => {
            const maze = mazes[key];
            const page = await holdAtStep(maze, way);
            try {
                await checkHeld(page, maze, key, maze.report);
                if (way === 'file') {
                    links[key] = await throughTheEditor(page, maze, key);
                } else {
                    await holdAtStep(mazes[dropped], 'drop', { page });
                    await checkHeld(page, mazes[dropped], dropped, mazes[dropped].report);
                }
            } finally {
                await page.context().close();
            }
        });
    }

    test('a maze whose link is too long to open gets the sentence, and the browser opens no longer address', { timeout: 300000 },
        async () => {
            const page = await openPage(setup.browser, setup.site.url + '?paused=1&speed=max');
            try {
                // The limit is the browser's: an address of SHARE_LIMIT characters opens, one more does not.
                const padded = (length) => setup.site.url + '#' + 'a'.repeat(length - setup.site.url.length - 1);
                await page.goto(padded(SHARE_LIMIT));
                assert.equal(await page.evaluate(() => location.href.length), SHARE_LIMIT);
                await assert.rejects(page.goto(padded(SHARE_LIMIT + 1)), /ERR_ABORTED/);
                await page.goto(setup.site.url + '?paused=1&speed=max');
                await page.waitForFunction(() => document.body.dataset.state === 'paused', null, { timeout: 60000 });
                await page.setInputFiles('#maze-file', mazes.noise.file);
                await waitForRun(page, mazes.noise.name);
                await page.click('#edit');
                await page.waitForFunction(() => document.body.dataset.state === 'editing');
                await page.click('#share');
                await page.waitForFunction(() => document.getElementById('share-note').textContent !== '', null,
                    { timeout: 120000 });
                assert.match(await text(page, 'share-note'), /^This maze is too large for a link \([0-9,]+ characters, where a browser opens at most 2,097,152\): use Download and send the file instead\.$/);
                assert.equal(await page.locator('#share-link').count(), 0);
                assert.equal(await page.evaluate(() => document.activeElement.id), 'download');
                assert.deepEqual(page.problems, []);
            } finally {
                await page.context().close();
            }
        });
});

describe('share links of the largest mazes', { concurrency: CASES_AT_ONCE }, () => {
    for (const key of ['perfect', 'corridor']) {
        test(key + ' maze through its share link', { timeout: 300000 }, async () => {
            assert.ok(links[key] !== undefined, 'the editor made no link');
            const page = await holdAtStep(mazes[key], 'link', { link: links[key] });
            try {
                await checkHeld(page, mazes[key], key, mazes[key].reportShared);
            } finally {
                await page.context().close();
            }
        });
    }

});
