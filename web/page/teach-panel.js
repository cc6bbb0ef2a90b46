// teach-panel.js - the walk explained beside the picture: the current
// sentence (#narration), the log of every step's sentences (#narration-log),
// a quieter copy for screen readers (#narration-spoken) and the path as a
// stack of frames (#stack, #stack-depth). Drawing only: the controller tells
// it the record, the step shown and how the walk ended.
//
// Usage:
//     const teach = createTeachPanel(document, { view, findRoute });   // findRoute: program.js's findShortestRoute
//     teach.reset();                          // a new run
//     teach.setMaze(bytes, loaded);           // the loader's grid, once known (loaded: { rows, cols, codes } or null)
//     teach.step(row, col);                   // every step of the walk
//     teach.show(record, n, end, { speed, paused });   // once a frame at most
//
// The shortest route (#route) is drawn on the overview and said in
// #route-text, from the toggle on or once the walk has ended; breadth-first
// search (#compare) takes one cell a step of the walk on #compare-view and,
// after the walk has ended, goes on at the walk's pace to its own end.
//
// The log keeps the latest LOG_LIMIT sentences in the document (a long walk
// has hundreds of thousands) and the stack the top STACK_LIMIT frames; both
// say so when they hold fewer than the walk's. Hidden parts (their
// checkboxes) cost nothing. Screen readers hear a sentence politely, at
// most one every SPOKEN_GAP_MS, and only at 1x or slower or while paused.
// The route's and breadth-first search's modules come when first shown (a
// first view shows neither).

import { narrateStep } from './narration.js';
import { stackFrames, stackFrame } from './stack.js';
import { createGuess } from './guess.js';

export const LOG_LIMIT = 500;
export const STACK_LIMIT = 400;
const SPOKEN_GAP_MS = 2500;

