// The page's modules (web/page/) imported in node, without a document: each
// loads with no DOM at hand, and the pure parts behave as the page needs
// them to (a share link's text, a maze file's text, the page's numbers).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const pageDir = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'page');
const load = (name) => import(pathToFileURL(path.join(pageDir, name)).href);

test('every module but the entry imports without a document', async () => {
    assert.equal(typeof globalThis.document, 'undefined');
    // start.js is the entry; the -worker.js files are workers' classic scripts.
    const modules = readdirSync(pageDir).filter((name) => name.endsWith('.js') && name !== 'start.js' &&
        !name.endsWith('-worker.js'));
    for (const name of ['controller.js', 'view.js', 'panel.js', 'editor.js', 'share.js', 'program.js', 'main.js', 'util.js']) {
        assert.ok(modules.includes(name), name + ' is missing from web/page');
    }
    for (const name of modules) {
        const module = await load(name);
        assert.ok(Object.keys(module).length > 0, name + ' exports nothing');
    }
});

test('a share link carries every byte, "-" and "_" included', async () => {
    const { toBase64Url, fromBase64Url, deflate } = await load('share.js');
    // 0xfb 0xff: "+/" in base64, "-_" in base64url.
    const table = [[], [0], [0xfb, 0xff], [0xfb, 0xff, 0xfe], Array.from({ length: 256 }, (_, i) => i)];
    for (const bytes of table) {
        const text = toBase64Url(Uint8Array.from(bytes));
        assert.match(text, /^[A-Za-z0-9_-]*$/);
        assert.deepEqual(Array.from(fromBase64Url(text)), bytes, 'bytes ' + bytes.slice(0, 4));
    }
    assert.ok(toBase64Url(Uint8Array.from([0xfb, 0xff])).includes('_'));
    const maze = new TextEncoder().encode('4 6\n***s**\n*    *\n* **f*\n******\n');
    const packed = await deflate(maze, 'compress');
    assert.deepEqual(Array.from(await deflate(fromBase64Url(toBase64Url(packed)), 'decompress')), Array.from(maze));
});

test('a share link gives back the maze file\'s bytes exactly, whole rows packed at two bits a cell', async () => {
    const { shareFragment, sharedMazeBytes, packGrid, DAMAGED_LINK } = await load('share.js');
    const grid = '4 6 # a comment\n***s**\n*    *\n* **f*\n******\n';
    // [maze file, the form its link takes]
    const table = [
        [grid, '#grid='],
        ['2 5\n*s***\n*f  *\n', '#grid='],
        ['0 5\n', '#grid='],
        ['4 6\r\n***s**\r\n*    *\r\n* **f*\r\n******\r\n', '#maze='],
        ['4\n6\n***s**\n*    *\n* **f*\n******\n', '#maze='],
        ['4 6\n***s**\n*    *\n* **f\n******\n', '#maze='],
        ['4 6\n***s**\n*  . *\n* **f*\n******\n', '#maze='],
        ['4 6\n***s**\n*    *\n* **f*\n******', '#maze='],
        ['4 6\n***s**\n*    *\n* **f*\n******\nmore\n', '#maze='],
        ['no dimensions\n', '#maze='],
    ];
    for (const [maze, form] of table) {
        const bytes = new TextEncoder().encode(maze);
        const fragment = await shareFragment(bytes);
        assert.equal(fragment.slice(0, 6), form, JSON.stringify(maze));
        assert.deepEqual(Array.from(await sharedMazeBytes(fragment)), Array.from(bytes), JSON.stringify(maze));
    }
    // Two bits a cell: 24 cells in 6 bytes after the first line.
    assert.equal(packGrid(new TextEncoder().encode(grid)).length, '4 6 # a comment\n'.length + 6);
    // A grid link whose cells are one byte short, or whose first line is gone.
    const whole = (await shareFragment(new TextEncoder().encode(grid))).slice(6);
    const { deflate, fromBase64Url, toBase64Url } = await load('share.js');
    const packed = await deflate(fromBase64Url(whole), 'decompress');
    for (const damaged of [packed.subarray(0, packed.length - 1), packed.subarray(packed.indexOf(10) + 1)]) {
        const fragment = '#grid=' + toBase64Url(await deflate(damaged, 'compress'));
        await assert.rejects(sharedMazeBytes(fragment), { message: DAMAGED_LINK });
    }
});

test('a share link unpacks to no more than the largest maze file, however far it would unpack', async () => {
    const { toBase64Url, deflate, sharedMazeBytes, SHARED_FILE_LIMIT, OVERSIZED_LINK } = await load('share.js');
    // [bytes the link unpacks to, whether it opens]
    const table = [
        [SHARED_FILE_LIMIT, true],
        [SHARED_FILE_LIMIT + 1, false],
    ];
    for (const [size, opens] of table) {
        // One byte repeated, so the link stays short whatever it unpacks to.
        const bytes = new Uint8Array(size).fill(0x2a);
        for (const prefix of ['#maze=', '#grid=']) {
            const fragment = prefix + toBase64Url(await deflate(bytes, 'compress'));
            if (opens && prefix === '#maze=') {
                assert.equal((await sharedMazeBytes(fragment)).length, size, prefix + ' ' + size);
            } else if (!opens) {
                await assert.rejects(sharedMazeBytes(fragment), { message: OVERSIZED_LINK }, prefix + ' ' + size);
            }
        }
    }
});

