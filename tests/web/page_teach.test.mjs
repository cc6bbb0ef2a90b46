// The page explains the program's own walk: its record of tries, its
// narration and its stack agree, step for step, with a table built from the
// desktop program's trace and the maze's grid (walk-table.mjs), on the
// shipped maze, a maze whose walk needs the loop rule and a maze whose entry
// cell lies outside the grid.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync, writeFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { useSiteAndBrowser, openPage, waitForEnd, runDesktop, runMazeGen, shippedMaze, tracedCells, scratchFolder, env, CASES_AT_ONCE }
    from './page-harness.mjs';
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

// Two cases at a time, each in a context of its own: much of their time is
// the page's own pauses and loads, which leave the machine idle.
describe('page_teach', { concurrency: CASES_AT_ONCE }, () => {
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

    // What the narration says a try met, in the test's own words to look for.
    const MET = {
        outside: 'is outside the grid',
        back: 'is the way back',
        wall: 'is a wall',
        start: 'is a start cell',
        unset: 'is an unset cell',
        refused: 'is refused by the loop rule',
        closed: 'is closed by the loop rule',
        open: 'is open',
    };
    const cellWords = (row, col) => 'row ' + row + ', column ' + col;

    // Every text of `parts` found in `sentence`, in this order.
    function assertInOrder(sentence, parts, what) {
        let from = 0;
        for (const part of parts) {
            const at = sentence.indexOf(part, from);
            assert.ok(at >= 0, what + ': "' + part + '" missing (after character ' + from + ') in "' + sentence + '"');
            from = at + part.length;
        }
    }

    // The parts a step's sentence must hold, from the table: each try in order,
    // the dead end and every return between cells, and the move the trace shows.
    function expectedParts(table, n) {
        const parts = [];
        const tries = table.tries[n - 1];
        let cell = null;
        for (const t of tries) {
            const here = cellWords(t.row, t.col);
            if (cell === null) {
                const opens = tries.some((u) => u.row === t.row && u.col === t.col && u.result === 'open');
                parts.push(opens ? 'At ' + here : 'Dead end at ' + here);
            } else if (cell !== here) {
                parts.push('back to ' + here);
            }
            cell = here;
            parts.push(t.dir + ' ' + MET[t.result]);
        }
        if (n < table.steps.length) parts.push('moves ' + table.steps[n].arrival + ' to ' + cellWords(table.steps[n].row, table.steps[n].col));
        return parts;
    }

    async function logOf(page) {
        return page.evaluate(() => [...document.querySelectorAll('#narration-log li')].map((li) => ({
            step: Number(li.dataset.step), text: li.textContent, loopRule: li.classList.contains('loop-rule') })));
    }

    test('the narration tells every step the trace shows, and the loop rule in a sentence of its own',
        { timeout: 60000, concurrency: true }, async (t) => {
            await Promise.all(CASES.map((c) => t.test(c.name, async () => {
                const maze = c.maze();
                const table = await tableOf(maze);
                const page = await openPage(setup.browser, setup.site.addMaze(c.file, maze) + '&speed=max');
                await waitForEnd(page, 60);
                await page.waitForFunction((n) => document.querySelectorAll('#narration-log li:not(.loop-rule)').length === n,
                    table.steps.length + 1);
                const log = await logOf(page);
                const main = log.filter((item) => !item.loopRule);
                assert.deepEqual(main.map((item) => item.step), table.steps.map((_, n) => n).concat([table.steps.length]));
                assert.match(main[0].text, /^Step 0: .*entry cell, row 0, column 3/);
                for (let n = 1; n < table.steps.length; ++n) {
                    assertInOrder(main[n].text, ['Step ' + n + ': '].concat(expectedParts(table, n)), 'step ' + n);
                }
                const end = main[table.steps.length].text;
                const lastCell = table.steps[table.steps.length - 1];
                if (c.name === 'entry outside the grid') {
                    assert.match(end, /entry cell, row 0, column 3, lies outside the grid/);
                } else if (maze.split('\n')[lastCell.row + 1][lastCell.col] === 'f') {
                    assert.match(end, new RegExp(cellWords(lastCell.row, lastCell.col) + ' is a finish', 'i'));
                } else {
                    assertInOrder(end, expectedParts(table, table.steps.length).concat(['every way has been tried']), 'the end');
                }
                // The loop rule's first refusal: one sentence, at the step whose tries hold it.
                const loopItems = log.filter((item) => item.loopRule);
                if (table.loopTry === null) {
                    assert.deepEqual(loopItems, []);
                } else {
                    assert.equal(loopItems.length, 1);
                    assert.equal(loopItems[0].step, table.loopTry.step + 1);
                    assertInOrder(loopItems[0].text, ['loop rule', 'step ' + table.loopTry.dir + ' from ' +
                        cellWords(table.loopTry.row, table.loopTry.col)], 'the loop rule');
                }
                // The current sentence is the last step's.
                assert.ok(('Step ' + table.steps.length + ': ' + (await page.locator('#narration').textContent())).startsWith(end));
                assert.deepEqual(page.problems, []);
                await page.context().close();
            })));
        });

    // The cells the overview paints in the path's blue, read back from the canvas.
    async function blueCells(page) {
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        return page.evaluate(() => {
            const swatch = document.querySelector('.legend [data-class="path"]');
            const rgb = getComputedStyle(swatch).backgroundColor.match(/\d+/g).map(Number);
            const canvas = document.getElementById('overview');
            const rows = Number(canvas.dataset.rows);
            const cols = Number(canvas.dataset.cols);
            const cell = Number(canvas.dataset.cell);
            const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const blue = [];
            for (let r = 0; r < rows; ++r) {
                for (let c = 0; c < cols; ++c) {
                    const at = (Math.floor((r + 0.5) * cell) * canvas.width + Math.floor((c + 0.5) * cell)) * 4;
                    if (rgb.every((v, k) => Math.abs(v - pixels[at + k]) <= 2)) blue.push(r + ',' + c);
                }
            }
            return blue;
        });
    }

    // The next direction the walk will try at a frame, from the table: after
    // the one that led to the frame above it (nothing tried yet at the top),
    // in the order up, down, left, right, never the way back.
    function nextOf(path, arrivals, k) {
        const order = ['up', 'down', 'left', 'right'];
        const back = { up: 'down', down: 'up', left: 'right', right: 'left' }[arrivals[k]];
        const from = k === path.length - 1 ? 0 : order.indexOf(arrivals[k + 1]) + 1;
        return order.slice(from).find((dir) => dir !== back) || null;
    }

    test('the stack is the path the overview draws, frame for frame, at five paused steps', { timeout: 60000 }, async () => {
        const maze = TEACH_MAZES.loop;
        const table = await tableOf(maze);
        const page = await openPage(setup.browser, setup.site.addMaze('loop-stack.txt', maze) + '&speed=max&paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        let at = 0;
        for (const n of [1, 4, 7, 9, 11]) {
            for (; at < n; ++at) await page.keyboard.press('ArrowRight');
            await page.waitForFunction((k) => document.getElementById('step-count').textContent === String(k), n);
            await page.waitForFunction((k) => document.getElementById('stack-depth').textContent === String(k),
                table.steps[n].depth);
            const frames = await page.locator('#stack li').allTextContents();
            const path = table.steps[n].path;
            // The arrival of each frame: the step that entered the path's cell there.
            const arrivals = path.map((_, k) => table.steps.slice(0, n + 1).filter((s) => s.depth === k + 1).pop().arrival);
            assert.equal(frames.length, path.length, 'step ' + n + ': the depth');
            path.forEach(([row, col], k) => {
                const next = nextOf(path, arrivals, k);
                const expected = 'row ' + row + ', column ' + col + ': ' + (next === null ? 'nothing left to try' : 'next ' + next);
                assert.ok(frames[k].startsWith(expected), 'step ' + n + ', frame ' + k + ': "' + frames[k] + '", not "' + expected + '"');
                assert.equal(frames[k].endsWith('(top)'), k === path.length - 1, 'step ' + n + ': the top is marked');
            });
            assert.equal(await page.locator('#stack li[aria-current]').count(), 1);
            assert.deepEqual((await blueCells(page)).sort(), [...new Set(path.map(([r, c]) => r + ',' + c))].sort(),
                'step ' + n + ': the blue path');
        }
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });

    // A digest of every 20 by 20 block of a canvas (FNV-1a over its bytes), row
    // by row: equal digests are equal pixels, block for block.
    async function blockDigests(page, id, block) {
        return page.evaluate(({ id, block }) => {
            const canvas = document.getElementById(id);
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const digests = [];
            for (let y = 0; y < canvas.height; y += block) {
                for (let x = 0; x < canvas.width; x += block) {
                    let h = 0x811c9dc5;
                    for (let dy = 0; dy < block && y + dy < canvas.height; ++dy) {
                        const from = ((y + dy) * canvas.width + x) * 4;
                        const to = from + Math.min(block, canvas.width - x) * 4;
                        for (let k = from; k < to; ++k) h = Math.imul(h ^ data[k], 0x01000193) >>> 0;
                    }
                    digests.push(h);
                }
            }
            return { width: canvas.width, height: canvas.height, digests };
        }, { id, block });
    }

    // What a paused page shows: the program's picture (but the navigator's own
    // cell, whose frame follows the clock), the overview, the narration, the stack.
    async function shown(page) {
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const record = await page.evaluate(() => window.mazePage.record());
        const last = record.steps[record.steps.length - 1];
        const picture = await blockDigests(page, 'canvas', 20);
        const navigator = last[0] * 30 + last[1];
        if (last[0] < 30 && last[1] < 30) picture.digests[navigator] = 'navigator';
        return {
            state: await page.evaluate(() => document.body.dataset.state),
            step: await page.locator('#step-count').textContent(),
            trace: await page.locator('#trace').textContent(),
            navigator: last.slice(0, 2),
            picture,
            overview: await blockDigests(page, 'overview', 8),
            narration: await page.locator('#narration').textContent(),
            stack: await page.locator('#stack li').allTextContents(),
        };
    }

    async function pausedAt(page, n) {
        await page.waitForFunction((k) => document.body.dataset.state === 'paused' &&
            document.getElementById('step-count').textContent === String(k), n, { timeout: 30000 });
    }

    test('the timeline steps back to exactly what a run paused there shows, and End to the end', { timeout: 90000 },
        async () => {
            const maze = shippedMaze();
            const url = setup.site.addMaze('timeline.txt', maze);
            // A run stepped to 46 with One step, from the start.
            const [stepped, travelled] = await Promise.all([
                openPage(setup.browser, url + '&speed=max&paused=1'),
                openPage(setup.browser, url + '&speed=max&step=60'),
            ]);
            await stepped.waitForFunction(() => document.body.dataset.state === 'paused');
            for (let n = 0; n < 46; ++n) await stepped.keyboard.press('ArrowRight');
            await pausedAt(stepped, 46);
            // The other opens at 60, goes back one with the Left arrow, then to 46 on the slider.
            await pausedAt(travelled, 60);
            await travelled.keyboard.press('ArrowLeft');
            await pausedAt(travelled, 59);
            assert.equal(await travelled.locator('#timeline').inputValue(), '59');
            await travelled.locator('#timeline').fill('46');
            await pausedAt(travelled, 46);
            const expected = await shown(stepped);
            assert.deepEqual(await shown(travelled), expected);
            assert.match(expected.narration, /Dead end at row 1, column 5/);
            // Home: step 0, the entry.
            await travelled.keyboard.press('Home');
            await pausedAt(travelled, 0);
            assert.match(await travelled.locator('#narration').textContent(), /starts at the entry cell/);
            // The end, then back and End again: the final picture.
            await stepped.keyboard.press(' ');
            await waitForEnd(stepped);
            const final = await shown(stepped);
            await stepped.locator('#timeline').fill('120');
            await pausedAt(stepped, 120);
            assert.equal(await stepped.locator('#timeline').getAttribute('max'), '201');
            await stepped.keyboard.press('End');
            await waitForEnd(stepped);
            assert.deepEqual(await shown(stepped), final);
            for (const page of [stepped, travelled]) {
                assert.deepEqual(page.problems, []);
                await page.context().close();
            }
        });

    // maze-check's JSON report and picture of a maze: { report, png (bytes) }.
    async function mazeCheckWithPicture(mazeText, name) {
        const folder = scratchFolder('route');
        writeFileSync(path.join(folder, name), Buffer.from(mazeText, 'latin1'));
        const result = await new Promise((resolve) => {
            execFile(env.check, ['--json', '--picture', 'walk.png', name], { cwd: folder, encoding: 'latin1', timeout: 60000 },
                (error, stdout, stderr) => resolve({ stdout, stderr }));
        });
        const png = Array.from(readFileSync(path.join(folder, 'walk.png')));
        rmSync(folder, { recursive: true, force: true });
        return { report: JSON.parse(result.stdout), png };
    }

    // The route's cells in maze-check's picture: its three route colours, and
    // the entry and the route's finish, which carry marks of their own (the
    // picture's legend is in maze_picture.h).
    async function pictureRoute(page, png, report) {
        const cells = await page.evaluate(async ({ png, rows, cols }) => {
            const bitmap = await createImageBitmap(new Blob([new Uint8Array(png)], { type: 'image/png' }));
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext('2d');
            context.drawImage(bitmap, 0, 0);
            const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
            const scale = bitmap.width / cols;
            const ROUTE = ['0,114,178', '86,180,233', '204,121,167'];
            const found = [];
            for (let r = 0; r < rows; ++r) {
                for (let c = 0; c < cols; ++c) {
                    // A corner of the cell, clear of the marks in its middle.
                    const at = (Math.floor((r + 0.15) * scale) * bitmap.width + Math.floor((c + 0.15) * scale)) * 4;
                    if (ROUTE.includes([data[at], data[at + 1], data[at + 2]].join(','))) found.push(r * cols + c);
                }
            }
            return found;
        }, { png, rows: report.size.rows, cols: report.size.cols });
        const finish = report.shortest_route.finish;
        cells.push(finish.row * report.size.cols + finish.col, 3);
        return [...new Set(cells)].sort((a, b) => a - b);
    }

    // The cells of a canvas of cells (data-rows, -cols, -cell) whose pixel at
    // (fx, fy) of the cell (fractions of it, or 'ring') is `rgb`.
    async function cellsColoured(page, id, rgb, fx, fy) {
        return page.evaluate(({ id, rgb, fx, fy }) => {
            const canvas = document.getElementById(id);
            const rows = Number(canvas.dataset.rows);
            const cols = Number(canvas.dataset.cols);
            const cell = Number(canvas.dataset.cell);
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const found = [];
            for (let r = 0; r < rows; ++r) {
                for (let c = 0; c < cols; ++c) {
                    // 'ring': the top-left corner of the route's square, inside its line.
                    const dx = fx === 'ring' ? Math.ceil(cell * 0.1) : Math.floor(fx * cell);
                    const dy = fy === 'ring' ? Math.ceil(cell * 0.1) : Math.floor(fy * cell);
                    const at = (Math.floor(r * cell + dy) * canvas.width + Math.floor(c * cell + dx)) * 4;
                    if (rgb.every((v, k) => Math.abs(v - data[at + k]) <= 2)) found.push(r * cols + c);
                }
            }
            return found;
        }, { id, rgb, fx, fy });
    }

    const ROUTE_RGB = [142, 36, 170];

    test('the shortest route drawn is maze-check\'s, cell for cell, and breadth-first search visits as many cells as its',
        { timeout: 90000, concurrency: true }, async (t) => {
            const cases = [
                { name: 'shipped', maze: shippedMaze() },
                { name: 'kruskal', maze: await runMazeGen(['--seed', '11', '--rows', '17', '--cols', '23', '--algorithm', 'kruskal']) },
                { name: 'two finishes', maze: '6 8\n***s****\n*      *\n* **** *\n* *f   *\n*    *f*\n********\n' },
            ];
            await Promise.all(cases.map((c) => t.test(c.name, async () => {
                const file = 'route-' + c.name.replace(/ /g, '-') + '.txt';
                const checked = await mazeCheckWithPicture(c.maze, file);
                const page = await openPage(setup.browser, setup.site.addMaze(file, c.maze) + '&speed=max&compare=1');
                await waitForEnd(page, 60);
                // After the end the route is shown by itself.
                assert.equal(await page.locator('#route').isChecked(), true);
                await page.waitForFunction(() => /^Breadth-first search visited/.test(document.getElementById('compare-text').textContent));
                await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
                const expected = await pictureRoute(page, checked.png, checked.report);
                assert.equal(expected.length, checked.report.shortest_route.cells);
                const drawn = await cellsColoured(page, 'overview', ROUTE_RGB, 'ring', 'ring');
                assert.deepEqual(drawn, expected, 'the route on the overview');
                const sentence = await page.locator('#route-text').textContent();
                assert.match(sentence, new RegExp('^The walk took ' + checked.report.steps + ' steps; the shortest route is ' +
                    checked.report.shortest_route.cells + ' cells'));
                const compare = await page.locator('#compare-text').textContent();
                assert.match(compare, new RegExp('^Breadth-first search visited ' + checked.report.shortest_route.visited + ' cells'));
                assert.deepEqual(await cellsColoured(page, 'compare-view', ROUTE_RGB, 0.5, 0.5), expected, 'breadth-first\'s route');
                assert.deepEqual(page.problems, []);
                await page.context().close();
            })));
        });

    test('a guess by click and number before the first step, shown beside what happened; ?reveal=1 shows the prediction',
        { timeout: 60000 }, async () => {
            const page = await openPage(setup.browser, setup.site.url + '?paused=1&speed=max');
            await page.waitForFunction(() => document.body.dataset.state === 'paused');
            // Closed by default.
            assert.equal(await page.locator('#prediction').isVisible(), false);
            assert.equal(await page.locator('#reveal').getAttribute('aria-expanded'), 'false');
            // The cell where the walk will end, clicked on the whole maze; the steps typed.
            await page.waitForFunction(() => document.getElementById('overview').dataset.rows === '30');
            const box = await page.locator('#overview').boundingBox();
            const size = await page.locator('#overview').evaluate((c) => [Number(c.dataset.rows), Number(c.dataset.cols)]);
            await page.locator('#overview').click({ position: { x: (23.5 / size[1]) * box.width, y: (27.5 / size[0]) * box.height } });
            assert.deepEqual([await page.locator('#guess-row').inputValue(), await page.locator('#guess-col').inputValue()], ['27', '23']);
            await page.locator('#guess-steps').fill('150');
            await page.keyboard.press('Escape');
            await page.locator('#pause').click();
            await page.waitForFunction(() => document.getElementById('guess-steps').disabled);
            await waitForEnd(page);
            assert.equal(await page.locator('#guess-result').textContent(),
                'Your guess: the walk ends at row 27, column 23 after 150 steps. The walk reached the finish at row 29, ' +
                'column 23 after 201 steps. You guessed a cell 2 steps away, and 51 steps fewer than it took.');
            assert.equal(await page.locator('#prediction').isVisible(), false, 'the end does not open the prediction');
            await page.locator('#reveal').click();
            assert.match(await page.locator('#prediction').innerText(), /will reach the finish at row 29, column 23 after 201 steps/);
            await page.context().close();

            const teacher = await openPage(setup.browser, setup.site.url + '?reveal=1&paused=1');
            await teacher.waitForFunction(() => /will reach the finish/.test(document.getElementById('prediction').textContent));
            assert.equal(await teacher.locator('#prediction').isVisible(), true);
            assert.equal(await teacher.locator('#reveal').getAttribute('aria-expanded'), 'true');
            assert.deepEqual(teacher.problems, []);
            await teacher.context().close();
        });

    test('a lesson link opens in a fresh browser at its step, speed, toggles and prediction', { timeout: 90000, concurrency: true },
        async (t) => {
            const maze = TEACH_MAZES.loop;
            const cases = [
                { name: 'a maze the address names', open: (page) => page.goto(setup.site.addMaze('lesson.txt', maze) + '&paused=1') },
                { name: 'a file chosen on the page', open: async (page) => {
                    await page.goto(setup.site.url + '?paused=1');
                    await page.waitForFunction(() => document.body.dataset.state === 'paused');
                    await page.locator('#maze-file').setInputFiles({ name: 'mine.txt', mimeType: 'text/plain', buffer: Buffer.from(maze) });
                } },
            ];
            await Promise.all(cases.map((c) => t.test(c.name, async () => {
                const teacher = await openPage(setup.browser, null);
                await c.open(teacher);
                await teacher.waitForFunction(() => document.body.dataset.state === 'paused' &&
                    document.getElementById('overview').dataset.rows === '5');
                for (let n = 0; n < 7; ++n) await teacher.keyboard.press('ArrowRight');
                await pausedAt(teacher, 7);
                await teacher.locator('#speed').selectOption('0.5');
                await teacher.locator('#show-narration').uncheck();
                await teacher.locator('#compare').check();
                await teacher.locator('#reveal').click();
                await teacher.locator('#lesson').click();
                const link = await teacher.locator('#lesson-link').getAttribute('href');
                const expected = await shown(teacher);
                await teacher.context().close();

                // A fresh context: nothing of the teacher's page but the link.
                const student = await openPage(setup.browser, link);
                await pausedAt(student, 7);
                assert.equal(await student.locator('#speed').inputValue(), '0.5');
                assert.deepEqual(await Promise.all(['show-narration', 'show-stack', 'route', 'compare'].map((id) =>
                    student.locator('#' + id).isChecked())), [false, true, false, true]);
                assert.equal(await student.locator('#narration').isVisible(), false);
                assert.equal(await student.locator('#compare-view').isVisible(), true);
                assert.equal(await student.locator('#prediction').isVisible(), true);
                const got = await shown(student);
                assert.deepEqual(got.stack, expected.stack);
                assert.deepEqual(got.picture, expected.picture);
                assert.equal(got.trace, expected.trace);
                assert.deepEqual(student.problems, []);
                await student.context().close();
            })));
        });

    test('axe-core reports nothing with every explanation shown, paused and at the end', { timeout: 60000 }, async () => {
        const { default: AxeBuilder } = await import('@axe-core/playwright');
        const violations = async (page) => (await new AxeBuilder({ page }).analyze()).violations.map((v) =>
            v.id + ': ' + v.help + ' (' + v.nodes.map((n) => n.target.join(' ')).join(', ') + ')');
        const page = await openPage(setup.browser, setup.site.addMaze('axe.txt', TEACH_MAZES.loop) +
            '&speed=max&step=9&route=1&compare=1&reveal=1');
        await pausedAt(page, 9);
        await page.waitForFunction(() => document.getElementById('route-text').textContent !== '' &&
            /Breadth-first search/.test(document.getElementById('compare-text').textContent));
        await page.locator('#lesson').click();
        await page.locator('#lesson-link').waitFor();
        assert.deepEqual(await violations(page), []);
        await page.keyboard.press('Home');
        await pausedAt(page, 0);
        await page.locator('#guess-row').fill('3');
        await page.locator('#guess-col').fill('3');
        await page.locator('#guess-steps').fill('10');
        await page.locator('#pause').click();
        await waitForEnd(page);
        await page.locator('#guess-result').waitFor();
        assert.deepEqual(await violations(page), []);
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });
});