export function createTeachPanel(doc, hooks = {}) {
    const el = {
        route: doc.getElementById('route'),
        routeText: doc.getElementById('route-text'),
        compare: doc.getElementById('compare'),
        compareText: doc.getElementById('compare-text'),
        compareBox: doc.getElementById('compare-box'),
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
    // Modules loaded when first wanted: null not asked for, false on the way.
    const modules = { route: null, compare: null };
    const loaders = { route: () => import('./route.js'), compare: () => import('./compare-view.js') };
    function wanted(name) {
        if (modules[name] === null) {
            modules[name] = false;
            loaders[name]().then((module) => {
                modules[name] = module;
                if (latest !== null) show(latest.record, latest.n, latest.end, latest.options);
            }, (error) => {
                modules[name] = null;
                console.error(name + ': ' + error.message);
            });
        }
        return modules[name] || null;
    }
    let logged = -1;          // the last step whose sentences are in the log
    let logItems = 0;
    let shownStack = [];      // the frames' texts in #stack, bottom first
    let shownFirst = 0;       // the path position of its first item
    let lastSpoken = 0;
    let spokenTimer = 0;
    let pendingSpoken = '';
    let latest = null;
    // The route of the maze walked now: computed once per maze, when first wanted.
    let maze = { bytes: null, loaded: null, route: null, pending: null };
    let counter = null;       // the walk's cells off the route, this run
    let counted = 0;          // steps of this run fed to the counter
    let searchExtra = 0;      // steps the search has taken since the walk ended
    let searchTimer = 0;
    let routeAutoShown = false;
    let compareView = null;   // made once its module has come
    let compareMaze = { rows: 0, cols: 0, codes: new Int8Array(0) };
    const guess = hooks.view ? createGuess(doc, hooks.view, { editing: hooks.editing }) : null;

    // The route, and with `search` its search step by step (breadth-first
    // beside the walk), computed once a maze: the search only when asked for.
    function wantRoute(search = false) {
        if (maze.loaded === null || !hooks.findRoute) return;
        if (maze.pending !== null || (maze.route !== null && (maze.route.searched || !search))) return;
        const asked = maze;
        maze.pending = hooks.findRoute(asked.loaded.rows, asked.loaded.cols, asked.loaded.codes, search).then((route) => {
            asked.route = route;
            asked.pending = null;
            if (maze === asked && latest !== null) show(latest.record, latest.n, latest.end, latest.options);
        }, (error) => console.error('route: ' + error.message));
    }

    function feedCounter(record) {
        if (counter === null && maze.route !== null && maze.loaded !== null) {
            counter = modules.route.createOffRouteCounter(maze.route, maze.loaded.rows, maze.loaded.cols);
            counted = 0;
        }
        if (counter === null) return;
        for (; counted < record.stepCount; ++counted) {
            const s = record.step(counted);
            counter.add(s.row, s.col);
        }
    }

    function showRoute(record, n, end) {
        const on = el.route.checked;
        el.routeText.hidden = !on;
        if (hooks.view) hooks.view.setRoute(on && maze.route !== null && maze.route.length > 0 ? maze.route.cells : null);
        if (!on) return;
        wantRoute();
        const routes = wanted('route');
        if (routes === null) {
            el.routeText.textContent = 'Working out the shortest route.';
            return;
        }
        feedCounter(record);
        const counts = counter ? counter.counts() : { entered: 0, off: 0 };
        const text = routes.routeSentence(maze.route, { steps: end ? end.steps : n, ended: end !== null }, counts);
        if (el.routeText.textContent !== text) el.routeText.textContent = text;
    }

    // Breadth-first search: one cell taken a step of the walk (the walk has
    // entered n + 1 cells at step n), then on at the walk's pace.
    function showCompare(record, n, end, options) {
        const on = el.compare.checked;
        el.compareBox.hidden = !on;
        el.compareText.hidden = !on;
        if (!on) return;
        wantRoute(true);
        const route = maze.route;
        const modulesHere = wanted('route') !== null && wanted('compare') !== null;
        if (route === null || !route.searched || maze.loaded === null || !modulesHere) {
            el.compareText.textContent = 'Working out the breadth-first search.';
            return;
        }
        if (compareView === null) {
            compareView = modules.compare.createCompareView(doc.getElementById('compare-view'));
            compareView.setMaze(compareMaze.rows, compareMaze.cols, compareMaze.codes);
        }
        const steps = end ? end.steps : Math.min(n + 1, record.stepCount);
        const state = modules.route.searchAt(route, steps + searchExtra);
        compareView.show(route, state);
        if (end && !state.done && searchTimer === 0) {
            const pace = options.speed === Infinity ? 0 : 150 / options.speed;
            searchTimer = setTimeout(() => {
                searchTimer = 0;
                searchExtra += pace === 0 ? route.queuedAtTake.length : 1;
                if (latest !== null) show(latest.record, latest.n, latest.end, latest.options);
            }, pace);
        }
        feedCounter(record);
        const entered = { size: counter ? counter.counts().entered : 0 };
        let text = 'Breadth-first search ' + (state.done ? 'visited ' : 'has visited ') + state.visited +
            (state.visited === 1 ? ' cell' : ' cells') + (state.done ? '' : ', with ' + (state.frontierEnd - state.visited) +
            ' waiting in its frontier');
        if (state.done) {
            text += route.length > 0 ? ' and found the shortest route, ' + route.length + ' cells, to row ' + route.endRow +
                ', column ' + route.endCol : ' and found no finish';
        }
        text += '; the walk ' + (end ? 'entered ' : 'has entered ') + entered.size + (entered.size === 1 ? ' cell' : ' cells') +
            ' in ' + steps + (steps === 1 ? ' step' : ' steps') + '.';
        if (el.compareText.textContent !== text) el.compareText.textContent = text;
    }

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

    // Only the top STACK_LIMIT frames are read from the record: a step
    // costs the same however deep the path.
    function showStack(record, n, end) {
        const length = end && !end.reachedFinish ? 0 : record.pathLength();
        const first = Math.max(0, length - STACK_LIMIT);
        const path = [];
        for (let k = first; k < length; ++k) path.push(record.pathFrame(k));
        const frames = end ? stackFrames(path, end) : path.map((cell, k) => stackFrame(path, k, false));
        const texts = frames.map((f) => f.text);
        // Keep the common bottom, redo the rest: a step changes only the top.
        // When the listed part moves up (a path deeper than the list), the
        // frames below it leave from the front.
        if (first > shownFirst && first - shownFirst < shownStack.length) {
            for (let k = shownFirst; k < first; ++k) el.stack.removeChild(el.stack.firstChild);
            shownStack = shownStack.slice(first - shownFirst);
        } else if (first !== shownFirst) {
            el.stack.replaceChildren();
            shownStack = [];
        }
        shownFirst = first;
        let same = 0;
        while (same < texts.length && same < shownStack.length && texts[same] === shownStack[same]) same++;
        while (el.stack.children.length > same) el.stack.removeChild(el.stack.lastChild);
        for (let k = same; k < texts.length; ++k) {
            const item = doc.createElement('li');
            item.textContent = texts[k];
            if (k === texts.length - 1) item.setAttribute('aria-current', 'true');
            el.stack.appendChild(item);
        }
        shownStack = texts;
        el.depth.textContent = String(length);
        el.stackNote.hidden = first === 0;
        el.stackNote.textContent = first === 0 ? '' : 'The ' + first + ' frames below these are not listed.';
    }

    function show(record, n, end, options) {
        latest = { record, n, end, options };
        if (guess !== null) guess.open(n === 0 && end === null);
        if (el.showNarration.checked) showNarration(record, n, end, options);
        if (el.showStack.checked) showStack(record, n, end);
        showRoute(record, n, end);
        showCompare(record, n, end, options);
    }

    return {
        // ?reveal=1: the prediction open at once.
        reveal(shown) {
            if (guess !== null) guess.reveal(shown);
        },
        reset() {
            if (guess !== null) guess.reset();
            routeAutoShown = false;
            counter = null;
            counted = 0;
            searchExtra = 0;
            clearTimeout(searchTimer);
            searchTimer = 0;
            el.narration.textContent = '';
            el.log.replaceChildren();
            el.stack.replaceChildren();
            shownFirst = 0;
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
        show,
        setMaze(bytes, loaded) {
            if (maze.bytes !== bytes) {
                maze = { bytes, loaded, route: null, pending: null };
                if (guess !== null) guess.clear();
            }
            compareMaze = { rows: loaded ? loaded.rows : 0, cols: loaded ? loaded.cols : 0,
                codes: loaded ? loaded.codes : new Int8Array(0) };
            if (compareView !== null) compareView.setMaze(compareMaze.rows, compareMaze.cols, compareMaze.codes);
            // The grid may come after the walk has ended (a large maze's
            // prediction takes its time): what waited for it is shown now.
            if (latest !== null) show(latest.record, latest.n, latest.end, latest.options);
        },
        // The walk has ended (outcome: { row, col, steps, reachedFinish }):
        // the guess beside it, and its route shown as if toggled on.
        ended(outcome) {
            if (guess !== null) guess.ended(outcome);
            if (!routeAutoShown && !el.route.checked) {
                routeAutoShown = true;
                el.route.checked = true;
            }
        },
        // A checkbox changed: show what is now shown.
        toggled() {
            el.narrationBox.hidden = !el.showNarration.checked;
            el.logBox.hidden = !el.showNarration.checked;
            el.stackBox.hidden = !el.showStack.checked;
            if (latest !== null) show(latest.record, latest.n, latest.end, latest.options);
        },
    };
}