test('the editor takes every size the loader takes that holds the entry cell, and no other', async () => {
    const { fitsTheLoader } = await load('editor.js');
    const table = readFileSync(path.join(pageDir, '..', '..', 'tests', 'maze', 'size_cases.txt'), 'latin1')
        .split('\n').map((line) => line.replace(/#.*/, '').trim()).filter((line) => line !== '')
        .map((line) => line.split(/\s+/));
    let asked = 0;
    for (const [rows, cols, verdict] of table) {
        // A grid without the entry cell (row 0, column 3) is no maze to draw.
        if (Number(rows) < 1 || Number(cols) < 4) continue;
        asked++;
        assert.equal(fitsTheLoader(Number(rows), Number(cols)), verdict === 'accepted', rows + ' by ' + cols);
    }
    assert.ok(asked >= 6, 'the size table has ' + asked + ' cases with the entry cell');
    assert.equal(fitsTheLoader(1, 3), false);
    assert.equal(fitsTheLoader(0, 4), false);
});

test('the editor writes a maze file as the loader reads it', async () => {
    const { mazeFileText } = await load('editor.js');
    assert.equal(mazeFileText(2, 4, Int8Array.from([1, 2, 3, 0, -1, 1, 2, 3])), '2 4\n* fs\n.* f\n');
});

test('util: words, times and file names', async () => {
    const { plural, formatSeconds, safeFileName, textToBytes, bytesToText } = await load('util.js');
    assert.equal(plural(1, 'step', 'steps'), '1 step');
    assert.equal(plural(0, 'step', 'steps'), '0 steps');
    assert.equal(formatSeconds(32.44), '32.4 s');
    assert.equal(formatSeconds(185), '3 min 5 s');
    for (const [name, safe] of [['a/b/maze.txt', 'maze.txt'], ['..', 'maze.txt'], ['a\\b.txt', 'b.txt'], ['é.txt', '_.txt']]) {
        assert.equal(safeFileName(name), safe, name);
    }
    const bytes = Uint8Array.from([0, 0x7f, 0x80, 0xff]);
    assert.deepEqual(Array.from(textToBytes(bytesToText(bytes))), Array.from(bytes));
});

test('durations read as a person writes them', async () => {
    const { formatDuration, speedWords } = await load('pace.js');
    const table = [
        [0.42, '0.4 s'], [9.94, '9.9 s'], [42.4, '42 s'], [59.4, '59 s'], [59.6, '1 min'], [61, '1 min 1 s'],
        [312, '5 min 12 s'], [3569, '59 min 29 s'], [3575, '1 h'], [9360, '2 h 36 min'], [86340, '23 h 59 min'],
        [86399, '1 day'], [652785.9, '7 days 13 h'], [Infinity, 'forever'],
    ];
    for (const [seconds, words] of table) assert.equal(formatDuration(seconds), words, String(seconds));
    assert.equal(speedWords('max'), 'at full speed');
    assert.equal(speedWords('0.25'), 'at 0.25x');
});

test('the pace is the last few seconds of walking, held time left out', async () => {
    const { createPaceMeter, PACE_WINDOW_MS } = await load('pace.js');
    const meter = createPaceMeter();
    assert.equal(meter.stepsPerSecond(), 0, 'nothing seen yet');
    // 100 steps a second for 10 s, a frame at a time.
    let steps = 0;
    let now = 0;
    for (; now <= 10000; now += 16) meter.note((steps = Math.floor(now / 10)), now);
    assert.ok(Math.abs(meter.stepsPerSecond() - 100) < 1, 'steady: ' + meter.stepsPerSecond());
    // The maze's cost changes: 25 a second. The window follows within its length.
    const base = steps;
    const start = now;
    for (; now <= start + PACE_WINDOW_MS + 500; now += 16) meter.note(base + Math.floor((now - start) / 40), now);
    assert.ok(Math.abs(meter.stepsPerSecond() - 25) < 1, 'follows: ' + meter.stepsPerSecond());
    // A pause of a minute is not walking.
    const held = base + Math.floor((now - start) / 40);
    now += 60000;
    for (let t = 0; t <= 1000; t += 16) meter.note(held + Math.floor(t / 40), now + t);
    assert.ok(Math.abs(meter.stepsPerSecond() - 25) < 2, 'after a pause: ' + meter.stepsPerSecond());
    meter.reset();
    assert.equal(meter.stepsPerSecond(), 0);
});
