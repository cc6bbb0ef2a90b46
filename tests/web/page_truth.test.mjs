// Controls that tell the truth, with real clicks: before the page's modules
// run every control of the row is disabled, so no click is lost silently,
// and a Pause clicked while the program still loads holds the walk; Pause
// and One step are disabled once the walk is over; Resume in the start
// pause says the page is waiting, not walking; One step while walking
// holds the walk at once; a One step pressed while a run loads does not
// carry into the next Run again; the row keeps its boxes when Pause becomes
// Resume; a binary file's verdict wraps inside a 375 px phone.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage, text, waitForEnd, CASES_AT_ONCE } from './page-harness.mjs';

const setup = useSiteAndBrowser();
const ROW = ['pause', 'step', 'speed', 'restart', 'edit', 'start-paused'];

// Holds every response for `path` until release() is called.
async function holdFile(page, path) {
    let release;
    const held = new Promise((resolve) => {
        release = resolve;
    });
    await page.route('**/' + path, async (route) => {
        await held;
        await route.continue();
    });
    return release;
}

const record = (page) => page.evaluate(() => window.mazePage.record());

async function waitForState(page, state) {
    await page.waitForFunction((s) => document.body.dataset.state === s, state);
}

// Two cases at a time, each in a context of its own: much of their time is
// the program's own pauses and the waits that show nothing more happens,
// which leave the machine idle.
describe('page_truth', { concurrency: CASES_AT_ONCE }, () => {
    test('before the modules run the row is disabled; a Pause while loading holds the walk', { timeout: 60000 }, async () => {
        const page = await openPage(setup.browser, null);
        const releaseScript = await holdFile(page, 'start.js');
        const releaseData = await holdFile(page, 'maze.data');
        // A module script holds DOMContentLoaded back: wait for the markup alone.
        await page.goto(setup.site.url, { waitUntil: 'commit' });
        await page.waitForSelector('#start-paused', { state: 'attached' });
        for (const id of ROW) assert.equal(await page.locator('#' + id).isDisabled(), true, id + ' is enabled before the script');
        // A real click on the disabled button: refused, and nothing breaks.
        const box = await page.locator('#pause').boundingBox();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        releaseScript();
        // The modules run; the program's data is still held: the walk is loading.
        await page.waitForFunction(() => !document.getElementById('pause').disabled);
        assert.equal(await page.evaluate(() => document.body.dataset.state || 'loading'), 'loading');
        await page.getByRole('button', { name: 'Pause' }).click();
        releaseData();
        await waitForState(page, 'paused');
        await page.waitForTimeout(2500);
        assert.equal((await record(page)).stepsDone, 0, 'the walk went on after a Pause pressed while it loaded');
        assert.equal(await text(page, 'state'), 'Paused at step 0');
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });

    test('Pause and One step are disabled once the walk is over, and while editing', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?speed=max');
        await waitForEnd(page);
        assert.equal(await page.locator('#pause').isDisabled(), true);
        assert.equal(await page.locator('#step').isDisabled(), true);
        assert.equal(await page.locator('#restart').isDisabled(), false);
        await page.keyboard.press(' ');
        assert.equal(await text(page, 'state'), await text(page, 'verdict'), 'Space changed a finished walk');
        await page.getByRole('button', { name: 'Edit this maze' }).click();
        await page.waitForFunction(() => document.body.dataset.state === 'editing');
        assert.equal(await page.locator('#pause').isDisabled(), true);
        assert.equal(await page.locator('#step').isDisabled(), true);
        // Closed, the maze runs again (at 1x, so that its 2 s start pause is seen): Pause works again.
        await page.locator('#speed').selectOption('1');
        await page.getByRole('button', { name: 'Close the editor' }).click();
        await page.waitForFunction(() => document.body.dataset.state === 'waiting');
        assert.equal(await page.locator('#pause').isDisabled(), false);
        assert.equal(await page.locator('#step').isDisabled(), false);
        await page.context().close();
    });

    test('Resume during the start pause says the page is waiting, and the wait goes on', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?paused=1');
        await waitForState(page, 'paused');
        await page.getByRole('button', { name: 'Resume' }).click();
        await page.waitForTimeout(300);
        assert.equal(await page.evaluate(() => document.body.dataset.state), 'waiting');
        assert.equal(await text(page, 'state'), 'Waiting 2 s before the first step');
        assert.equal((await record(page)).stepsDone, 0);
        await waitForState(page, 'walking');
        await page.context().close();
    });

    test('One step while walking holds the walk at the step it was on', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url);
        await page.waitForFunction(() => window.mazePage.record().stepsDone >= 2);
        // The step count at the very moment of the click, taken before the page's own handler runs.
        await page.evaluate(() => document.addEventListener('click', (event) => {
            if (event.target.id === 'step') window.stepsAtClick = window.mazePage.record().stepsDone;
        }, true));
        await page.getByRole('button', { name: 'One step' }).click();
        await waitForState(page, 'paused');
        await page.waitForTimeout(800);
        const [atClick, now] = [await page.evaluate(() => window.stepsAtClick), (await record(page)).stepsDone];
        assert.equal(now, atClick, 'One step while walking let ' + (now - atClick) + ' more step(s) through');
        assert.equal(await text(page, 'state'), 'Paused at step ' + atClick);
        await page.context().close();
    });

    test('a One step pressed while a run loads does not carry into Run again', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, null);
        const releaseData = await holdFile(page, 'maze.data');
        // A maze of the address: the run exists (Run again can act) while the program's data is held.
        await page.goto(setup.site.addMaze('truth.txt', '4 6\n***s**\n*    *\n* **f*\n******\n') + '&paused=1');
        await page.waitForFunction(() => !document.getElementById('step').disabled && !document.getElementById('restart').disabled);
        assert.equal(await page.evaluate(() => document.body.dataset.state), 'loading');
        await page.getByRole('button', { name: 'One step' }).click();
        await page.getByRole('button', { name: 'Run again' }).click();
        releaseData();
        await waitForState(page, 'paused');
        await page.waitForTimeout(2500);
        assert.equal((await record(page)).stepsDone, 0, 'the new run skipped its start pause and stepped');
        assert.equal(await text(page, 'trace'), '');
        await page.context().close();
    });

    test('the control row keeps its boxes when Pause becomes Resume', { timeout: 30000, concurrency: true }, async (t) => {
        await Promise.all([1280, 1024, 375].map((width) => t.test(width + ' px', async () => {
            const page = await openPage(setup.browser, setup.site.url + '?speed=0.25', { viewport: { width, height: 800 } });
            await waitForState(page, 'waiting');
            const boxes = () => page.evaluate((ids) => ids.concat(['keys']).map((id) => {
                const box = document.getElementById(id).getBoundingClientRect();
                return [id, Math.round(box.x), Math.round(box.y), Math.round(box.width), Math.round(box.height)].join(' ');
            }), ROW);
            const before = await boxes();
            await page.getByRole('button', { name: 'Pause' }).click();
            await waitForState(page, 'paused');
            assert.equal(await text(page, 'pause'), 'Resume');
            assert.deepEqual(await boxes(), before);
            await page.getByRole('button', { name: 'Resume' }).click();
            assert.deepEqual(await boxes(), before);
            await page.context().close();
        })));
    });

    test('a binary file\'s verdict wraps inside a 375 px phone', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?speed=max',
            { viewport: { width: 375, height: 740 }, isMobile: true, hasTouch: true });
        await waitForEnd(page);
        const bytes = Buffer.alloc(4000);
        for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * 151 + 7) & 0xff;
        bytes.write('2 5\n', 0, 'latin1');
        await page.locator('#maze-file').setInputFiles({ name: 'binary.bin', mimeType: 'application/octet-stream', buffer: bytes });
        await page.waitForFunction(() => document.getElementById('verdict').textContent.startsWith('This file cannot be used'));
        const [scrollWidth, innerWidth, right] = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth,
            document.getElementById('verdict').getBoundingClientRect().right]);
        assert.ok(scrollWidth <= innerWidth, 'the page is ' + scrollWidth + ' px wide in a ' + innerWidth + ' px window');
        assert.ok(right <= innerWidth, 'the verdict ends at ' + right + ' px');
        await page.context().close();
    });
});
