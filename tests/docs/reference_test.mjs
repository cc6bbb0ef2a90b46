// reference_test.mjs - the API reference as `make docs` builds it, in a
// scratch folder of its own: Doxygen fails on a warning (one planted in a
// copy of the sources must fail the build), the site has its main page and
// a page for the README and every guide, the class pages show the includes
// as installed (<maze/sprite.h>), the reserved fields stay hidden, and every
// link and image inside the site resolves, anchors included.
//
// usage: node reference_test.mjs SOURCE_DIR CMAKE DOXYGEN

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';

const [source, cmake, doxygen] = process.argv.slice(2).map((value, index) => (index === 0 ? path.resolve(value) : value));
if (!source || !cmake || !doxygen) {
    console.error('usage: node reference_test.mjs SOURCE_DIR CMAKE DOXYGEN');
    process.exit(2);
}
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'maze-reference-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));

// Builds the site from `from` into `into`; gives the exit status and output.
function buildSite(from, into) {
    const run = spawnSync(
        cmake,
        [`-DMAZE_SOURCE_DIR=${from}`, `-DMAZE_DOCS_DIR=${into}`, `-DMAZE_DOXYGEN=${doxygen}`, '-P', path.join(from, 'cmake/MazeDocsBuild.cmake')],
        { encoding: 'utf8', timeout: 100_000 },
    );
    return { status: run.status, output: `${run.stdout}${run.stderr}${run.error ? run.error.message : ''}` };
}

// The text of an HTML page as a reader sees it: tags dropped, entities read.
function textOf(html) {
    return html
        .replace(/<script[\s\S]*?<\/script>/g, ' ')
        .replace(/<[^>]+>/g, '')
        .replace(/&lt;/g, '<')
        .replace(/&gt;/g, '>')
        .replace(/&quot;/g, '"')
        .replace(/&#160;|&nbsp;/g, ' ')
        .replace(/&amp;/g, '&');
}

const site = path.join(scratch, 'site');
const built = buildSite(source, site);
const html = path.join(site, 'html');
const read = (name) => fs.readFileSync(path.join(html, name), 'utf8');

test('the reference builds without a single Doxygen warning', () => {
    assert.equal(built.status, 0, `the docs build failed:\n${built.output}`);
    const doxygenSaid = built.output.split('\n').filter((line) => line.trim() !== '' && !line.startsWith('-- API reference: '));
    assert.deepEqual(doxygenSaid, [], 'Doxygen said more than nothing');
});

test('a warning fails the build', () => {
    // A copy of what the site is made of, with one undocumented public function.
    const copy = path.join(scratch, 'copy');
    for (const part of ['CMakeLists.txt', 'Doxyfile', 'README.md', 'CHANGELOG.md', 'cmake', 'docs', 'headers', 'sprite', 'scripts', 'assets']) {
        fs.cpSync(path.join(source, part), path.join(copy, part), { recursive: true });
    }
    const header = path.join(copy, 'sprite/sprite.h');
    const text = fs.readFileSync(header, 'utf8');
    const planted = text.replace('    // ---- Fields, in their fixed order', '    void undocumentedHelper();\n\n    // ---- Fields, in their fixed order');
    assert.notEqual(planted, text, 'the fields section of sprite.h moved: plant the fault elsewhere');
    fs.writeFileSync(header, planted);
    const result = buildSite(copy, path.join(scratch, 'copy-site'));
    assert.notEqual(result.status, 0, 'an undocumented member did not fail the build');
    assert.match(result.output, /undocumentedHelper/);
});

test('the main page says what the layers are, how to install and a first program, and links to the guides', () => {
    const index = read('index.html');
    const text = textOf(index);
    for (const heading of ['The layers', 'The install', 'A first program', 'The guides']) {
        assert.ok(text.includes(heading), `index.html has no "${heading}"`);
    }
    assert.ok(text.includes('#include <maze/sprite.h>'), 'the first program is not on the main page');
    for (const guide of ['library', 'program', 'page', 'tools', 'contributing', 'readme']) {
        assert.ok(index.includes(`href="guide_${guide}.html"`), `index.html does not link to the ${guide} guide`);
    }
});

test('the README and every guide are pages of the site, with their headings', () => {
    const pages = ['README.md', ...fs.readdirSync(path.join(source, 'docs')).filter((name) => name.endsWith('.md')).map((name) => `docs/${name}`)];
    for (const page of pages) {
        const name = `guide_${path.basename(page, '.md').toLowerCase()}.html`;
        assert.ok(fs.existsSync(path.join(html, name)), `${page} has no page ${name}`);
        const markdown = fs.readFileSync(path.join(source, page), 'utf8').replace(/^(```|~~~)[\s\S]*?^\1/gm, '');
        const title = /^# (.*)$/m.exec(markdown)[1].replace(/`/g, '');
        const second = /^## (.*)$/m.exec(markdown);
        const text = textOf(read(name));
        assert.ok(text.includes(title), `${name} lacks its title "${title}"`);
        if (second) assert.ok(text.includes(second[1].replace(/`/g, '')), `${name} lacks its heading "${second[1]}"`);
    }
});

test('class pages show the includes as installed, the members grouped, the reserved fields hidden', () => {
    const cases = [
        ['classSprite.html', '<maze/sprite.h>'],
        ['classapstring.html', '<maze/apstring.h>'],
        ['classapvector.html', '<maze/apvector.h>'],
        ['classapmatrix.html', '<maze/apmatrix.h>'],
    ];
    for (const [page, include] of cases) {
        assert.ok(textOf(read(page)).includes(`#include ${include}`), `${page} does not show #include ${include}`);
    }
    const sprite = read('classSprite.html');
    for (const group of ['Loading and copying', 'Drawing', 'Colour keys and shadows', 'Motion', 'Collision']) {
        assert.ok(sprite.includes(`<div class="groupHeader">${group}</div>`), `classSprite.html has no group "${group}"`);
    }
    assert.doesNotMatch(sprite + read('classSprite-members.html'), /reserved(\d+|Flag)/);
    assert.ok(textOf(read('group__containers.html')).includes('apvector'), 'the containers topic lacks apvector');
});

test('every link and image inside the site resolves', () => {
    const ids = new Map();
    const idsOf = (file) => {
        if (!ids.has(file)) {
            const page = fs.readFileSync(file, 'utf8');
            ids.set(file, new Set([...page.matchAll(/\b(?:id|name)="([^"]+)"/g)].map((match) => match[1])));
        }
        return ids.get(file);
    };
    const broken = [];
    let checked = 0;
    for (const name of fs.readdirSync(html).filter((file) => file.endsWith('.html'))) {
        const page = read(name);
        for (const match of page.matchAll(/\b(?:href|src)="([^"]*)"/g)) {
            const target = match[1].replace(/&amp;/g, '&');
            if (target === '' || /^(?:[a-z][a-z0-9+.-]*:|\/\/)/i.test(target)) continue;
            checked += 1;
            const [file, anchor] = target.split('#', 2);
            const resolved = file === '' ? path.join(html, name) : path.resolve(html, decodeURIComponent(file));
            if (!fs.existsSync(resolved)) {
                broken.push(`${name}: ${target}: no such file`);
            } else if (anchor && resolved.endsWith('.html') && !idsOf(resolved).has(decodeURIComponent(anchor))) {
                broken.push(`${name}: ${target}: no such anchor`);
            }
        }
    }
    assert.ok(checked > 100, `only ${checked} links found: the site is not what the test expects`);
    assert.deepEqual(broken, []);
});
