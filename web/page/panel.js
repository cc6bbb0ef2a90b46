// panel.js - the page's controls and read-outs: the buttons, the speed,
// the keys, the live status, the prediction and the program's two streams.
// It shows what the controller tells it and hands the user's acts back to
// the controller; it decides nothing.
//
// Usage:
//     const panel = createPanel({ pause(), step(), restart(), edit(), speed(value), newMaze(), file(File) });
//     panel.showState('Walking'); panel.showStep(12, { row: 3, col: 4 });
//     panel.setControls({ pause: true, step: true, restart: true, edit: true });
//     panel.announce('Step 120: row 5, column 7');   // the live region, never the same line twice
//
// The controls are disabled in the page's markup, so that a click before
// the modules run is refused visibly rather than lost; setControls enables
// them as the controller's state allows.

import { byId } from './util.js';

// A byte stream shown in a <pre>, inside `box` (shown once bytes arrive):
// bytes are decoded as UTF-8 and appended in a frame at most ten times a
// second, so a fast walk neither rewrites the text nor lays the page out
// again at every step.
// The text goes into blocks of about 4 KB, each ended at a line's end: a
// browser lays out only the block that grew, where one growing text would
// be laid out whole every frame (a long walk's trace runs to megabytes).
const STREAM_BLOCK_CHARS = 4096;
// Bytes are appended at most this often (and at once when the controller
// holds the walk or it ends), and the view kept at the stream's end at most
// every STREAM_SCROLL_GAP_MS: laying out and painting a growing stream every
// frame, and finding where its end is, cost the walk at full speed a third
// of its steps on a large maze.
const STREAM_FLUSH_GAP_MS = 100;
const STREAM_SCROLL_GAP_MS = 250;

export function createStreamView(element, box) {
    let decoder = new TextDecoder();
    let pending = [];
    let block = null;         // the block being filled
    let blockChars = 0;
    let scrolledAt = -Infinity;
    let scrollTimer = 0;
    let flushedAt = -Infinity;
    let flushDue = false;

    function flushSoon() {
        flushDue = true;
        const wait = flushedAt + STREAM_FLUSH_GAP_MS - performance.now();
        const inFrame = () => requestAnimationFrame(() => {
            flushDue = false;
            flush(false);
        });
        if (wait <= 0) inFrame();
        else setTimeout(inFrame, wait);
    }

    function scrollToEnd() {
        scrollTimer = 0;
        scrolledAt = performance.now();
        element.scrollTop = element.scrollHeight;
    }

    function keepAtEnd() {
        const wait = scrolledAt + STREAM_SCROLL_GAP_MS - performance.now();
        if (wait <= 0) scrollToEnd();
        else if (scrollTimer === 0) scrollTimer = setTimeout(scrollToEnd, wait);
    }

    function addToBlock(text) {
        if (text === '') return;
        if (block === null) {
            block = document.createElement('span');
            block.className = 'stream-block';
            element.appendChild(block);
            blockChars = 0;
        }
        block.appendChild(document.createTextNode(text));
        blockChars += text.length;
    }

    function append(text) {
        const cut = blockChars >= STREAM_BLOCK_CHARS ? text.lastIndexOf('\n') : -1;
        if (cut >= 0) {
            addToBlock(text.slice(0, cut + 1));
            block = null;
            text = text.slice(cut + 1);
        }
        addToBlock(text);
    }

    function flush(final) {
        if (pending.length > 0) {
            flushedAt = performance.now();
            append(decoder.decode(Uint8Array.from(pending), { stream: !final }));
            pending = [];
            box.hidden = false;
            keepAtEnd();
        } else if (final) {
            append(decoder.decode());
        }
    }

    return {
        write(byte) {
            if (byte === null) return;
            if (!flushDue) flushSoon();
            pending.push(byte);
        },
        flush,
        clear() {
            pending = [];
            decoder = new TextDecoder();
            block = null;
            element.textContent = '';
        },
    };
}

export const SPEEDS = ['0.25', '0.5', '1', '2', '4', '16', 'max'];

