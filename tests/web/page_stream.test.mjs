// The page's stream views (panel.js's createStreamView) in node, on a
// stand-in document: the text arrives whole and in order, in blocks, and
// it is appended and kept at its end without laying the page out at every
// frame (reading scrollHeight does that), yet it always ends at the end.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createStreamView } from '../../web/page/panel.js';

// A stand-in for the few DOM parts the view uses, with a clock and timers
// that move only when the test moves them.
function standIn() {
    const world = { now: 0, frames: [], timers: [], layouts: 0, appends: 0 };
    const node = (text = '') => ({
        children: [], text,
        appendChild(child) {
            this.children.push(child);
            return child;
        },
        get textContent() {
            return this.text + this.children.map((child) => child.textContent).join('');
        },
        set textContent(value) {
            this.text = value;
            this.children = [];
        },
    });
    const element = node();
    let scrollTop = 0;
    Object.defineProperty(element, 'scrollHeight', { get() {
        world.layouts++;
        return element.textContent.length;
    } });
    Object.defineProperty(element, 'scrollTop', { get: () => scrollTop, set(value) {
        scrollTop = value;
    } });
    globalThis.document = { createElement: () => node(), createTextNode: (text) => {
        world.appends++;
        return node(text);
    } };
    globalThis.requestAnimationFrame = (callback) => world.frames.push(callback);
    Object.defineProperty(globalThis, 'performance', { value: { now: () => world.now }, configurable: true });
    globalThis.setTimeout = (callback, wait) => world.timers.push({ at: world.now + wait, callback });
    world.advance = (ms) => {
        world.now += ms;
        const due = world.timers.filter((timer) => timer.at <= world.now);
        world.timers = world.timers.filter((timer) => timer.at > world.now);
        for (const timer of due) timer.callback();
        const frames = world.frames;
        world.frames = [];
        for (const frame of frames) frame();
    };
    return { world, element, box: { hidden: true } };
}

test('a stream view appends at most ten times a second, keeps its end in view at most four times, and ends at the end', () => {
    const saved = { document: globalThis.document, requestAnimationFrame: globalThis.requestAnimationFrame,
        performance: globalThis.performance, setTimeout: globalThis.setTimeout };
    try {
        const { world, element, box } = standIn();
        const view = createStreamView(element, box);
        const line = 'Drawing Maze\npos x:12, pos y:345';
        let expected = '';
        // 200 frames of 16 ms (3.2 s), a step's trace in each.
        for (let frame = 0; frame < 200; ++frame) {
            for (const byte of new TextEncoder().encode(line)) view.write(byte);
            expected += line;
            world.advance(16);
        }
        for (let i = 0; i < 3; ++i) world.advance(500);
        assert.equal(element.textContent, expected);
        assert.equal(box.hidden, false);
        assert.ok(element.children.length > 1, 'the text is in blocks: ' + element.children.length);
        assert.ok(world.appends >= 10 && world.appends <= world.now / 100 + 2, 'appends in ' + world.now + ' ms: ' + world.appends);
        assert.ok(world.layouts >= 3 && world.layouts <= world.now / 250 + 2, 'layouts in ' + world.now + ' ms: ' + world.layouts);
        assert.equal(element.scrollTop, expected.length, 'the view ends at the end of the text');
    } finally {
        Object.assign(globalThis, { document: saved.document, requestAnimationFrame: saved.requestAnimationFrame,
            setTimeout: saved.setTimeout });
        Object.defineProperty(globalThis, 'performance', { value: saved.performance, configurable: true });
    }
});
