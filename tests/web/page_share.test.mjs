// Share links as users meet them: a second link opened in the same tab
// (only the part after "#" differs) loads its own maze; a link cut short or
// garbled says in one sentence that it is damaged and what to do; a link
// whose text holds "-" and "_" (base64url's "+" and "/") opens its maze.
// The links are made in node by the page's own share module.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage, text, waitForEnd, runDesktop, CASES_AT_ONCE } from './page-harness.mjs';
import { deflate, toBase64Url, DAMAGED_LINK } from '../../web/page/share.js';

const setup = useSiteAndBrowser();

const FIRST = '4 6\n***s**\n*    *\n* **f*\n******\n';
const SECOND = '3 5\n*s***\n*   *\n*****\n';

async function packed(maze) {
    return toBase64Url(await deflate(new TextEncoder().encode(maze), 'compress'));
}

// A maze whose link holds both "-" and "_": the shipped-size family of
// corridors, tried until one does (the first few always do).
async function mazeWithUnderscore() {
    for (let width = 6; width < 200; ++width) {
        const maze = '3 ' + width + '\n***s' + '*'.repeat(width - 4) + '\n*' + ' '.repeat(width - 3) + 'f*\n' +
            '*'.repeat(width) + '\n';
        const link = await packed(maze);
        if (link.includes('_') && link.includes('-')) return { maze, link };
    }
    throw new Error('no corridor maze gives a link with "_" and "-"');
}

// Two cases at a time, each in a context of its own: much of their time is
// the page's own pauses and loads, which leave the machine idle.
describe('page_share', { concurrency: CASES_AT_ONCE }, () => {
    test('a second link in the same tab loads its maze', { timeout: 60000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?speed=max#maze=' + await packed(FIRST));
        await waitForEnd(page);
        assert.equal(await text(page, 'trace'), (await runDesktop(FIRST)).stderr);
        // As a click on a link in the page would: only the fragment changes.
        await page.evaluate((hash) => {
            location.hash = hash;
        }, '#maze=' + await packed(SECOND));
        await page.waitForFunction(() => window.mazePage.record().rows === 3);
        await waitForEnd(page);
        assert.equal(await text(page, 'trace'), (await runDesktop(SECOND)).stderr);
        assert.equal(await text(page, 'verdict'), 'Tried every way without reaching a finish: 4 steps');
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });

    test('a cut or garbled link says it is damaged, in one sentence', { timeout: 60000, concurrency: true }, async (t) => {
        const whole = await packed(FIRST.repeat(1) + '');
        const cases = [
            ['cut to 70 %', whole.slice(0, Math.floor(whole.length * 0.7))],
            ['not base64url', '!!!'],
            ['base64url, not deflate', 'AAAAAAAAAAAA'],
            ['empty', ''],
        ];
        await Promise.all(cases.map(([name, hash]) => t.test(name, async () => {
            const page = await openPage(setup.browser, setup.site.url + '#maze=' + hash);
            await page.waitForFunction(() => document.body.dataset.state === 'finished');
            assert.equal(await text(page, 'message'), DAMAGED_LINK);
            assert.match(DAMAGED_LINK, /^This share link is damaged .*: ask for the link again, or for the maze file itself\.$/);
            assert.equal(await text(page, 'trace'), '');
            assert.deepEqual(page.problems, []);
            await page.context().close();
        })));
    });

    test('a link holding "-" and "_" opens its maze', { timeout: 30000 }, async () => {
        const { maze, link } = await mazeWithUnderscore();
        const page = await openPage(setup.browser, setup.site.url + '?speed=max#maze=' + link);
        await waitForEnd(page);
        assert.equal(await text(page, 'trace'), (await runDesktop(maze)).stderr);
        assert.equal(await text(page, 'maze-name'), 'a shared maze');
        await page.context().close();
    });
});
