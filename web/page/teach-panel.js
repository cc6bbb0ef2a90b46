// teach-panel.js - the walk explained beside the picture: the current
// sentence (#narration), the log of every step's sentences (#narration-log),
// a quieter copy for screen readers (#narration-spoken) and the path as a
// stack of frames (#stack, #stack-depth). Drawing only: the controller tells
// it the record, the step shown and how the walk ended.
//
// Usage:
//     const teach = createTeachPanel(document);
//     teach.reset();                          // a new run
//     teach.show(record, n, end, { speed, paused });   // once a frame at most
//
// The log keeps the latest LOG_LIMIT sentences in the document (a long walk
// has hundreds of thousands) and the stack the top STACK_LIMIT frames; both
// say so when they hold fewer than the walk's. Hidden parts (their
// checkboxes) cost nothing. Screen readers hear a sentence politely, at
// most one every SPOKEN_GAP_MS, and only at 1x or slower or while paused.

import { narrateStep } from './narration.js';
import { stackFrames, stackFrame } from './stack.js';

export const LOG_LIMIT = 2000;
export const STACK_LIMIT = 400;
const SPOKEN_GAP_MS = 2500;

export function createTeachPanel(doc) {
    const el = {
        narration: doc.getElementById('narration'),
        log: doc.getElementById('narration-log'),
        logNote: doc.getElementById('narration-log-note'),
        spoken: doc.getElementById('narration-spoken'),
        stack: doc.getElementById('stack'),
        depth: doc.getElementById('stack-depth'),
        stackNote: doc.getElementById('stack-note'),
        showNarration: doc.getElementById('show-narration'),
        showStack: doc.getElementById('show-stack'),
        narrationBox: doc.getElementById('narration-box'),
        logBox: doc.getElementById('narration-log-box'),
        stackBox: doc.getElementById('stack-box'),
    };
    let logged = -1;          // the last step whose sentences are in the log
    let logItems = 0;
    let shownStack = [];      // the frames' texts in #stack, bottom first
    let lastSpoken = 0;
    let spokenTimer = 0;
    let pendingSpoken = '';
    let latest = null;

    function addLogItem(n, text, loopRule) {
        const item = doc.createElement('li');
        item.dataset.step = String(n);
        item.textContent = text;
        if (loopRule) item.className = 'loop-rule';
        el.log.appendChild(item);
        logItems++;
        if (logItems > LOG_LIMIT) {
            el.log.removeChild(el.log.firstChild);
            logItems--;
            el.logNote.hidden = false;
        }
    }

    function speak(text, gentle) {
        pendingSpoken = text;
        if (!gentle) {
            el.spoken.textContent = '';
            return;
        }
        const wait = lastSpoken + SPOKEN_GAP_MS - performance.now();
        if (wait <= 0) {
            el.spoken.textContent = pendingSpoken;
            lastSpoken = performance.now();
        } else if (spokenTimer === 0) {
            spokenTimer = setTimeout(() => {
                spokenTimer = 0;
                el.spoken.textContent = pendingSpoken;
                lastSpoken = performance.now();
            }, wait);
        }
    }

    function showNarration(record, n, end, options) {
        // Every step up to n in the log, each once; the step shown in #narration.
        let current = null;
        const from = Math.max(logged + 1, n - LOG_LIMIT);
        for (let k = from; k <= n; ++k) {
            if (k >= record.stepCount && !(end && k === record.stepCount)) break;
            const said = narrateStep(record, k, end);
            const main = said.loopRule === '' ? said.text : said.sentences.slice(0, -1).join(' ');
            addLogItem(k, 'Step ' + k + ': ' + main, false);
            if (said.loopRule !== '') addLogItem(k, said.loopRule, true);
            logged = k;
            if (k === n) current = said;
        }
        if (current === null) current = narrateStep(record, n, end);
        if (el.narration.textContent !== current.text) {
            el.narration.textContent = current.text;
            const gentle = options.paused || options.speed <= 1;
            speak(current.text, gentle);
        }
    }

    function showStack(record, n, end) {
        const path = record.path();
        const frames = end ? stackFrames(path, end) : path.map((cell, k) => stackFrame(path, k, false));
        const first = Math.max(0, frames.length - STACK_LIMIT);
        const texts = frames.slice(first).map((f) => f.text);
        // Keep the common bottom, redo the rest: a step changes only the top.
        let same = 0;
        if (el.stack.start === first + 1) {
            while (same < texts.length && same < shownStack.length && texts[same] === shownStack[same]) same++;
        }
        while (el.stack.children.length > same) el.stack.removeChild(el.stack.lastChild);
        el.stack.start = first + 1;
        for (let k = same; k < texts.length; ++k) {
            const item = doc.createElement('li');
            item.textContent = texts[k];
            if (k === texts.length - 1) item.setAttribute('aria-current', 'true');
            el.stack.appendChild(item);
        }
        shownStack = texts;
        el.depth.textContent = String(frames.length);
        el.stackNote.hidden = first === 0;
        el.stackNote.textContent = first === 0 ? '' : 'The ' + first + ' frames below these are not listed.';
    }

    return {
        reset() {
            el.narration.textContent = '';
            el.log.replaceChildren();
            el.stack.replaceChildren();
            el.stack.start = 1;
            el.depth.textContent = '0';
            el.logNote.hidden = true;
            el.stackNote.hidden = true;
            logged = -1;
            logItems = 0;
            shownStack = [];
            latest = null;
        },
        // What the walk has done up to step n (the picture the program
        // shows), and how it ended (null while it goes on).
        show(record, n, end, options) {
            latest = { record, n, end, options };
            if (el.showNarration.checked) showNarration(record, n, end, options);
            if (el.showStack.checked) showStack(record, n, end);
        },
        // A checkbox changed: show what is now shown.
        toggled() {
            el.narrationBox.hidden = !el.showNarration.checked;
            el.logBox.hidden = !el.showNarration.checked;
            el.stackBox.hidden = !el.showStack.checked;
            if (latest !== null) this.show(latest.record, latest.n, latest.end, latest.options);
        },
    };
}
