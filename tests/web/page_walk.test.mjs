// The page runs the program as the desktop does: on the shipped maze and on
// a table of small mazes (a finish, no finish, no rows, a mapped character
// past the last column, a generated maze) the page's #trace holds the
// desktop program's standard error byte for byte and #status its exit
// status, and #verdict says how the walk ended. 1x, the default, is checked
// once on the shipped maze; the table runs at 16x, which changes only when.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage, text, waitForEnd, runDesktop, runMazeGen, shippedMaze }
    from './page-harness.mjs';

const setup = useSiteAndBrowser();

const TABLE = [
    { name: 'finish.txt', maze: '4 6\n***s**\n*    *\n* **f*\n******\n',
        verdict: 'Reached the finish at row 2, column 4 after 7 steps' },
    { name: 'no-finish.txt', maze: '3 5\n*s***\n*   *\n*****\n',
        verdict: 'Tried every way without reaching a finish: 4 steps' },
    { name: 'no-rows.txt', maze: '0 5\n',
        verdict: /^This file cannot be used: no-rows\.txt: the entry cell, row 0, column 3, lies outside/ },
    { name: 'past-last-column.txt', maze: '2 5\n***s*\n*** **\n',
        verdict: /^This file cannot be used: past-last-column\.txt: a row has a character past its last column/ },
];

async function checkAgainstDesktop(page, maze) {
    const desktop = await runDesktop(maze);
    assert.notEqual(desktop.stderr, '', 'the desktop program wrote nothing to compare with');
    await waitForEnd(page, 185);
    assert.equal(await text(page, 'trace'), desktop.stderr);
    assert.equal(await text(page, 'status'), String(desktop.status));
    assert.deepEqual(page.problems, []);
    return desktop;
}

