// The page as every user meets it: axe-core finds no accessibility
// violations (loading, walking, finished, editing); every control is
// reached with Tab in order and shows its focus; it fits a 375 px wide
// phone and 200 % zoom without sideways scrolling; it has a favicon and a
// description, logs no console error and registers no unload handler,
// which would keep it out of the back-forward cache.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import AxeBuilder from '@axe-core/playwright';
import { useSiteAndBrowser, openPage, waitForEnd, CASES_AT_ONCE }
    from './page-harness.mjs';

const setup = useSiteAndBrowser();

async function violations(page) {
    const result = await new AxeBuilder({ page }).analyze();
    return result.violations.map((v) => v.id + ': ' + v.help + ' (' + v.nodes.map((n) => n.target.join(' ')).join(', ') + ')');
}

// Two cases at a time, each in a context of its own: much of their time is
// the page's own pauses and loads, which leave the machine idle.
describe('page_quality', { concurrency: CASES_AT_ONCE }, () => {
    test('axe-core reports no violations while walking, finished and editing', { timeout: 75000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?speed=16');
        await page.waitForFunction(() => document.body.dataset.state === 'walking');
        assert.deepEqual(await violations(page), []);
        await page.locator('#speed').selectOption('max');
        await waitForEnd(page);
        assert.deepEqual(await violations(page), []);
        await page.getByRole('button', { name: 'Edit this maze' }).click();
        assert.deepEqual(await violations(page), []);
        assert.deepEqual(page.problems, []);
        await page.context().close();
    });

    test('Tab reaches every control in order, each with a visible focus', { timeout: 30000 }, async () => {
        const page = await openPage(setup.browser, setup.site.url + '?paused=1');
        await page.waitForFunction(() => document.body.dataset.state === 'paused');
        const reached = [];
        for (let i = 0; i < 23; ++i) {
            await page.keyboard.press('Tab');
            reached.push(await page.evaluate(() => {
                const el = document.activeElement;
                const style = getComputedStyle(el);
                return (el.id || el.tagName) + (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 ? '' : ' (no focus ring)');
            }));
        }
        // The shipped maze fits the view whole: zoom-out and follow are disabled, zoom-in is not.
        assert.deepEqual(reached,
            ['pause', 'step', 'speed', 'restart', 'edit', 'start-paused', 'timeline', 'show-narration', 'show-stack',
                'route', 'compare', 'lesson', 'stack', 'guess-row', 'guess-col', 'guess-steps', 'reveal', 'zoom-in',
                'overview', 'maze-file', 'new-maze', 'trace', 'narration-log']);
        await page.context().close();
    });

    test('fits a 375 px phone and 200 % zoom without sideways scrolling', { timeout: 45000, concurrency: true }, async (t) => {
        const sizes = [
            ['375 px phone', { viewport: { width: 375, height: 740 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }],
            ['200 % zoom of 1280 px', { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 }],
        ];
        await Promise.all(sizes.map(([name, options]) => t.test(name, async () => {
            const page = await openPage(setup.browser, setup.site.url + '?paused=1', options);
            await page.waitForFunction(() => document.body.dataset.state === 'paused');
            const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
            assert.ok(widths[0] <= widths[1], 'the page is ' + widths[0] + ' px wide in a ' + widths[1] + ' px window');
            for (const id of ['pause', 'step', 'speed', 'restart', 'edit', 'overview', 'canvas']) {
                const box = await page.locator('#' + id).boundingBox();
                assert.ok(box.x >= 0 && box.x + box.width <= widths[1] + 0.5, id + ' sticks out: ' + JSON.stringify(box));
            }
            // The program's picture keeps its square shape when it shrinks.
            const picture = await page.locator('#canvas').boundingBox();
            assert.ok(Math.abs(picture.width - picture.height) < 1, 'the picture is ' + picture.width + ' by ' + picture.height);
            // Touch works the controls too, where there is touch.
            if (options.hasTouch) await page.locator('#step').tap();
            else await page.locator('#step').click();
            await page.waitForFunction(() => document.getElementById('step-count').textContent === '1');
            await page.context().close();
        })));
    });

    test('favicon, description, no console error, no unload handler', { timeout: 30000 }, async () => {
        const context = await setup.browser.newContext();
        await context.addInitScript(() => {
            const add = window.addEventListener;
            window.unloadHandlers = 0;
            window.addEventListener = function (type, ...rest) {
                if (type === 'unload' || type === 'beforeunload') window.unloadHandlers++;
                return add.call(this, type, ...rest);
            };
        });
        const failed = [];
        const page = await context.newPage();
        const problems = [];
        page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
        page.on('pageerror', (e) => problems.push(e.message));
        page.on('response', (r) => r.status() >= 400 && failed.push(r.status() + ' ' + r.url()));
        await page.goto(setup.site.url + '?speed=max');
        await waitForEnd(page);
        const icon = await page.locator('link[rel=icon]').getAttribute('href');
        const response = await page.request.get(new URL(icon, setup.site.url).href);
        assert.equal(response.status(), 200);
        assert.equal(response.headers()['content-type'], 'image/png');
        assert.ok((await page.locator('meta[name=description]').getAttribute('content')).length > 50);
        assert.equal(await page.evaluate(() => window.unloadHandlers), 0, 'an unload handler blocks the back-forward cache');
        assert.deepEqual(problems, []);
        assert.deepEqual(failed, []);
        await context.close();
    });
});
