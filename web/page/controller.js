// controller.js - the page's state machine: it starts a fresh program
// instance for every run, paces the program's pauses, keeps the walk's own
// record of steps and tells the panel and the view what to show.
//
// States and moves (the state is in document.body.dataset.state too):
//
//   loading   the maze is being read, fetched or generated and the program
//             instance started
//               -> waiting    main has reached its 2 s start pause
//               -> paused     the same, when the run starts paused (the "Start
//                             each run paused" box, ?paused=1 ticks it), or
//                             Pause or One step was pressed while loading
//               -> finished   the maze could not be had (the reason is said)
//   waiting   the start pause runs ("Waiting 2 s before the first step")
//               -> walking    the start pause is over
//               -> paused     Pause
//   walking   a step every 150 ms / speed
//               -> paused     Pause
//               -> finished   the program ended
//   paused    the walk is held between two steps ("Paused at step N")
//               -> waiting | walking   Resume (waiting while still in the start pause)
//               -> paused     One step: exactly one more step, then held again
//               -> finished   the program ended (during that one step)
//   finished  the verdict is shown
//   editing   the editor paints on the whole-maze view; no program runs
//               -> loading    Walk this maze, or Close the editor (the maze before)
//
//   From every state but editing: Run again, New maze, a chosen or dropped
//   file -> loading (the old instance is given up); Edit -> editing.
//
// Every new run starts paused exactly when the "Start each run paused" box
// is ticked: a pause, and One step's released steps, never carry from one
// run into the next. The controls that cannot act in a state are disabled:
// Pause and One step in finished and editing, Run again before there is a
// maze (Edit while editing moves the focus into the editor).
//
// The live region (panel.announce) gets each change of state, and while
// walking a progress line at most every PROGRESS_MS; never one line twice
// in a row.
//
// Pacing: the program's every pause calls pageDelay (glue/page_pace.cpp). It
// lasts the program's milliseconds divided by the speed ("max": no pause,
// with a turn for the browser once a frame), and while paused it holds until
// Resume or One step. One step lets the step whose picture is shown finish
// (its trace line "pos x:..") and holds the next.

import { byId, plural } from './util.js';
import { liveInstances, predictMaze, startProgramRun } from './program.js';
import { createPaceMeter, formatDuration, speedWords } from './pace.js';
import { createWalkRecord } from './walk-record.js';

let yieldChannel = null;
const yieldWaiters = [];

function yieldToBrowser() {
    if (yieldChannel === null) {
        yieldChannel = new MessageChannel();
        yieldChannel.port1.onmessage = () => yieldWaiters.shift()();
    }
    return new Promise((resolve) => {
        yieldWaiters.push(resolve);
        yieldChannel.port2.postMessage(null);
    });
}

// How often the estimate at full speed is worked out again while walking.
const ESTIMATE_EVERY_MS = 2000;
const TEACH_EVERY_MS = 100;
const PROGRESS_MS = 5000;

const STATE_WORDS = {
    loading: () => 'Loading.',
    waiting: () => 'Waiting 2 s before the first step',
    walking: () => 'Walking',
};

