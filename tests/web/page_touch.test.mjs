// The page on a phone (touch, a coarse pointer): a swipe that starts on
// the whole-maze view scrolls the page when it is not editing and the maze
// fits, and paints instead while editing; every control is at least 44 by
// 44 CSS px; the page and its editor fit 320 px without sideways scrolling.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage } from './page-harness.mjs';

const setup = useSiteAndBrowser();
const PHONE = { viewport: { width: 375, height: 667 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// A one-finger swipe up from the middle of the view, by CDP touch events.
async function swipeUp(page) {
    const box = await page.locator('#overview').boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height * 0.8;
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    for (let dy = 10; dy <= 200; dy += 10) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - dy, id: 1 }] });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(300);
}

test('a swipe over the view scrolls the page, except while editing', { timeout: 30000 }, async () => {
    const page = await openPage(setup.browser, setup.site.url + '?paused=1', PHONE);
    await page.waitForFunction(() => document.body.dataset.state === 'paused');
    await page.locator('#overview').evaluate((c) => c.scrollIntoView({ block: 'start' }));
    await page.evaluate(() => window.scrollBy(0, -100));
    const before = await page.evaluate(() => window.scrollY);
    await swipeUp(page);
    const after = await page.evaluate(() => window.scrollY);
    assert.ok(after > before + 50, 'the page scrolled from ' + before + ' to ' + after);

    await page.getByRole('button', { name: 'Edit this maze' }).tap();
    await page.waitForFunction(() => document.body.dataset.state === 'editing');
    await page.getByRole('button', { name: 'Clear' }).tap();
    await page.locator('#overview').evaluate((c) => c.scrollIntoView({ block: 'start' }));
    const editing = await page.evaluate(() => window.scrollY);
    await swipeUp(page);
    assert.equal(await page.evaluate(() => window.scrollY), editing, 'a swipe while editing scrolled the page');
    const walls = (await page.evaluate(() => window.mazePage.record())).codes.filter((code) => code === 1).length;
    assert.ok(walls >= 5, 'the swipe painted ' + walls + ' cells');
    await page.context().close();
});

test('while editing, two fingers zoom the view and paint nothing', { timeout: 30000 }, async () => {
    const page = await openPage(setup.browser, setup.site.url + '?seed=4&rows=120&cols=120&paused=1', PHONE);
    await page.waitForFunction(() => document.body.dataset.state === 'paused');
    await page.getByRole('button', { name: 'Edit this maze' }).tap();
    await page.waitForFunction(() => document.body.dataset.state === 'editing');
    await page.getByRole('button', { name: 'Clear' }).tap();
    await page.locator('#overview').evaluate((c) => c.scrollIntoView({ block: 'start' }));
    const before = await page.locator('#overview').evaluate((c) => Number(c.dataset.cell));
    const box = await page.locator('#overview').boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    // The first finger paints a cell, then the second arrives: the stroke is taken back.
    await touch('touchStart', [{ x: x - 20, y, id: 1 }]);
    await touch('touchStart', [{ x: x - 20, y, id: 1 }, { x: x + 20, y, id: 2 }]);
    for (let spread = 30; spread <= 140; spread += 10) {
        await touch('touchMove', [{ x: x - spread, y, id: 1 }, { x: x + spread, y, id: 2 }]);
    }
    await touch('touchEnd', []);
    const after = await page.locator('#overview').evaluate((c) => Number(c.dataset.cell));
    assert.ok(after > before, 'the pinch left the cells at ' + after + ' px, from ' + before);
    const walls = (await page.evaluate(() => window.mazePage.record())).codes.filter((code) => code === 1).length;
    assert.equal(walls, 0, 'the pinch painted ' + walls + ' cells');
    await page.context().close();
});

test('every control is a 44 by 44 px target under a coarse pointer', { timeout: 30000 }, async () => {
    const page = await openPage(setup.browser, setup.site.url + '?paused=1', PHONE);
    await page.waitForFunction(() => document.body.dataset.state === 'paused');
    assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
    await page.getByRole('button', { name: 'Edit this maze' }).tap();
    await page.waitForFunction(() => document.body.dataset.state === 'editing');
    const small = await page.evaluate(() => [...document.querySelectorAll('button, select, input, summary')]
        .filter((el) => el.getClientRects().length > 0)
        .map((el) => {
            // A box or a radio counts with its label, which takes the tap too.
            const target = el.type === 'checkbox' || el.type === 'radio' ? el.closest('label') : el;
            const box = target.getBoundingClientRect();
            return { id: el.id || el.value || el.textContent.trim(), width: box.width, height: box.height };
        })
        .filter((t) => t.width < 44 || t.height < 44)
        .map((t) => t.id + ' ' + Math.round(t.width) + ' by ' + Math.round(t.height)));
    assert.deepEqual(small, []);
    await page.context().close();
});

test('the page and its editor fit 320 px', { timeout: 30000 }, async () => {
    const page = await openPage(setup.browser, setup.site.url + '?paused=1', Object.assign({}, PHONE,
        { viewport: { width: 320, height: 640 } }));
    await page.waitForFunction(() => document.body.dataset.state === 'paused');
    const wide = () => page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
    let [scroll, inner] = await wide();
    assert.ok(scroll <= inner, 'the page is ' + scroll + ' px wide in ' + inner);
    await page.getByRole('button', { name: 'Edit this maze' }).tap();
    await page.waitForFunction(() => document.body.dataset.state === 'editing');
    [scroll, inner] = await wide();
    assert.ok(scroll <= inner, 'the editor makes the page ' + scroll + ' px wide in ' + inner);
    await page.context().close();
});
