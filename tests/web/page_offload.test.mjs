// The page's own thread on a large maze: the work that grows with the maze
// goes elsewhere or comes in slices, so that the walk and the controls never
// wait long behind it. Measured as counts of work, not time: the route
// search runs in a worker (no cell searched in the page's thread) and finds
// maze-check's route; the run's loader gives the browser turns while it
// reads; drawing the route looks only at route cells in view, however long
// the route; at full speed the narration follows ten times a second.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { useSiteAndBrowser, openPage, runMazeGen, env, scratchFolder } from './page-harness.mjs';

const setup = useSiteAndBrowser();

test('a 700 by 700 maze: route in a worker, the loader in slices, the route drawn from the cells in view', async () => {
    // 490,000 cells, over the sizes the page handles in its own thread.
    const body = await runMazeGen(['--rows', '700', '--cols', '700', '--seed', '3']);
    setup.site.addMaze('offload.maze', Buffer.from(body, 'latin1'));
    const folder = scratchFolder('offload');
    writeFileSync(path.join(folder, 'offload.maze'), body, 'latin1');
    const route = JSON.parse(execFileSync(env.check, ['--json', 'offload.maze'], { cwd: folder, encoding: 'utf8',
        maxBuffer: 64 << 20, timeout: 60000 })).shortest_route;
    rmSync(folder, { recursive: true, force: true });
    assert.ok(route.cells > 1000, 'a long route: ' + route.cells);

    const page = await openPage(setup.browser, setup.site.url + '?maze=mazes/offload.maze&speed=max&route=1');
    await page.waitForFunction(() => /shortest route is \d+ cells/.test(document.getElementById('route-text').textContent));
    assert.match(await page.locator('#route-text').textContent(), new RegExp('the shortest route is ' + route.cells +
        ' cells, from the entry to the finish at row ' + route.finish.row + ', column ' + route.finish.col + '\\.'));
    const work = await page.evaluate(() => window.mazePage.work());
    assert.equal(work.routeCellsSearched, 0, 'cells searched for the route in the page\'s own thread');
    assert.ok(work.loadTurns >= 1, 'turns the loader gave the browser: ' + work.loadTurns);

    // Over a second of walking at full speed, each frame's route looks at
    // no more cells than the view shows, and the narration changes at most
    // ten times a second (a slower machine only makes fewer).
    const drawn = await page.evaluate(() => new Promise((resolve) => {
        const view = document.getElementById('overview');
        const before = window.mazePage.work().routeCellsDrawn;
        let said = 0;
        const words = new MutationObserver((changes) => {
            said += changes.length;
        });
        words.observe(document.getElementById('narration'), { childList: true, characterData: true, subtree: true });
        let frames = 0;
        const start = performance.now();
        const stepsBefore = Number(document.getElementById('step-count').textContent);
        const frame = () => {
            frames++;
            if (performance.now() - start < 1000) requestAnimationFrame(frame);
            else {
                words.disconnect();
                const cell = Number(view.dataset.cell);
                resolve({ cells: window.mazePage.work().routeCellsDrawn - before, frames, state: document.body.dataset.state,
                    inView: (Math.floor(view.width / cell) + 2) * (Math.floor(view.height / cell) + 2), said,
                    seconds: (performance.now() - start) / 1000,
                    steps: Number(document.getElementById('step-count').textContent) - stepsBefore });
            }
        };
        requestAnimationFrame(frame);
    }));
    assert.equal(drawn.state, 'walking');
    assert.ok(drawn.steps > 0, 'the walk went on: ' + JSON.stringify(drawn));
    assert.ok(drawn.said >= 1 && drawn.said <= drawn.seconds * 10 + 2, 'the narration\'s changes: ' + JSON.stringify(drawn));
    assert.ok(drawn.inView < route.cells, 'the view shows part of the maze: ' + JSON.stringify(drawn));
    assert.ok(drawn.cells <= (drawn.frames + 1) * drawn.inView,
        'route cells looked at over ' + drawn.frames + ' frames: ' + drawn.cells + ', ' + drawn.inView + ' cells in view');
    assert.deepEqual(page.problems, []);
    await page.context().close();
});