export function createPanel(actions) {
    const el = {
        pause: byId('pause'),
        step: byId('step'),
        speed: byId('speed'),
        restart: byId('restart'),
        edit: byId('edit'),
        state: byId('state'),
        stepCount: byId('step-count'),
        elapsed: byId('elapsed'),
        cell: byId('cell'),
        status: byId('status'),
        verdict: byId('verdict'),
        message: byId('message'),
        mazeName: byId('maze-name'),
        prediction: byId('prediction'),
        predictionReport: byId('prediction-report'),
        fileInput: byId('maze-file'),
        newMaze: byId('new-maze'),
        startPaused: byId('start-paused'),
        live: byId('live'),
        timeline: byId('timeline'),
        timelineText: byId('timeline-text'),
    };
    let dragging = false;
    let shownState = null;
    let announced = '';
    // What works as soon as the page's modules run; the rest waits for a run.
    for (const control of [el.speed, el.startPaused, el.fileInput, el.newMaze, el.edit]) control.disabled = false;
    const trace = createStreamView(byId('trace'), byId('trace'));
    const output = createStreamView(byId('output'), byId('output-box'));

    el.pause.addEventListener('click', () => actions.pause());
    el.step.addEventListener('click', () => actions.step());
    el.restart.addEventListener('click', () => actions.restart());
    el.edit.addEventListener('click', () => actions.edit());
    el.speed.addEventListener('change', () => actions.speed(el.speed.value));
    el.newMaze.addEventListener('click', () => actions.newMaze());
    // The timeline goes to its step when let go (a drag) or at once (a key).
    el.timeline.addEventListener('pointerdown', () => {
        dragging = true;
    });
    el.timeline.addEventListener('change', () => {
        dragging = false;
        actions.timeline(Number(el.timeline.value));
    });
    el.fileInput.addEventListener('change', () => {
        if (el.fileInput.files.length > 0) actions.file(el.fileInput.files[0]);
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
        event.preventDefault();
        if (event.dataTransfer.files.length > 0) actions.file(event.dataTransfer.files[0]);
    });

    function changeSpeed(by) {
        const at = Math.max(0, Math.min(SPEEDS.length - 1, SPEEDS.indexOf(el.speed.value) + by));
        if (SPEEDS[at] !== el.speed.value) {
            el.speed.value = SPEEDS[at];
            actions.speed(el.speed.value);
        }
    }

    // The page's keys, except where a field takes the key itself: text and
    // number fields, the speed list, and space or Enter on a focused button.
    document.addEventListener('keydown', (event) => {
        const target = event.target;
        const tag = target && target.tagName;
        if (event.ctrlKey || event.metaKey || event.altKey) return;
        if (tag === 'INPUT' || tag === 'SELECT' || tag === 'TEXTAREA') return;
        if (tag === 'BUTTON' && (event.key === ' ' || event.key === 'Enter')) return;
        if (target && target.id === 'overview' && actions.editing()) return;
        // The overview's own keys (zoom, pan) are the view's while it has focus.
        if (target && target.id === 'overview' && ['+', '=', '-', '_'].includes(event.key)) return;
        let handled = true;
        const press = (button, act) => {
            if (!button.disabled) act();
        };
        switch (event.key) {
        case ' ': press(el.pause, actions.pause); break;
        case 'ArrowRight': press(el.step, actions.step); break;
        case 'ArrowLeft': actions.timeline(Number(el.timeline.value) - 1); break;
        case 'Home': actions.timeline(0); break;
        case 'End': actions.timelineEnd(); break;
        case '+': case '=': if (!el.speed.disabled) changeSpeed(1); break;
        case '-': case '_': if (!el.speed.disabled) changeSpeed(-1); break;
        case 'r': case 'R': press(el.restart, actions.restart); break;
        case 'e': case 'E': press(el.edit, actions.edit); break;
        default: handled = false;
        }
        if (handled) event.preventDefault();
    });

    return {
        trace,
        output,
        speed: () => el.speed.value,
        // False (and 1x) for a value that is not one of SPEEDS.
        setSpeed(value) {
            el.speed.value = SPEEDS.includes(value) ? value : '1';
            return SPEEDS.includes(value);
        },
        // The visible state; written only when it changes.
        showState(text) {
            if (text === shownState) return;
            shownState = text;
            el.state.textContent = text;
        },
        // A line for screen readers (the polite live region): a line equal to
        // the last one is dropped, so nothing is announced twice in a row.
        announce(text) {
            if (text === '' || text === announced) return;
            announced = text;
            el.live.textContent = text;
        },
        // Which controls can act now; the rest are disabled (and say so). A
        // control that loses its use while focused hands the focus on.
        setControls(can) {
            const focused = document.activeElement;
            for (const key of ['pause', 'step', 'restart', 'edit']) el[key].disabled = !can[key];
            for (const control of [el.speed, el.startPaused, el.fileInput, el.newMaze]) control.disabled = false;
            if (focused !== null && focused.disabled) {
                const next = [el.pause, el.restart, el.edit].find((button) => !button.disabled);
                if (next !== undefined) next.focus();
            }
        },
        startsPaused: () => el.startPaused.checked,
        setStartsPaused(paused) {
            el.startPaused.checked = paused;
        },
        showPaused(paused) {
            el.pause.textContent = paused ? 'Resume' : 'Pause';
            el.pause.setAttribute('aria-pressed', paused ? 'true' : 'false');
        },
        showStep(count, cell) {
            el.stepCount.textContent = String(count);
            el.cell.textContent = cell === null ? 'none yet' : 'row ' + cell.row + ', column ' + cell.col;
        },
        // The timeline at step `step` of the `last` known so far.
        showTimeline(step, last) {
            if (dragging) return;
            const max = String(Math.max(0, last));
            if (el.timeline.max !== max) el.timeline.max = max;
            if (el.timeline.value !== String(step)) el.timeline.value = String(step);
            const words = 'step ' + step + ' of ' + max;
            if (el.timelineText.textContent !== words) {
                el.timelineText.textContent = words;
                el.timeline.setAttribute('aria-valuetext', words);
            }
        },
        showElapsed(seconds) {
            el.elapsed.textContent = seconds.toFixed(1) + ' s';
        },
        showStatus(text) {
            el.status.textContent = text;
        },
        showVerdict(text) {
            el.verdict.textContent = text;
        },
        say(text) {
            el.message.textContent = text;
            el.message.hidden = text === '';
        },
        showName(text) {
            el.mazeName.textContent = text;
        },
        // The prediction: sentences, and maze-check's own report beside them.
        showPrediction(sentences, report) {
            el.prediction.replaceChildren();
            for (const sentence of sentences) {
                const p = document.createElement('p');
                p.textContent = sentence;
                el.prediction.appendChild(p);
            }
            el.predictionReport.textContent = report;
        },
        setEditing(editing) {
            byId('editor').hidden = !editing;
            el.edit.setAttribute('aria-expanded', editing ? 'true' : 'false');
        },
    };
}
