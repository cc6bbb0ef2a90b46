// The page's blit path (web/glue/page_blit.cpp) against Emscripten's own SDL
// port, in Chromium: the probe (page_blit_probe.cpp) runs each case through
// both and compares the canvases pixel for pixel; here every case must come
// out the same, and the probe must have run them all.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useSiteAndBrowser, openPage }
    from './page-harness.mjs';

const probeDir = process.env.MAZE_BLIT_PROBE_DIR;

assert.ok(probeDir, 'MAZE_BLIT_PROBE_DIR is not set (run the test through ctest)');
const setup = useSiteAndBrowser(probeDir);

test('every blit case paints what the port paints', { timeout: 40000 }, async () => {
    const page = await openPage(setup.browser, setup.site.url);
    await page.waitForFunction(() => window.probeLines.some((line) => /^done \d+$|^DIFFERS setup/.test(line)), null,
        { timeout: 30000 });
    const lines = await page.evaluate(() => window.probeLines);
    const differing = lines.filter((line) => !/^same |^done /.test(line));
    assert.deepEqual(differing, [], 'cases where the page and the port differ');
    const done = lines.find((line) => line.startsWith('done '));
    const same = lines.filter((line) => line.startsWith('same '));
    assert.ok(done, 'the probe did not finish');
    assert.equal(same.length, Number(done.slice(5)), 'every case the probe ran came out the same');
    assert.ok(same.length >= 20, 'the probe ran its cases: ' + lines.join('\n'));
    assert.deepEqual(page.problems, []);
});