export function createController(panel, view, teach) {
    let state = 'loading';
    let run = null;           // the current run; callbacks of any other are ignored
    let paused = false;
    let grants = 0;           // steps One step has released and the walk not yet taken
    let wake = null;          // resolves the pause that waits on a change
    let lastYield = 0;
    let refreshQueued = false;
    let clock = 0;
    let editing = null;       // the editor, once it is attached
    let lastRun = null;       // the run given up for the editor, for Run again and Close
    let lastProgress = 0;     // when the live region last had a progress line
    let awaited = false;      // loading a maze that is still being fetched or generated
    // What a pause of a run that was given up answers: end the program.
    const endRun = Promise.resolve(true);
    let openAt = -1;          // ?step=N: the next run holds at step N
    // What the timeline knows of the maze walked now: the furthest step any
    // of its runs has shown, and its steps once a run has ended (-1 before).
    let known = { bytes: null, furthest: 0, endSteps: -1 };

    function setState(next) {
        const changed = next !== state;
        state = next;
        document.body.dataset.state = next;
        panel.setControls({
            pause: next !== 'finished' && next !== 'editing',
            step: next !== 'finished' && next !== 'editing',
            restart: next === 'editing' || run !== null || lastRun !== null,
            edit: true,
        });
        refresh();
        if (changed || next === 'paused') panel.announce(words());
        lastProgress = performance.now();
    }

    function words() {
        if (state === 'paused') return 'Paused at step ' + (run ? run.stepsDone : 0);
        if (state === 'finished') return run && run.verdict ? run.verdict : 'Not started.';
        if (state === 'editing') return 'Editing';
        return STATE_WORDS[state]();
    }

    // How the walk ended, for the narration and the stack; null while it goes on.
    function endOf(owner) {
        if (owner.exitStatus === null) return null;
        // An entry outside the grid is the walk's one step, with no code,
        // and the program ends on it with the grid's index error.
        const entryOutside = owner.walk.stepCount === 1 && owner.lastCode === -1 && owner.exitStatus !== 0;
        return { reachedFinish: owner.exitStatus === 0 && owner.lastCode === 3, status: owner.exitStatus,
            steps: owner.stepsDone, entryOutside };
    }

    let teachShownAt = -Infinity;

    function refresh() {
        refreshQueued = false;
        panel.showState(words());
        panel.showPaused(paused);
        if (run !== null) {
            panel.showStep(run.stepsDone, run.lastCell);
            panel.showElapsed(((run.endTime || performance.now()) - run.startTime) / 1000);
            if (run.bytes === known.bytes) known.furthest = Math.max(known.furthest, run.stepsDone);
            panel.showTimeline(run.stepsDone, known.endSteps >= 0 ? known.endSteps : known.furthest);
            // At full speed the words and the stack follow the walk ten times a
            // second (every step still goes into the log): laid out every frame
            // they took a third of the walk's steps on a large maze.
            const shownAt = performance.now();
            const fast = state === 'walking' && speedFactor() === Infinity;
            if (teach && state !== 'loading' && !run.racing && (!fast || shownAt - teachShownAt >= TEACH_EVERY_MS)) {
                teachShownAt = shownAt;
                teach.show(run.walk, run.stepsDone, endOf(run), { speed: speedFactor(), paused });
            } else if (fast) {
                queueRefresh();
            }
            // At full speed the estimate follows the pace, every few seconds.
            const now = performance.now();
            if (state === 'walking' && speedFactor() === Infinity && now - run.estimateShown > ESTIMATE_EVERY_MS) {
                run.estimateShown = now;
                showPrediction();
            }
        }
        if (state === 'paused') {
            // One step: each new step count is news.
            panel.announce(words());
        } else if (state === 'walking' && run !== null && performance.now() - lastProgress >= PROGRESS_MS) {
            lastProgress = performance.now();
            const cell = run.lastCell;
            panel.announce('Step ' + run.stepsDone + (cell ? ': row ' + cell.row + ', column ' + cell.col : ''));
        }
    }

    function queueRefresh() {
        if (!refreshQueued) {
            refreshQueued = true;
            requestAnimationFrame(refresh);
        }
    }

    function notify() {
        if (wake !== null) {
            const resolve = wake;
            wake = null;
            resolve();
        }
    }

    function waitForChange(milliseconds) {
        return new Promise((resolve) => {
            wake = resolve;
            if (milliseconds !== undefined) setTimeout(resolve, milliseconds);
        });
    }

    function speedFactor() {
        const value = panel.speed();
        return value === 'max' ? Infinity : Number(value);
    }

    // ---- The program's callbacks ------------------------------------------

    // The timeline's hold: a racing run stops at the pause of its step.
    function holdIfThere(owner) {
        if (owner.racing && owner.stepsDone === owner.holdAt) {
            owner.racing = false;
            owner.holdAt = -1;
            paused = true;
            setState('paused');
        }
    }

    async function pageDelay(owner, milliseconds, isStart) {
        if (owner !== run) return endRun;
        if (!isStart) holdIfThere(owner);
        // The picture of this step is on the canvas before any wait; as fast
        // as it draws (and while the timeline races), it goes there once a frame.
        if (paused || (!owner.racing && speedFactor() !== Infinity)) owner.program.showPicture();
        if (isStart) {
            owner.inStart = true;
            setState(paused ? 'paused' : owner.racing ? 'walking' : 'waiting');
        }
        let remaining = milliseconds;
        let last = performance.now();
        for (;;) {
            if (owner !== run) return endRun;
            if (paused) {
                owner.program.showPicture();
                // The streams as far as the picture, while it is held.
                panel.trace.flush(false);
                panel.output.flush(false);
                if (grants > 0) {
                    if (!isStart) grants--;
                    break;
                }
                refresh();
                await waitForChange();
                last = performance.now();
                continue;
            }
            const speed = owner.racing ? Infinity : speedFactor();
            if (speed === Infinity || remaining <= 0) break;
            await waitForChange(Math.min(remaining / speed, 100));
            const now = performance.now();
            remaining -= (now - last) * speed;
            last = now;
        }
        if ((owner.racing || speedFactor() === Infinity) && performance.now() - lastYield > 16) {
            // As fast as it draws: the browser gets its turn once a frame
            // (a message, which no timer clamping delays).
            await yieldToBrowser();
            lastYield = performance.now();
            if (owner !== run) return endRun;
        }
        if (isStart) {
            owner.inStart = false;
            if (!paused) setState('walking');
        } else {
            owner.stepsDone++;
            if (!paused && speedFactor() === Infinity) owner.pace.note(owner.stepsDone, performance.now());
            queueRefresh();
        }
        return undefined;
    }

    function pageStep(owner, row, col, arrival, code, number, depth, loopRuleOn) {
        if (owner !== run) return;
        owner.steps.push([row, col, arrival, depth, loopRuleOn ? 1 : 0]);
        owner.walk.addStep(row, col, arrival, depth, loopRuleOn);
        owner.lastCell = { row, col };
        owner.lastCode = code;
        view.step(row, col, depth);
    }

    function pageTry(owner, row, col, direction, result) {
        if (owner !== run) return;
        owner.walk.addTry(row, col, direction, result);
    }

    function pageLoopRule(owner, row, col, number) {
        if (owner !== run) return;
        owner.loopStep = number;
        owner.loopCell = { row, col };
        view.markLoopRule(row, col);
    }

    function onExit(owner, status) {
        if (owner !== run) return;
        panel.trace.flush(true);
        panel.output.flush(true);
        owner.endTime = performance.now();
        owner.exitStatus = status;
        owner.racing = false;
        if (owner.bytes === known.bytes) known.endSteps = owner.stepsDone;
        panel.showStatus(String(status));
        const reached = status === 0 && owner.lastCode === 3;
        view.endWalk(reached);
        if (teach) {
            teach.ended({ row: owner.lastCell ? owner.lastCell.row : 0, col: owner.lastCell ? owner.lastCell.col : 0,
                steps: owner.stepsDone, reachedFinish: reached });
        }
        clearInterval(clock);
        const end = (reason) => {
            if (owner !== run) return;
            if (reached) {
                owner.verdict = 'Reached the finish at row ' + owner.lastCell.row + ', column ' + owner.lastCell.col +
                    ' after ' + plural(owner.stepsDone, 'step', 'steps');
            } else if (status === 0) {
                owner.verdict = 'Tried every way without reaching a finish: ' + plural(owner.stepsDone, 'step', 'steps');
            } else {
                owner.verdict = 'This file cannot be used: ' + reason;
            }
            panel.showVerdict(owner.verdict);
            setState('finished');
        };
        if (status === 0) end('');
        else owner.prediction.then((p) => end(unusableReason(owner, p)), () => end(lastErrorLine(owner)));
    }

    function lastErrorLine(owner) {
        const lines = byId('trace').textContent.split('\n').filter((line) => line !== '' && line !== 'Drawing Maze');
        return owner.name + ': the program ended with "' + (lines.pop() || 'exit status ' + owner.exitStatus) + '"';
    }

    // Why the file cannot be used, in words, from what the page's maze-check
    // saw the loader and the walk do (they name the user's file).
    function unusableReason(owner, p) {
        const said = p.loaderText.split('\n').filter((line) => line.trim() !== '');
        const loadEnd = p.walkText.split('\n').concat(p.loaderText.split('\n')).filter((l) => l !== '').pop() || '';
        if (!p.loaded && /^Illegal (vector|matrix) index/.test(loadEnd)) {
            return p.name + ': a row has a character past its last column, and the program stops while reading ' +
                'it ("' + loadEnd + '")';
        }
        if (said.length > 0) return said.join(' ');
        if (p.loaded && (p.loaded.rows <= 0 || p.loaded.cols <= 3)) {
            return p.name + ': the entry cell, row 0, column 3, lies outside its grid of ' +
                plural(p.loaded.rows, 'row', 'rows') + ' and ' + plural(p.loaded.cols, 'column', 'columns');
        }
        if (p.walked && p.walked.end === 4) return p.name + ': not enough memory for the walk (' + p.walked.noMemory + ')';
        return lastErrorLine(owner);
    }

    // ---- The prediction ---------------------------------------------------

    function describePrediction(p) {
        const sentences = [];
        if (p.status === 2) {
            sentences.push('This file cannot be used: ' + unusableReason(run, p) + '.');
        } else if (!p.walked) {
            sentences.push('The walk will end at its first step: the entry cell, row 0, column 3, lies outside the grid.');
        } else if (p.walked.end === 0) {
            sentences.push('The walk will reach the finish at row ' + p.walked.lastRow + ', column ' + p.walked.lastCol +
                ' after ' + plural(p.walked.steps, 'step', 'steps') + '.');
        } else {
            sentences.push('The walk will try every way without reaching a finish: ' +
                plural(p.walked.steps, 'step', 'steps') + '.');
        }
        sentences.push(estimateSentence(p));
        if (p.walked) {
            sentences.push(p.walked.loopRuleStep < 0
                ? 'The loop rule is not needed: the walk ends by itself.'
                : 'The loop rule is needed: it switches on at step ' + (p.walked.loopRuleStep + 1) + '.');
        }
        return sentences;
    }

    // How long the walk takes at the chosen speed. At full speed the page's
    // pace is its own, measured as it walks (the estimate is refined every
    // few seconds); until then, and at the other speeds, maze-check's.
    function estimateSentence(p) {
        const speed = speedFactor();
        const atOneX = p.seconds;
        const words = speedWords(panel.speed());
        const oneX = panel.speed() === '1' ? '' : ' (' + formatDuration(atOneX) + ' at 1x)';
        if (speed !== Infinity) {
            const other = Math.max(0, p.seconds - p.pauses);
            return 'It takes about ' + formatDuration(other + p.pauses / speed) + ' ' + words + oneX + '.';
        }
        const measured = run !== null && run.pace ? run.pace.stepsPerSecond() : 0;
        const total = p.walked ? p.walked.steps : 1;
        if (measured > 0 && run.stepsDone > 0) {
            const left = Math.max(0, total - run.stepsDone);
            return 'It takes about ' + formatDuration(left / measured) + ' more ' + words + ', at the ' +
                Math.round(measured) + ' steps a second it walks in this browser' + oneX + '.';
        }
        return 'It takes about ' + formatDuration(Math.max(0, p.seconds - p.pauses)) + ' ' + words +
            ' by maze-check\'s pace, timed in this browser once the walk starts' + oneX + '.';
    }

    function showPrediction() {
        const owner = run;
        if (owner === null) return;
        owner.prediction.then((p) => {
            if (owner === run) panel.showPrediction(describePrediction(p), p.report);
        }, (error) => {
            if (owner === run) panel.showPrediction(['No prediction: ' + error.message + '.'], '');
        });
    }

    // ---- Runs ---------------------------------------------------------------

    function giveUpRun() {
        if (run !== null && run.program !== null) run.program.release();
        awaited = false;
        run = null;
        clearInterval(clock);
        grants = 0;
        notify();
    }

    function clearReadouts() {
        panel.trace.clear();
        panel.output.clear();
        byId('output-box').hidden = true;
        panel.showStatus('');
        panel.showVerdict('');
        panel.say('');
        panel.showStep(0, null);
        panel.showElapsed(0);
    }

    // Runs the program on `bytes` (a maze file named `name`) in a fresh instance.
    // options.holdAt: race at full speed to that step and hold there (the
    // timeline); options.prediction: the same maze's, kept.
    function startRun(bytes, name, label, options = {}) {
        // A maze that had to be fetched or generated (setLoading) keeps the
        // Pause or One step pressed while it came; any other run starts afresh.
        const keepPresses = awaited;
        const presses = grants;
        giveUpRun();
        if (keepPresses) grants = presses;
        else paused = panel.startsPaused();
        if (editing !== null) editing.close();
        clearReadouts();
        if (teach) teach.reset();
        panel.showName(label || name);
        if (known.bytes !== bytes) known = { bytes, furthest: 0, endSteps: -1 };
        let holdAt = options.holdAt !== undefined ? options.holdAt : -1;
        if (openAt >= 0) {
            holdAt = openAt;
            openAt = -1;
        }
        const owner = {
            bytes, name, label: label || name, walk: createWalkRecord(), holdAt, racing: holdAt >= 0,
            grid: null, steps: [], stepsDone: 0, lastCell: null, lastCode: -1, loopStep: -1, loopCell: null,
            inStart: false, startTime: performance.now(), endTime: 0, exitStatus: null, verdict: '', program: null,
            pace: createPaceMeter(), estimateShown: 0,
        };
        run = owner;
        if (owner.racing) paused = false;
        setState('loading');
        // The view shows no grid until this maze's arrives (never the last
        // maze's); the steps the walk took meanwhile are shown then.
        view.setMaze(0, 0, new Int8Array(0));
        // Until this maze's prediction comes, the page says it is working it out (never the last maze's).
        if (options.prediction === undefined) panel.showPrediction(['Working it out.'], '');
        owner.prediction = options.prediction || predictMaze(bytes, name);
        owner.prediction.then((p) => {
            if (owner !== run) return;
            owner.grid = p.loaded;
            // The walk goes on meanwhile: a large maze's picture comes in slices.
            if (p.loaded) view.setMaze(p.loaded.rows, p.loaded.cols, p.loaded.codes, true);
            else view.setMaze(0, 0, new Int8Array(0));
            for (const [row, col, , depth] of owner.steps) view.step(row, col, depth);
            if (owner.loopCell !== null) view.markLoopRule(owner.loopCell.row, owner.loopCell.col);
            if (owner.exitStatus !== null) view.endWalk(owner.exitStatus === 0 && owner.lastCode === 3);
            if (teach) teach.setMaze(owner.bytes, p.loaded);
        }, () => {});
        showPrediction();
        owner.program = startProgramRun(bytes, {
            canvas: byId('canvas'),
            stdout: (byte) => { if (owner === run) panel.output.write(byte); },
            stderr: (byte) => { if (owner === run) panel.trace.write(byte); },
            onExit: (status) => onExit(owner, status),
            onAbort: (what) => {
                if (owner === run) panel.say('The program stopped: ' + what);
            },
            pageDelay: (milliseconds, isStart) => pageDelay(owner, milliseconds, isStart),
            pageStep: (...args) => pageStep(owner, ...args),
            pageLoopRule: (...args) => pageLoopRule(owner, ...args),
            pageTry: (...args) => pageTry(owner, ...args),
        });
        owner.program.started.catch((error) => {
            if (owner === run) {
                panel.say('Cannot start the program: ' + error.message);
                setState('finished');
            }
        });
        owner.startTime = performance.now();
        clock = setInterval(queueRefresh, 100);
    }

    // A run that never starts: the page says why.
    function refuse(text, name) {
        giveUpRun();
        clearReadouts();
        if (name !== undefined) panel.showName(name);
        panel.say(text);
        panel.showPrediction([], '');
        setState('finished');
    }

    // Pause and One step take the walk from the timeline's race where it is.
    function stopRacing() {
        if (run !== null && run.racing) {
            run.racing = false;
            run.holdAt = -1;
        }
    }

    // The timeline: the walk as it stood once `target` steps had finished.
    // Ahead of the step shown, the run goes on at full speed and holds there;
    // behind it, a fresh instance does the same from the start (the program
    // is deterministic, so its picture of that step is the one it drew).
    function goToStep(target) {
        if (run === null || state === 'editing' || state === 'loading') return;
        const last = known.endSteps >= 0 ? known.endSteps : known.furthest;
        const step = Math.max(0, Math.min(Math.round(target), last));
        if (run.exitStatus === null && step >= run.stepsDone) {
            if (step === run.stepsDone && !run.racing) return;
            run.holdAt = step;
            run.racing = true;
            paused = false;
            if (step === run.stepsDone) holdIfThere(run);
            else if (!run.inStart) setState('walking');
            notify();
        } else if (step !== run.stepsDone || run.exitStatus === null) {
            const ending = known.endSteps >= 0 && step === known.endSteps;
            startRun(run.bytes, run.name, run.label, { holdAt: ending ? Infinity : step, prediction: run.prediction });
        }
    }

    return {
        startRun,
        refuse,
        goToStep,
        stepBack() {
            if (run !== null) goToStep(run.stepsDone - 1);
        },
        goToStart() {
            goToStep(0);
        },
        goToEnd() {
            if (run !== null && known.endSteps >= 0) goToStep(known.endSteps);
        },
        // ?step=N: the next run opens paused at step N.
        openAtStep(step) {
            openAt = step;
        },
        setLoading(name) {
            giveUpRun();
            paused = panel.startsPaused();
            awaited = true;
            clearReadouts();
            panel.showName(name);
            setState('loading');
        },
        startPaused() {
            panel.setStartsPaused(true);
        },
        togglePause() {
            if (state === 'editing' || state === 'finished') return;
            stopRacing();
            paused = !paused;
            if (paused) {
                if (state === 'waiting' || state === 'walking') setState('paused');
            } else if (state === 'paused') {
                setState(run !== null && run.inStart ? 'waiting' : 'walking');
            }
            refresh();
            notify();
        },
        oneStep() {
            if (state === 'editing' || state === 'finished') return;
            stopRacing();
            if (!paused) {
                paused = true;
                if (state === 'waiting' || state === 'walking') setState('paused');
                return;
            }
            grants++;
            notify();
        },
        speedChanged() {
            notify();
            showPrediction();
        },
        restart() {
            if (run !== null) startRun(run.bytes, run.name, byId('maze-name').textContent);
            else if (lastRun !== null) startRun(lastRun.bytes, lastRun.name, lastRun.label);
        },
        // Editing: the run is given up; the editor owns the view until it closes.
        // The editor opens on the maze being walked: a grid still being read
        // (the prediction's worker) is waited for, unless another maze is
        // chosen meanwhile.
        async edit(editor) {
            if (state === 'editing') {
                byId('editor-heading').focus();
                return;
            }
            const current = run;
            if (current !== null && current.grid === null) {
                try {
                    current.grid = (await current.prediction).loaded || null;
                } catch (error) {
                    // No grid to start from: the editor's blank maze.
                }
                if (run !== current || state === 'editing') return;
            }
            if (current !== null) {
                lastRun = { bytes: current.bytes, name: current.name, label: byId('maze-name').textContent,
                    grid: current.grid };
            }
            giveUpRun();
            editing = editor;
            setState('editing');
            panel.setEditing(true);
            editor.open();
        },
        editorClosed() {
            editing = null;
            panel.setEditing(false);
        },
        isEditing: () => state === 'editing',
        current: () => (run !== null ? run : lastRun),
        // For the page's own scripts and tests: the walk's record as the
        // program reported it.
        record() {
            const size = view.size();
            return {
                state,
                rows: size.rows,
                cols: size.cols,
                codes: Array.from(view.codes()),
                steps: run ? run.steps.slice() : [],
                // For each step, the tries made after it and before the next.
                tries: run ? run.walk.allTries() : [],
                stepsDone: run ? run.stepsDone : 0,
                exitStatus: run ? run.exitStatus : null,
                reachedFinish: run ? run.exitStatus === 0 && run.lastCode === 3 : false,
                loopStep: run ? run.loopStep : -1,
                loopCell: run ? run.loopCell : null,
                instances: liveInstances(),
            };
        },
    };
}
