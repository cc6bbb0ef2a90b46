// guess.js - a guess before the answer: before the first step a student
// clicks the cell of the whole maze where they think the walk ends (or types
// its row and column) and says after how many steps; at the end the page
// shows the guess beside what happened. The prediction stays closed behind
// "Show the prediction" (#reveal) until asked for, or ?reveal=1.
//
// Usage:
//     const guess = createGuess(document, view);
//     guess.open(stepsDone === 0);                  // guesses are taken before the first step only
//     guess.ended({ row, col, steps, reachedFinish });   // shows #guess-result
//     guess.reset(); guess.reveal(true);
//     guessVerdict({ row, col, steps }, outcome);   // the sentence, no DOM
//
// The overview's click is the editor's while it is open.

export function guessVerdict(guess, outcome) {
    const parts = [];
    const said = [];
    if (guess.row !== null) said.push('the walk ends at row ' + guess.row + ', column ' + guess.col);
    if (guess.steps !== null) said.push('after ' + guess.steps + (guess.steps === 1 ? ' step' : ' steps'));
    if (said.length === 0) return '';
    parts.push('Your guess: ' + said.join(' ') + '.');
    const where = outcome.reachedFinish ? 'reached the finish at row ' + outcome.row + ', column ' + outcome.col
        : 'ended without a finish, its last step at row ' + outcome.row + ', column ' + outcome.col;
    parts.push('The walk ' + where + ' after ' + outcome.steps + (outcome.steps === 1 ? ' step' : ' steps') + '.');
    const verdicts = [];
    if (guess.row !== null) {
        const away = Math.abs(guess.row - outcome.row) + Math.abs(guess.col - outcome.col);
        verdicts.push(away === 0 ? 'the right cell' : 'a cell ' + away + (away === 1 ? ' step' : ' steps') + ' away');
    }
    if (guess.steps !== null) {
        const more = outcome.steps - guess.steps;
        verdicts.push(more === 0 ? 'exactly the steps it took'
            : Math.abs(more) + (Math.abs(more) === 1 ? ' step ' : ' steps ') + (more > 0 ? 'fewer than it took' : 'more than it took'));
    }
    parts.push('You guessed ' + verdicts.join(', and ') + '.');
    return parts.join(' ');
}

// A whole number from a field, or null.
function wholeNumber(text) {
    return /^\s*\d{1,9}\s*$/.test(text) ? Number(text) : null;
}

export function createGuess(doc, view, hooks = {}) {
    const el = {
        reveal: doc.getElementById('reveal'),
        box: doc.getElementById('prediction-box'),
        row: doc.getElementById('guess-row'),
        col: doc.getElementById('guess-col'),
        steps: doc.getElementById('guess-steps'),
        note: doc.getElementById('guess-note'),
        result: doc.getElementById('guess-result'),
        overview: doc.getElementById('overview'),
    };
    let taking = true;

    function current() {
        const row = wholeNumber(el.row.value);
        const col = wholeNumber(el.col.value);
        const cell = row !== null && col !== null ? { row, col } : { row: null, col: null };
        return Object.assign(cell, { steps: wholeNumber(el.steps.value) });
    }

    function showMark() {
        const g = current();
        view.setGuess(g.row === null ? null : g);
    }

    function reveal(shown) {
        el.box.hidden = !shown;
        el.reveal.setAttribute('aria-expanded', shown ? 'true' : 'false');
        el.reveal.textContent = shown ? 'Hide the prediction' : 'Show the prediction';
    }

    el.reveal.addEventListener('click', () => reveal(el.box.hidden));
    el.overview.addEventListener('click', (event) => {
        if (!taking || (hooks.editing && hooks.editing())) return;
        const cell = view.cellAt(event.clientX, event.clientY);
        if (cell === null) return;
        el.row.value = String(cell.row);
        el.col.value = String(cell.col);
        showMark();
    });
    for (const field of [el.row, el.col]) field.addEventListener('input', showMark);

    return {
        reveal,
        // Guesses are taken (and the fields open) only before the first step.
        open(taken) {
            if (taken === taking) return;
            taking = taken;
            for (const field of [el.row, el.col, el.steps]) field.disabled = !taken;
            el.note.textContent = taken ? 'Click the cell on the whole maze where you think the walk ends, or type ' +
                'its row and column, and say after how many steps; the page shows your guess beside what happens.'
                : 'The walk has begun: your guess stands until it ends.';
        },
        ended(outcome) {
            const text = guessVerdict(current(), outcome);
            el.result.textContent = text;
            el.result.hidden = text === '';
        },
        reset() {
            el.result.textContent = '';
            el.result.hidden = true;
            this.open(true);
        },
        // A new maze: the old guess means nothing there.
        clear() {
            el.row.value = '';
            el.col.value = '';
            el.steps.value = '';
            view.setGuess(null);
        },
    };
}
