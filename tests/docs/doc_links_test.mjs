// doc_links_test.mjs - every relative link and anchor between the README,
// the guides in docs/ and the reference's main page resolves, the way a
// reader on a forge or in a checkout follows it: a link names a file that
// exists, relative to the page it stands on, and an anchor names a heading
// of the page it points to (its GitHub-style id). Links and images in code are not links; web addresses
// are not checked (the test runs offline).
//
// usage: node doc_links_test.mjs SOURCE_DIR
// Prints every broken link with its file and line, and exits 1 if any.

import fs from 'node:fs';
import path from 'node:path';

const source = path.resolve(process.argv[2] ?? '.');

// The guides: the pages in docs/.
function guides() {
    const docs = path.join(source, 'docs');
    return fs.existsSync(docs)
        ? fs.readdirSync(docs).filter((name) => name.endsWith('.md')).sort().map((name) => path.join(docs, name))
        : [];
}

// The README, every guide and the reference's main page.
function pages() {
    return [path.join(source, 'README.md'), ...guides(), path.join(source, 'docs/reference/mainpage.md')];
}

// The page's lines outside fenced code blocks, each with its line number.
function proseLines(text) {
    const lines = [];
    let fence = null;
    text.split('\n').forEach((line, index) => {
        const opening = /^ {0,3}(`{3,}|~{3,})/.exec(line);
        if (fence === null && opening) {
            fence = opening[1];
        } else if (fence !== null && line.trim().startsWith(fence) && line.trim().replace(/[`~]/g, '') === '') {
            fence = null;
        } else if (fence === null && !/^( {4}|\t)/.test(line)) {
            lines.push({ number: index + 1, line });
        }
    });
    return lines;
}

// GitHub's id of a heading: lower case, the markup and punctuation dropped,
// spaces as hyphens; a repeated id gets -1, -2, ...
export function headingIds(text) {
    const ids = new Set();
    const seen = new Map();
    for (const { line } of proseLines(text)) {
        const heading = /^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$/.exec(line);
        if (!heading) continue;
        const plain = heading[1]
            .replace(/!?\[([^\]]*)\]\([^)]*\)/g, '$1')
            .replace(/<[^>]+>/g, '')
            .toLowerCase();
        const base = plain.replace(/[^\p{L}\p{N}\p{M} _-]/gu, '').replace(/ /g, '-');
        const count = seen.get(base) ?? 0;
        seen.set(base, count + 1);
        ids.add(count === 0 ? base : `${base}-${count}`);
    }
    return ids;
}

// The inline links and images of a page: [text](target) and ![alt](target),
// outside code spans.
function links(text) {
    const found = [];
    for (const { number, line } of proseLines(text)) {
        const prose = line.replace(/(`+)(?:(?!\1).)+?\1/g, (code) => ' '.repeat(code.length));
        for (const match of prose.matchAll(/!?\[(?:[^\]]|\\\])*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)/g)) {
            found.push({ number, target: match[1] });
        }
    }
    return found;
}

const problems = [];
const idsOf = new Map();
function idsOfPage(file) {
    if (!idsOf.has(file)) idsOf.set(file, headingIds(fs.readFileSync(file, 'utf8')));
    return idsOf.get(file);
}

let checked = 0;
for (const page of pages()) {
    if (!fs.existsSync(page)) {
        problems.push(`${path.relative(source, page)}: missing`);
        continue;
    }
    const where = path.relative(source, page);
    for (const { number, target } of links(fs.readFileSync(page, 'utf8'))) {
        if (/^[a-z][a-z0-9+.-]*:/i.test(target)) continue; // https:, mailto:
        checked += 1;
        const [file, anchor] = target.split('#', 2);
        const resolved = file === '' ? page : path.resolve(path.dirname(page), decodeURIComponent(file));
        if (!resolved.startsWith(source + path.sep) && resolved !== source) {
            problems.push(`${where}:${number}: ${target}: points outside the checkout`);
        } else if (!fs.existsSync(resolved)) {
            problems.push(`${where}:${number}: ${target}: no such file`);
        } else if (anchor !== undefined) {
            if (!resolved.endsWith('.md')) {
                problems.push(`${where}:${number}: ${target}: an anchor into a file that is not a page`);
            } else if (!idsOfPage(resolved).has(decodeURIComponent(anchor))) {
                problems.push(`${where}:${number}: ${target}: ${path.relative(source, resolved)} has no heading "#${anchor}"`);
            }
        }
    }
}

// Every guide is reachable from the README.
const readme = path.join(source, 'README.md');
if (fs.existsSync(readme)) {
    const fromReadme = new Set(
        links(fs.readFileSync(readme, 'utf8')).map(({ target }) => path.resolve(source, target.split('#')[0])),
    );
    for (const page of guides()) {
        if (!fromReadme.has(page)) problems.push(`README.md: does not link to ${path.relative(source, page)}`);
    }
}

if (problems.length > 0) {
    for (const problem of problems) console.error(`broken link: ${problem}`);
    process.exit(1);
}
if (checked === 0) {
    console.error('doc_links_test: found no links at all; the parser is broken');
    process.exit(1);
}
console.log(`doc_links_test: ${checked} links in ${pages().length} pages resolve`);
