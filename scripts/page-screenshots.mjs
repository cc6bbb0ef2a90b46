// page-screenshots.mjs - the README's pictures of the web page, taken in
// headless Chromium (Debian's, on PATH) with Playwright from the built page:
//   assets/web-page.png      the program's picture, the controls and the status, paused mid-walk
//   assets/web-overview.png  the whole-maze view of a 21 by 41 maze at its end
//   assets/web-editor.png    the editor
//   assets/web-teach.png     the narration, the stack and the shortest route, the shipped maze at step 46
//
// Usage: make web && node scripts/page-screenshots.mjs [build/page]

import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build/page'));
const assets = path.join(root, 'assets');

const server = spawn('node', [path.join(root, 'web/server/serve.js'), pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
        said += chunk;
        const match = said.match(/ at (http:\/\/127\.0\.0\.1:\d+\/)\n/);
        if (match) resolve(match[1]);
    });
    server.on('exit', (code) => reject(new Error('serve.js ended with ' + code)));
});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true });
try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
    const page = await context.newPage();
    const state = (name) => page.waitForFunction((s) => document.body.dataset.state === s, name);

    // Mid-walk on the README's 21 by 41 maze, paused.
    await page.goto(url + '?seed=7&rows=21&cols=41&braid=20&speed=16');
    await page.waitForFunction(() => Number(document.getElementById('step-count').textContent) >= 120);
    await page.keyboard.press(' ');
    await state('paused');
    await page.waitForTimeout(100);
    await page.screenshot({ path: path.join(assets, 'web-page.png'), clip: { x: 0, y: 0, width: 1280, height: 640 } });
    await page.screenshot({ path: path.join(assets, 'web-overview.png'), fullPage: true, clip: await overviewClip(page) });

    // The walk explained: the lesson link's view of the shipped maze at step 46,
    // where the navigator backs out of the dead end at row 1, column 5.
    const teach = await context.newPage();
    await teach.goto(url + '?step=46&speed=1&narration=1&stack=1&route=1');
    await teach.waitForFunction(() => document.body.dataset.state === 'paused' &&
        document.getElementById('step-count').textContent === '46' &&
        document.getElementById('route-text').textContent.startsWith('The walk'));
    await teach.waitForTimeout(200);
    const heading = await teach.locator('#teach-heading').boundingBox();
    const whole = await teach.locator('#overview').boundingBox();
    const column = await teach.locator('#side').boundingBox();
    await teach.screenshot({ path: path.join(assets, 'web-teach.png'), fullPage: true,
        clip: { x: column.x - 4, y: heading.y - 6, width: column.width + 8, height: whole.y + whole.height - heading.y + 14 } });
    await teach.close();

    // The editor on a small maze of its own.
    await page.getByRole('button', { name: 'Edit this maze' }).click();
    await page.locator('#gen-rows').fill('15');
    await page.locator('#gen-cols').fill('21');
    await page.getByRole('button', { name: 'Generate' }).click();
    await page.waitForFunction(() => document.getElementById('overview').dataset.rows === '15');
    await page.waitForTimeout(100);
    await page.evaluate(() => window.scrollTo(0, 0));
    const side = await page.locator('#side').boundingBox();
    const editor = await page.locator('#editor').boundingBox();
    const view = await page.locator('#overview').boundingBox();
    await page.screenshot({ path: path.join(assets, 'web-editor.png'), fullPage: true,
        clip: { x: side.x - 4, y: view.y - 8, width: side.width + 8, height: editor.y + editor.height - view.y + 16 } });
} finally {
    await browser.close();
    server.kill('SIGTERM');
}

async function overviewClip(page) {
    const legend = await page.locator('.legend').first().boundingBox();
    const view = await page.locator('#overview').boundingBox();
    return { x: legend.x - 4, y: legend.y - 4, width: Math.max(legend.width, view.width) + 8,
        height: view.y + view.height - legend.y + 8 };
}