// Two cases at a time, each in a context of its own: much of their time is
// the program's own pauses and the waits that show nothing more happens,
// which leave the machine idle.
// One case at a time: the 16x table opens two pages for each of its mazes at
// once, and beside the 1x walk on a loaded machine it ran out of its time.
describe('page_walk', { concurrency: 1 }, () => {
    // Each case's timeout is five times its slowest run measured on 2 cores
    // beside 4 busy loops while the rest of the suite ran (the 1x walk: 36.8 s;
    // the 16x table with its 1x runs beside: 19.4 s).
    test('at 1x, the default, the shipped maze gives the desktop trace and status', { timeout: 185000 }, async () => {
        const page = await openPage(setup.browser, null);
        // Every line the live region (#live) says, from the first.
        await page.addInitScript(() => {
            window.announced = [];
            new MutationObserver((records) => {
                const live = document.getElementById('live');
                if (live !== null && records.some((record) => live.contains(record.target))) window.announced.push(live.textContent);
            }).observe(document, { subtree: true, childList: true, characterData: true });
        });
        await page.goto(setup.site.url);
        assert.equal(await page.locator('#speed').inputValue(), '1');
        const started = Date.now();
        await checkAgainstDesktop(page, shippedMaze());
        // 2 s, then 201 steps of 150 ms: the program's own pace.
        assert.ok(Date.now() - started > 30000, 'the walk took ' + (Date.now() - started) + ' ms, not its 32 s');
        assert.equal(await text(page, 'verdict'), 'Reached the finish at row 29, column 23 after 201 steps');
        assert.equal(await text(page, 'step-count'), '201');
        // A screen reader hears each change of state once, and a progress line
        // at most every few seconds: over the 32 s walk, 3 to 10 of them.
        const announced = await page.evaluate(() => window.announced);
        const progress = announced.filter((line) => /^Step \d+: row \d+, column \d+$/.test(line));
        const states = announced.filter((line) => !progress.includes(line));
        assert.deepEqual(states, ['Waiting 2 s before the first step', 'Walking',
            'Reached the finish at row 29, column 23 after 201 steps']);
        assert.ok(progress.length >= 3 && progress.length <= 10, progress.length + ' progress lines: ' + progress.join(' | '));
        assert.equal(new Set(announced).size, announced.length, 'a line was announced twice: ' + announced.join(' | '));
        await page.context().close();
    });

    test('at 16x the table gives the desktop traces and statuses, only sooner', { timeout: 100000, concurrency: true },
        async (t) => {
            const generated = await runMazeGen(['--seed', '5', '--rows', '7', '--cols', '11', '--algorithm', 'kruskal',
                '--braid', '50']);
            const cases = TABLE.concat([{ name: 'generated', maze: generated, query: '?seed=5&rows=7&cols=11&algorithm=kruskal&braid=50',
                verdict: /^(Reached the finish|Tried every way)/ }]);
            await Promise.all(cases.map((c) => t.test(c.name, async () => {
                const url = c.query !== undefined ? setup.site.url + c.query : setup.site.addMaze(c.name, c.maze);
                // The same maze at 1x, opened at the same moment: what "sooner" is measured against.
                const [page, atOnce] = await Promise.all([openPage(setup.browser, url + '&speed=16'),
                    openPage(setup.browser, url)]);
                const desktop = await checkAgainstDesktop(page, c.maze);
                const verdict = await text(page, 'verdict');
                if (c.verdict instanceof RegExp) assert.match(verdict, c.verdict);
                else assert.equal(verdict, c.verdict);
                assert.equal(await text(page, 'state'), verdict);
                // Sooner: less time than the same walk at 1x beside it, on a machine
                // as busy for both. Not a bound on the wall clock: on 2 cores beside 4
                // busy loops the 16x runs took up to 3.1 s, more than the 1x pauses
                // alone. A walk that ends while loading pauses at no speed.
                await waitForEnd(atOnce, 100);
                const took = parseFloat(await text(page, 'elapsed'));
                const tookAt1x = parseFloat(await text(atOnce, 'elapsed'));
                if ((desktop.stderr.match(/pos x:/g) || []).length > 0) {
                    assert.ok(took < tookAt1x, 'at 16x the run took ' + took + ' s, at 1x beside it ' + tookAt1x + ' s');
                }
                await atOnce.context().close();
                await page.context().close();
            })));
        });

    test('a speed the address gets wrong is named, and the walk runs at 1x', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?speed=fast');
        await page.waitForFunction(() => document.body.dataset.state === 'waiting');
        await page.waitForFunction(() => document.getElementById('message').textContent !== '');
        assert.equal(await text(page, 'message'), 'speed must be one of 0.25, 0.5, 1, 2, 4, 16 or max, not "fast": the walk runs at 1x.');
        assert.equal(await page.locator('#speed').inputValue(), '1');
        await page.context().close();
    });

    test('generator options the address gets wrong are refused in words, and nothing runs', { timeout: 40000, concurrency: true },
        async (t) => {
            const cases = [
                ['?seed=abc', 'Cannot generate the maze: the seed is a whole number from 0 to 18446744073709551615.'],
                ['?seed=1&rows=abc', 'Cannot generate the maze: rows must be a whole number from 2 to 4194304, not "abc".'],
                ['?seed=1&cols=-1&braid=5%25', 'Cannot generate the maze: cols must be a whole number from 4 to 8388608, ' +
                    'not "-1"; braid must be a whole number from 0 to 100, not "5%".'],
                ['?seed=1&cols=3', 'Cannot generate the maze: a maze needs at least 2 rows and 4 columns (the entry is row 0, column 3).'],
            ];
            await Promise.all(cases.map(([query, said]) => t.test(query, async () => {
                const page = await openPage(setup.browser, setup.site.url + query);
                await page.waitForFunction(() => document.body.dataset.state === 'finished');
                assert.equal(await text(page, 'message'), said);
                assert.equal(await text(page, 'trace'), '');
                assert.equal(await text(page, 'status'), '');
                await page.context().close();
            })));
        });
});
