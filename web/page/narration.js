// narration.js - the walk's every step in words, from the program's own
// record of its steps and tries (walk-record.js): what each direction met at
// the cell, where the walk moves, and where it backs out to after a dead end.
//
// Usage:
//     const said = narrateStep(record, n, end);   // { text, sentences: [...], loopRule: '...' or '' }
//     // end: null while the walk goes on, else { reachedFinish, status, steps, entryOutside }
//
// Step n is the picture the program shows once n steps have finished (the
// page's "Paused at step n"): for 0 < n < steps it tells how the walk came
// to the cell of step n (the tries after step n - 1); n = 0 is the entry;
// once the walk has ended, n = steps tells how it ended. The loop rule's
// first refusal gets a sentence of its own. No DOM.

import { DIRECTION_NAMES, TRY_ORDER, REVERSE } from './walk-record.js';

const MEANING = {
    outside: 'is outside the grid',
    back: 'is the way back',
    wall: 'is a wall',
    start: 'is a start cell (never entered)',
    unset: 'is an unset cell (never entered)',
    refused: 'is refused by the loop rule',
    closed: 'is closed by the loop rule (entered before)',
    open: 'is open',
};

export function cellWords(row, col) {
    return 'row ' + row + ', column ' + col;
}

const STEP_ROW = { up: -1, down: 1, left: 0, right: 0 };
const STEP_COL = { up: 0, down: 0, left: -1, right: 1 };

function neighbourWords(t) {
    return cellWords(t.row + STEP_ROW[t.dir], t.col + STEP_COL[t.dir]);
}

function joinWords(parts) {
    if (parts.length <= 1) return parts.join('');
    return parts.slice(0, -1).join(', ') + ' and ' + parts[parts.length - 1];
}

function capitalise(text) {
    return text.charAt(0).toUpperCase() + text.slice(1);
}

// The tries in runs of one cell each, in order.
function groupByCell(tries) {
    const groups = [];
    for (const t of tries) {
        const last = groups[groups.length - 1];
        if (last && last.row === t.row && last.col === t.col) last.tries.push(t);
        else groups.push({ row: t.row, col: t.col, tries: [t] });
    }
    return groups;
}

function listTries(tries) {
    return joinWords(tries.map((t) => t.dir + ' ' + MEANING[t.result]));
}

// The loop rule's sentence for its first refusal.
export function loopRuleSentence(t) {
    return 'The loop rule: the step ' + t.dir + ' from ' + cellWords(t.row, t.col) + ' to ' + neighbourWords(t) +
        ' would enter that cell the same way as before, and the walk would go round the same loop for ever; so ' +
        'the step is refused, and from now on the walk enters no cell it has entered before.';
}

// The clauses of a run of tries: the tries at each cell, the dead ends and
// the returns between them, and the move the last run makes, if any.
function describeGroups(groups, endText) {
    const clauses = [];
    groups.forEach((g, k) => {
        const last = g.tries[g.tries.length - 1];
        const moves = last.result === 'open';
        const where = cellWords(g.row, g.col);
        if (k === 0) {
            if (moves) clauses.push('At ' + where + ', ' + listTries(g.tries) + ': the walk moves ' + last.dir + ' to ' + neighbourWords(last));
            else clauses.push('Dead end at ' + where + ' (' + listTries(g.tries) + ')');
        } else {
            const untried = g.tries.find((t) => t.result !== 'back');
            let clause = 'back to ' + where + ', where ' +
                (untried ? untried.dir + ' is still untried' : listTries(g.tries) + ', and nothing else is left');
            if (moves) clause += ': ' + listTries(g.tries) + ', so the walk moves ' + last.dir + ' to ' + neighbourWords(last);
            else if (untried) clause += ', but ' + listTries(g.tries) + ', so that is a dead end too';
            clauses.push(clause);
        }
    });
    let text = clauses.join(': ');
    if (endText) text += (text === '' ? '' : '; ') + endText;
    return capitalise(text) + '.';
}

// The next direction still to try at a path frame: after `tried` (a
// MoveDirection, or -1 when nothing has been tried there), skipping the way
// back; null when none is left.
export function nextDirection(arrival, tried) {
    const start = tried < 0 ? 0 : TRY_ORDER.indexOf(tried) + 1;
    for (let k = start; k < 4; ++k) {
        if (TRY_ORDER[k] !== REVERSE[arrival]) return DIRECTION_NAMES[TRY_ORDER[k]];
    }
    return null;
}

export function narrateStep(record, n, end) {
    const count = record.stepCount;
    const sentences = [];
    let loopRule = '';
    const tries = n > 0 ? record.triesAfter(n - 1) : [];
    const refusal = tries.find((t) => t.result === 'refused');
    const first = refusal && !record.step(n - 1).loopRuleOn ? refusal : null;
    if (n === 0) {
        if (count === 0) sentences.push('The walk has not started yet; it starts at the entry cell, row 0, column 3.');
        else if (end && end.entryOutside) sentences.push(entryOutsideWords());
        else sentences.push('The walk starts at the entry cell, ' + cellWords(record.step(0).row, record.step(0).col) + '.');
    } else if (n < count) {
        const at = record.step(n);
        let text = describeGroups(groupByCell(tries), '');
        if (end && end.reachedFinish && n === count - 1) text = text.slice(0, -1) + ', a finish.';
        else if (at.loopRuleOn && !record.step(n - 1).loopRuleOn) text = text.slice(0, -1) + ', under the loop rule.';
        sentences.push(text);
    } else if (end) {
        const last = record.step(count - 1);
        if (end.entryOutside) {
            sentences.push(entryOutsideWords());
        } else if (end.reachedFinish) {
            sentences.push(capitalise(cellWords(last.row, last.col)) + ' is a finish: the walk ends there after ' +
                plural(end.steps) + '.');
        } else if (end.status === 0) {
            const groups = groupByCell(tries);
            const final = 'nothing is left to try on the path: every way has been tried, and the walk ends ' +
                'without a finish after ' + plural(end.steps);
            sentences.push(groups.length === 0 ? capitalise(final) + '.' : describeGroups(groups, final));
        } else {
            sentences.push('The program stopped after ' + plural(end.steps) + ', with exit status ' + end.status + '.');
        }
    }
    if (first) {
        loopRule = loopRuleSentence(first);
        sentences.push(loopRule);
    }
    return { text: sentences.join(' '), sentences, loopRule };
}

function entryOutsideWords() {
    return 'The entry cell, row 0, column 3, lies outside the grid: the walk ends at its first step, and the ' +
        'program stops.';
}

function plural(steps) {
    return steps + (steps === 1 ? ' step' : ' steps');
}
